#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

#include <optional>

// The screens of the desktop, in the system's order, and the pointer.
// Geometry is in the desktop's logical pixels, y growing downwards.
// Main thread only.
class Screens {
public:
    struct Screen {
        // Stable across runs while the output keeps its name: "screen_"
        // and the output name, or "screen_<x>_<y>" of the geometry without one.
        QString key;
        QRect geometry;
        // The part not covered by panels and docks.
        QRect availableGeometry;
        double devicePixelRatio = 1;
    };

    virtual ~Screens() = default;

    virtual QList<Screen> screens() const = 0;
    // The primary screen; nullopt without any screen.
    virtual std::optional<Screen> primary() const = 0;
    virtual QPoint pointer() const = 0;

    // The first screen whose geometry contains point; nullopt when none does.
    std::optional<Screen> screenContaining(QPoint point) const;
    // The screen under the pointer, else the primary screen, else the first.
    std::optional<Screen> pointerScreen() const;

    static QString keyFor(const QString& outputName, const QRect& geometry);

    // The layer in use: Qt's screens unless a test installed another.
    static Screens& shared();
    static void setShared(Screens* screens);
};

// The screens Qt reports (QGuiApplication::screens, QCursor::pos).
class QtScreens final : public Screens {
public:
    QList<Screen> screens() const override;
    std::optional<Screen> primary() const override;
    QPoint pointer() const override;
};
