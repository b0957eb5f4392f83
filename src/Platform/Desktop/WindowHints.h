#pragma once

#include <QObject>
#include <QPoint>

#include <optional>

class QImage;
class QWindow;

// What a floating panel asks of the window manager: off the taskbar and the
// pager, above other windows, on every desktop; and moving the window by
// the pointer, as if dragged by a title bar; the window's outline where no
// compositor draws translucent corners. Main thread only.
class WindowHints : public QObject {
    Q_OBJECT
public:
    // Works on a shown window as on one about to be shown; false without a
    // window manager connection.
    virtual bool applyFloatingPanel(QWindow& window) = 0;
    // Starts a window-manager move that follows the pointer while the
    // pressed button stays down; false when the window manager cannot, or
    // when the button is up already.
    virtual bool startSystemMove(QWindow& window) = 0;
    // Whether a compositing manager runs, so window opacity and translucent
    // corners show. Answers without waiting for the display server, so a
    // paint may ask.
    virtual bool isCompositing() = 0;
    // Cuts the window to the pixels of shape that are at least half opaque
    // (shape has the window's size in device pixels); a null shape gives the
    // whole window back. The display server keeps the cut, so the toolkit
    // paints and sends the window's damage as plain rectangles. False when
    // the window has no native window yet or the server cannot shape windows.
    virtual bool setWindowShape(QWindow& window, const QImage& shape) = 0;
    // The window's top-left corner on the screen as the display server has
    // it now, in the toolkit's pixels; nullopt without a native window.
    virtual std::optional<QPoint> screenPosition(QWindow& window) const = 0;

    // The layer in use: the X11 one unless a test installed another.
    static WindowHints& shared();
    static void setShared(WindowHints* hints);

signals:
    // A compositing manager started or stopped: what is drawn for one
    // (translucency, the window's outline) is out of date.
    void compositingChanged();
};
