/*
 * Keeps one preview window, built on the first show and reused, and swaps the content inside it. A
 * show sizes the window from its content and then places it by the anchor. A hide runs at once,
 * through a fade, or after a cancellable timer. The current item id ties these together: hiding
 * clears it and showing sets it, so a fade that ends late can tell whether its window is wanted
 * again. An application-wide event filter counts open menus and passes size changes on from
 * content to window to position.
 */
#include "Panel/Window/PreviewPanelManager.h"

#include "Panel/Window/PreviewPlacement.h"
#include "Panel/Window/WindowFade.h"
#include "Platform/Core/Clock.h"
#include "Platform/Core/FrameClock.h"
#include "Platform/Desktop/Screens.h"
#include "Platform/Desktop/WindowHints.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

namespace {
constexpr double chromeRadius = 12;
constexpr double hairline = 0.5;
constexpr double hairlineOpacity = 0.04;

// The preview's window: a rounded card with a hairline edge inside a
// transparent padding, never focused.
class PreviewWindow final : public QWidget {
public:
    explicit PreviewWindow(WindowHints& hints)
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
        , hints_(hints)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setObjectName(QStringLiteral("PreviewPanel"));
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // Without a compositor the transparent padding and corners would
        // show black: keep only the card.
        if (hints_.isCompositing())
            return;
        // The mask follows the current size, so it is built anew on each resize.
        setMask(QRegion(cardShape().toFillPolygon().toPolygon()));
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF card = cardRect();
        const QPainterPath shape = cardShape();
        QColor fill = palette().color(QPalette::Window);
        fill.setAlphaF(0.94);
        painter.fillPath(shape, fill);
        QColor edge = palette().color(QPalette::WindowText);
        edge.setAlphaF(hairlineOpacity);
        QPainterPath inner;
        // The pen is centred on its path, so an inset of 0.25, half the 0.5 hairline, keeps the
        // whole stroke inside the card.
        inner.addRoundedRect(card.adjusted(0.25, 0.25, -0.25, -0.25), chromeRadius, chromeRadius);
        painter.setPen(QPen(edge, hairline, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        painter.drawPath(inner);
    }

private:
    WindowHints& hints_;

    QRectF cardRect() const
    {
        return QRectF(rect()).adjusted(
            PreviewPlacement::padding, PreviewPlacement::padding, -PreviewPlacement::padding, -PreviewPlacement::padding);
    }
    QPainterPath cardShape() const
    {
        QPainterPath shape;
        shape.addRoundedRect(cardRect(), chromeRadius, chromeRadius);
        return shape;
    }
};
} // namespace

PreviewPanelManager::PreviewPanelManager(PanelServices services)
    : services_(std::move(services))
{
    // Filtering the application shows menus opened anywhere in the program, without their owners
    // having to report them.
    qApp->installEventFilter(this);
}

PreviewPanelManager::~PreviewPanelManager()
{
    cancelPendingHide();
    // Clears the shared presenter only while it is still this one, so a successor already
    // installed stays.
    if (&PreviewPresenter::current() == this)
        PreviewPresenter::install(nullptr);
}

QWidget* PreviewPanelManager::window() const
{
    return window_.get();
}

void PreviewPanelManager::makeWindow()
{
    window_ = std::make_unique<PreviewWindow>(*services_.windowHints);
    window_->installEventFilter(this);
    fade_ = std::make_unique<WindowFade>(*window_, *services_.frames);
}

void PreviewPanelManager::show(const QUuid& itemId, QWidget* content, const QRectF& anchor)
{
    // Ownership is taken before the early returns, so content that is not shown is deleted there.
    std::unique_ptr<QWidget> owned(content);
    if (isMenuTracking())
        return;
    currentAnchorRect_ = anchor;
    if (currentItemId_ == itemId && window_ && window_->isVisible())
        return;
    currentItemId_ = itemId;
    cancelPendingHide();
    if (!window_)
        makeWindow();
    // Deletion waits for the event loop, so old content whose own event led here is not destroyed
    // while handling it.
    for (QWidget* old : window_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        old->deleteLater();
    if (owned) {
        owned->setParent(window_.get());
        owned->move(static_cast<int>(PreviewPlacement::padding), static_cast<int>(PreviewPlacement::padding));
        // A content that changes its size later takes the window along.
        owned->installEventFilter(this);
        owned->show();
        // The window now owns the content as its parent; without the release it would be deleted
        // when this method ends.
        fitToContent(*owned.release());
    }
    const bool wasShown = window_->isVisible();
    window_->show();
    // Moving between items at full opacity swaps the content without a fade; a show during a
    // fade-out brings the opacity back up.
    if (!wasShown || window_->windowOpacity() < 1)
        fade_->run(1, fadeInDuration);
}

void PreviewPanelManager::fitToContent(QWidget& content)
{
    content.resize(content.sizeHint().expandedTo(content.minimumSizeHint()));
    // Placing is called explicitly because an unchanged size sends no resize event, though the
    // anchor may be new.
    window_->resize(content.size() + paddingSize());
    placeBesideAnchor();
}

QSize PreviewPanelManager::paddingSize()
{
    const int pad = static_cast<int>(2 * PreviewPlacement::padding);
    return {pad, pad};
}

void PreviewPanelManager::hide(bool animated)
{
    // Cleared even while the window is still fading, so showing the same item again then takes the
    // full path instead of returning early.
    currentItemId_.reset();
    cancelPendingHide();
    if (!window_ || !window_->isVisible())
        return;
    const auto dropContent = [this] {
        window_->hide();
        for (QWidget* child : window_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            child->deleteLater();
    };
    if (!animated) {
        fade_->stop();
        window_->setWindowOpacity(1);
        dropContent();
        return;
    }
    // The opacity stays 0 after the fade; the next show fades in.
    fade_->run(0, fadeOutDuration, [this, dropContent] {
        // A show during the fade has set an id again, and its content must stay.
        if (!currentItemId_)
            dropContent();
    });
}

void PreviewPanelManager::scheduleHide()
{
    if (!currentItemId_ && (!window_ || !window_->isVisible()) && !dismissTimer_)
        return;
    // Each call restarts the grace period: calls at 0 and 100 ms hide at 250 ms.
    cancelPendingHide();
    dismissTimer_ = services_.clock->scheduleOnce(hideGrace, [this] {
        // Zeroed first, so the hide does not cancel a timer that has already fired.
        dismissTimer_ = 0;
        hide(true);
    });
}

void PreviewPanelManager::cancelPendingHide()
{
    if (dismissTimer_)
        services_.clock->cancel(dismissTimer_);
    dismissTimer_ = 0;
}

void PreviewPanelManager::placeBesideAnchor()
{
    if (!window_ || !currentAnchorRect_)
        return;
    // The anchor's centre picks the screen when the anchor spans two; with no screen found, the
    // position is not clamped.
    const auto screen = services_.screens->screenContaining(currentAnchorRect_->center().toPoint());
    const std::optional<QRectF> visible = screen ? std::optional<QRectF>(QRectF(screen->availableGeometry)) : std::nullopt;
    window_->move(PreviewPlacement::frameFor(QSizeF(window_->size()), *currentAnchorRect_, visible).topLeft().toPoint());
}

bool PreviewPanelManager::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Every size change places the window again by the whole rule, so it
    // stays on the screen and beside its anchor.
    if (type == QEvent::Resize && window_ && watched == window_.get())
        placeBesideAnchor();
    // Resizing the window does not resize the content, so this cannot loop.
    if (type == QEvent::Resize && window_ && watched->parent() == window_.get())
        window_->resize(static_cast<QWidget*>(watched)->size() + paddingSize());
    if ((type == QEvent::Show || type == QEvent::Hide) && qobject_cast<QMenu*>(watched)
        && static_cast<QWidget*>(watched)->isWindow()) {
        if (type == QEvent::Show) {
            // Submenus count too: a menu with one open submenu makes 2, and closing the submenu
            // leaves 1, which still blocks previews.
            ++menusOpen_;
            hide(true);
        } else if (menusOpen_ > 0) {
            // A menu opened before this filter existed sends only its hide; a count of -1 would
            // make the next open menu read as none.
            --menusOpen_;
        }
    }
    return false;
}
