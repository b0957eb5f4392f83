#pragma once

#include "Platform/Core/Clock.h"

#include <QPointer>
#include <QScrollBar>

#include <chrono>

class QAbstractScrollArea;
class QGraphicsOpacityEffect;
class QVariantAnimation;

// The overlay scroll bar of one of the panel's scroll areas: thin, laid over
// the right edge of the area's viewport instead of taking width from it, so
// the rows never wrap anew when it appears, and shown only while the content
// scrolls. It mirrors the area's own vertical bar, which stays switched off,
// and drags it when the user drags the thumb. Main thread only.
class ThinScroller final : public QScrollBar {
    Q_OBJECT
public:
    static constexpr int thickness = 8;
    // How long the bar stays after the last scroll (and while the pointer
    // holds or rests on it), and its fade-out afterwards.
    static constexpr std::chrono::milliseconds lingerAfterScroll{800};
    static constexpr std::chrono::milliseconds fadeOutDuration{200};

    // Gives the area its overlay bar, once: a second call returns the first bar.
    static ThinScroller& install(QAbstractScrollArea& area, Clock& clock);
    // The area's overlay bar; nullptr before install.
    static ThinScroller* of(QAbstractScrollArea& area);

    // 1 shows the bar (when there is something to scroll), 0 hides it at once.
    void setLayerOpacity(double opacity);
    double layerOpacity() const;
    // While suppressed the bar stays hidden, whatever scrolls (a show of the
    // panel, a live resize).
    void setSuppressed(bool suppressed);
    bool isSuppressed() const { return suppressed_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ThinScroller(QAbstractScrollArea& area, Clock& clock);
    void follow();
    void scrolled();
    void lingerThenFade();

    QAbstractScrollArea& area_;
    Clock& clock_;
    QGraphicsOpacityEffect* effect_;
    QPointer<QVariantAnimation> fade_;
    bool suppressed_ = false;
    Clock::TimerId linger_ = 0;
};
