#include "Onboarding/OnboardingMediaView.h"

#include "Look/SharedLook.h"
#include "Onboarding/LoopingVideo.h"
#include "Onboarding/OnboardingMedia.h"
#include "Onboarding/OnboardingPage.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWindow>

#include <utility>

namespace {

// The panel pictures have other proportions than the area: they are shown
// whole, with a margin, centred.
QRectF fittedRect(QSizeF picture, QSizeF area)
{
    if (picture.isEmpty())
        return {};
    const QSizeF room = area - QSizeF(48, 40);
    const QSizeF size = picture.scaled(room, Qt::KeepAspectRatio);
    return {QPointF((area.width() - size.width()) / 2, (area.height() - size.height()) / 2), size};
}

QPainterPath roundedPath(const QRectF& area)
{
    QPainterPath path;
    path.addRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    return path;
}

} // namespace

OnboardingMediaView::OnboardingMediaView(QHash<QString, QPixmap>& posterCache, std::function<bool()> reduceMotion,
    FrameClock& frames, QWidget* parent, BackendLoad loadBackend)
    : QWidget(parent)
    , posterCache_(posterCache)
    , reduceMotion_(std::move(reduceMotion))
    , loadBackend_(loadBackend ? std::move(loadBackend) : BackendLoad(&LoopingVideo::loadBackend))
    , fade_(frames)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    videoStart_.setSingleShot(true);
    videoStart_.setInterval(videoDelay);
    connect(&videoStart_, &QTimer::timeout, this, &OnboardingMediaView::startVideo);
    connect(&backend_, &QFutureWatcherBase::finished, this, &OnboardingMediaView::startVideo);
}

void OnboardingMediaView::startVideo()
{
    // Made here while the backend still loads, the player would wait for
    // that load on this thread.
    if (!isVideoPending() || videoStart_.isActive() || !backend_.isFinished())
        return;
    video_ = videoFor(pendingVideo_);
    pendingVideo_.clear();
    applyVisibility();
    update();
}

OnboardingMediaView::~OnboardingMediaView() = default;

LoopingVideo* OnboardingMediaView::videoFor(const QString& path)
{
    if (path.isEmpty())
        return nullptr;
    std::unique_ptr<LoopingVideo>& video = videos_[path];
    if (!video) {
        video = std::make_unique<LoopingVideo>(path);
        connect(video.get(), &LoopingVideo::frameChanged, this, qOverload<>(&QWidget::update));
        // A loop that cannot start leaves its still; the next visit to the
        // page tries a new player.
        connect(video.get(), &LoopingVideo::failed, this, [this, path] { forgetVideo(path); });
    }
    return video.get();
}

void OnboardingMediaView::forgetVideo(const QString& path)
{
    auto found = videos_.find(path);
    if (found == videos_.end())
        return;
    if (video_ == found->second.get())
        video_ = nullptr;
    // Dropped on a later turn: it is still inside its own signal.
    found->second.release()->deleteLater();
    videos_.erase(found);
    update();
}

void OnboardingMediaView::setPage(const OnboardingPage& page, bool fade)
{
    if (fade)
        previous_ = composed();
    const SharedLook::Appearance appearance = SharedLook::appearanceOf(palette());
    still_ = onboardingPoster(page.media.resource, appearance, posterCache_);
    if (video_)
        video_->setVisible(false);
    video_ = nullptr;
    const bool reduce = reduceMotion_ && reduceMotion_();
    pendingVideo_ = page.media.kind == OnboardingPage::MediaKind::loop && !reduce
        ? onboardingVideoPath(page.media.resource, appearance)
        : QString();
    // The still shows first; a page stayed on for a moment starts its loop,
    // and a page passed through makes no player. The media backend the
    // first player needs loads meanwhile, off this thread.
    if (pendingVideo_.isEmpty()) {
        videoStart_.stop();
    } else {
        if (loadBackend_)
            backend_.setFuture(std::exchange(loadBackend_, {})());
        videoStart_.start();
    }
    if (!fade) {
        fade_.stop();
        previous_ = {};
        progress_ = 1;
        update();
        return;
    }
    fade_.run(fadeDuration, [this](double progress) {
        progress_ = progress;
        if (progress >= 1)
            previous_ = {};
        update();
    });
}

QImage OnboardingMediaView::composed() const
{
    QImage image(size() * devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatioF());
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintLayers(painter);
    return image;
}

void OnboardingMediaView::paintLayers(QPainter& painter) const
{
    if (!previous_.isNull() && progress_ < 1) {
        painter.setOpacity(1 - progress_);
        painter.drawImage(QPointF(0, 0), previous_);
        painter.setOpacity(progress_);
    }
    painter.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
    // The pictures are of rounded windows taken square, with the screen
    // behind in their corners: the corners are cut off again.
    if (!still_.isNull()) {
        const QRectF area = fittedRect(still_.deviceIndependentSize(), size());
        painter.save();
        painter.setClipPath(roundedPath(area));
        painter.drawPixmap(area, still_, still_.rect());
        painter.restore();
    }
    if (video_ && !video_->frame().isNull()) {
        const QImage& frame = video_->frame();
        const QRectF area = fittedRect(frame.size(), size());
        painter.save();
        painter.setClipPath(roundedPath(area));
        painter.drawImage(area, frame);
        painter.restore();
    }
}

void OnboardingMediaView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The backdrop behind every picture: the text colour, faintly.
    painter.fillRect(rect(), SharedLook::withOpacity(palette().color(QPalette::WindowText), 0.06));
    paintLayers(painter);
}

void OnboardingMediaView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    watchWindow();
    applyVisibility();
}

void OnboardingMediaView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    applyVisibility();
}

void OnboardingMediaView::watchWindow()
{
    QWidget* top = window();
    if (top == watchedWindow_)
        return;
    if (watchedWindow_) {
        watchedWindow_->removeEventFilter(this);
        if (QWindow* handle = watchedWindow_->windowHandle())
            handle->removeEventFilter(this);
    }
    watchedWindow_ = top;
    top->installEventFilter(this);
    if (QWindow* handle = top->windowHandle())
        handle->installEventFilter(this);
}

bool OnboardingMediaView::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowStateChange:
    case QEvent::Expose:
        applyVisibility();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void OnboardingMediaView::applyVisibility()
{
    if (!video_)
        return;
    QWidget* top = window();
    const QWindow* handle = top->windowHandle();
    // Minimised, hidden or unmapped windows cannot be seen; X11 does not
    // tell a window that is only covered by others.
    const bool seen = isVisible() && !top->isMinimized() && handle && handle->isExposed();
    video_->setVisible(seen);
}
