#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>

// The PNG bytes of a width x height image filled with one colour.
QByteArray testPng(int width, int height, QColor color = Qt::red, QImage::Format format = QImage::Format_ARGB32);
