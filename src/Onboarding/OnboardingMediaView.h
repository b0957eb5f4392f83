#pragma once

#include "Onboarding/PageTransition.h"

#include <QFutureWatcher>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <map>
#include <memory>

class LoopingVideo;
struct OnboardingPage;

// The media area of a page: a faint backdrop, the page's still fitted into
// it and, on a looping page unless the desktop asks for less motion, the
// page's video playing over the still while the window can be seen. A page
// change cross-fades from the old picture to the new one. Clicks go
// through it to the window.
class OnboardingMediaView : public QWidget {
    Q_OBJECT
public:
    // Loads Qt Multimedia's backend off this thread before the first player
    // is made (LoopingVideo::loadBackend unless a test passes its own).
    using BackendLoad = std::function<QFuture<void>()>;
    OnboardingMediaView(QHash<QString, QPixmap>& posterCache, std::function<bool()> reduceMotion, FrameClock& frames,
        QWidget* parent = nullptr, BackendLoad loadBackend = {});
    ~OnboardingMediaView() override;

    // Shows page's media, fading over from the current one when fade is set.
    void setPage(const OnboardingPage& page, bool fade);

    // The video of the page shown, from videoDelay after the page was set
    // and once the media backend has loaded; null before, on a still page
    // and under reduced motion.
    LoopingVideo* video() const { return video_; }
    bool isVideoPending() const { return !pendingVideo_.isEmpty(); }
    // The delay is over and the video waits for the backend.
    bool isAwaitingBackend() const { return isVideoPending() && !videoStart_.isActive(); }
    static constexpr std::chrono::milliseconds videoDelay{600};
    bool isFading() const { return fade_.isRunning(); }
    static constexpr std::chrono::milliseconds fadeDuration{300};

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QImage composed() const;
    // The old picture fading out, then the still and the video frame over it.
    void paintLayers(QPainter& painter) const;
    void startVideo();
    void watchWindow();
    void applyVisibility();

    QHash<QString, QPixmap>& posterCache_;
    std::function<bool()> reduceMotion_;
    QPixmap still_;
    // One player per video, kept while the window lives: a player torn down
    // while it starts up stalls the main thread.
    LoopingVideo* videoFor(const QString& path);
    void forgetVideo(const QString& path);
    std::map<QString, std::unique_ptr<LoopingVideo>> videos_;
    LoopingVideo* video_ = nullptr;
    // The page's video still to start: the delay runs, or the backend loads.
    QString pendingVideo_;
    QTimer videoStart_;
    // Asked once, at the first loop page.
    BackendLoad loadBackend_;
    QFutureWatcher<void> backend_;
    QImage previous_;
    double progress_ = 1;
    PageTransition fade_;
    QPointer<QWidget> watchedWindow_;
};
