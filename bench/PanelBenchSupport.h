#pragma once

// Helpers shared by the benchmarks that drive the real panel: a picture to
// copy, and turns of the event loop until a condition or for a time.
#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTimer>

#include <functional>

namespace PanelBench {

// A 640 x 400 gradient as PNG bytes, its colours chosen by seed.
inline QByteArray pngPicture(int seed)
{
    QImage image(640, 400, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 640, 400);
    gradient.setColorAt(0, QColor::fromHsv(seed * 7 % 360, 200, 230));
    gradient.setColorAt(1, QColor::fromHsv(seed * 13 % 360, 120, 90));
    painter.fillRect(image.rect(), gradient);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Runs the event loop until done() or limitMs have passed.
inline void spinUntil(const std::function<bool()>& done, int limitMs = 5000)
{
    QElapsedTimer guard;
    guard.start();
    while (!done() && guard.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Runs the event loop, waits included, for ms.
inline void spinFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace PanelBench
