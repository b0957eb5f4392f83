/*
 * Finds the screen for a point or for the pointer on top of three virtual queries: screens(),
 * primary() and pointer(). The lookups go through those queries alone, so they work the same with
 * an installed replacement as with QtScreens, which gives empty answers while no QGuiApplication
 * exists.
 */
#include "Platform/Desktop/Screens.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace {
Screens* installedScreens = nullptr;

Screens::Screen describe(const QScreen& screen)
{
    return {Screens::keyFor(screen.name(), screen.geometry()), screen.geometry(), screen.availableGeometry(),
        screen.devicePixelRatio()};
}

bool haveGuiApplication()
{
    // A plain QCoreApplication fails the cast too, so a program without a GUI gets no screens.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}
} // namespace

std::optional<Screens::Screen> Screens::screenContaining(QPoint point) const
{
    for (const Screen& screen : screens()) {
        if (screen.geometry.contains(point))
            return screen;
    }
    return std::nullopt;
}

std::optional<Screens::Screen> Screens::pointerScreen() const
{
    if (auto under = screenContaining(pointer()))
        return under;
    if (auto main = primary())
        return main;
    const QList<Screen> all = screens();
    if (all.isEmpty())
        return std::nullopt;
    return all.first();
}

QString Screens::keyFor(const QString& outputName, const QRect& geometry)
{
    if (!outputName.isEmpty())
        return QStringLiteral("screen_") + outputName;
    // An unnamed output at x 1920, y 0 gets "screen_1920_0", so its key changes when the layout
    // moves it.
    return QStringLiteral("screen_%1_%2").arg(geometry.x()).arg(geometry.y());
}

Screens& Screens::shared()
{
    if (installedScreens)
        return *installedScreens;
    static QtScreens screens;
    return screens;
}

void Screens::setShared(Screens* screens)
{
    // Only the pointer is kept: the caller owns the object, and null brings back QtScreens.
    installedScreens = screens;
}

QList<Screens::Screen> QtScreens::screens() const
{
    QList<Screen> result;
    if (!haveGuiApplication())
        return result;
    for (const QScreen* screen : QGuiApplication::screens())
        result << describe(*screen);
    return result;
}

std::optional<Screens::Screen> QtScreens::primary() const
{
    const QScreen* screen = haveGuiApplication() ? QGuiApplication::primaryScreen() : nullptr;
    if (!screen)
        return std::nullopt;
    return describe(*screen);
}

QPoint QtScreens::pointer() const
{
    return haveGuiApplication() ? QCursor::pos() : QPoint();
}
