#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

// Where a window goes so that it sits in the middle of the screen under the
// pointer.
struct ScreenArea {
    QRect frame;
    QRect visibleFrame;
};

// The top-left corner for a window of size centred on the usable area of the
// first screen whose frame holds pointer; else of the primary screen (index
// primary), else of the first. nullopt without screens.
std::optional<QPoint> centredOriginUnderPointer(QPoint pointer, const QList<ScreenArea>& screens, int primary, QSize size);
