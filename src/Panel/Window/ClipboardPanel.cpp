#include "Panel/Window/ClipboardPanel.h"

#include "Panel/Window/CompactHintWindow.h"
#include "Panel/Window/PanelAccessibility.h"
#include "Panel/Window/HistoryColumnAnimation.h"
#include "Panel/Window/PanelKeys.h"
#include "Panel/Window/PanelResizeGeometry.h"
#include "Panel/Window/PanelResizeHandle.h"
#include "Panel/Rows/PreviewPresenter.h"
#include "Panel/Window/ThinScroller.h"
#include "Look/SharedLook.h"
#include "Panel/State/SettingsLinkHelper.h"
#include "Model/AppSettings.h"
#include "Model/NotificationNames.h"
#include "Panel/State/PanelController.h"
#include "Platform/Desktop/Screens.h"
#include "Platform/Desktop/WindowHints.h"
#include "Platform/Core/NotificationCenter.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QBackingStore>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QWindow>

#include <cmath>

using PanelResizeGeometry::Handle;

namespace {
constexpr QSize minimumPanelSize(360, 300);
constexpr QSize compactMinimumSize(200, 300);
constexpr std::chrono::milliseconds positionSaveDelay{100};
constexpr std::chrono::milliseconds scrollerRestoreDelay{300};
constexpr std::chrono::milliseconds liveResizeRefocusDelay{300};
constexpr QSize fallbackScreenSize(1920, 1080);
constexpr double defaultTextSize = 13;
} // namespace

ClipboardPanel::ClipboardPanel(PanelLinks& links, UserDefaults& defaults, PanelServices services, PreviewPresenter& previews)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , links_(links)
    , defaults_(defaults)
    , services_(std::move(services))
    , previews_(previews)
    , memory_(defaults)
    , history_(std::make_unique<HistoryColumnAnimation>(*services_.frames, *services_.clock))
{
    setObjectName(QStringLiteral("ClipboardPanel"));
    setWindowTitle(QStringLiteral("Stovary"));
    setAttribute(Qt::WA_TranslucentBackground, compositing());
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    setFocusPolicy(Qt::StrongFocus);

    const auto main = services_.screens->primary();
    const int width = main ? static_cast<int>(main->geometry.width() * 0.8) : 1536;
    resize(width, 500);
    memory_.migrateCompactLock();
    controller_ = new PanelController(this, *services_.clock, *services_.stagingDeadlines, this);
    controller_->setIsLockedInTabMode(memory_.tabModeLock());
    controller_->setIsLockedInCompact(memory_.compactLock());
    setMinimumSize(minimumPanelSize);
    setMaximumSize(main ? main->availableGeometry.size() : fallbackScreenSize);

    clip_ = new QWidget(this);
    const Handle order[] = {Handle::Top, Handle::Bottom, Handle::Left, Handle::Right, Handle::BottomRight,
        Handle::BottomLeft, Handle::TopRight, Handle::TopLeft};
    for (std::size_t i = 0; i < handles_.size(); ++i)
        handles_[i] = new PanelResizeHandle(order[i], *this);
    qApp->installEventFilter(this);
    // A compositor that starts or stops changes the background and the outline.
    if (services_.windowHints)
        connect(services_.windowHints, &WindowHints::compositingChanged, this, [this] {
            matchSurfaceToCompositor();
            updateCornerMask();
            update();
        });
}

ClipboardPanel::~ClipboardPanel()
{
    qApp->removeEventFilter(this);
    // A panel that goes away mid-animation still ends it, so nobody waits
    // for a history toggle that never finishes.
    history_->complete();
}

void ClipboardPanel::setContent(QWidget* content)
{
    delete content_;
    content_ = content;
    if (!content)
        return;
    content->setParent(clip_);
    PanelAccessibility::hideContentUnless(content, [this] {
        return PanelAccessibility::shouldExposeAccessibilityTree(PanelLinks::ask(links_.isScreenReaderRunning), defaults_);
    });
    content->setGeometry(clip_->rect());
    content->show();
    for (PanelResizeHandle* handle : handles_)
        handle->raise();
}

void ClipboardPanel::saveSize()
{
    memory_.saveSize(QSizeF(size()));
}

void ClipboardPanel::saveFrame()
{
    if (const auto screen = screenHoldingCentre())
        memory_.saveTopLeft(screen->key, QPointF(geometry().topLeft()));
}

QRectF ClipboardPanel::visibleFrame() const
{
    if (auto screen = screenHoldingCentre())
        return QRectF(screen->availableGeometry);
    if (auto main = services_.screens->primary())
        return QRectF(main->availableGeometry);
    const auto all = services_.screens->screens();
    return all.isEmpty() ? QRectF(QPointF(0, 0), QSizeF(fallbackScreenSize)) : QRectF(all.first().availableGeometry);
}

void ClipboardPanel::setFrame(const QRectF& frame)
{
    setGeometry(frame.toRect());
}

void ClipboardPanel::setLocks(bool tabMode, bool compact)
{
    if (tabMode != isLockedInTabMode())
        memory_.setTabModeLock(tabMode);
    if (compact != isLockedInCompact())
        memory_.setCompactLock(compact);
    controller_->setIsLockedInTabMode(tabMode);
    controller_->setIsLockedInCompact(compact);
}

void ClipboardPanel::liveResizeWillStart()
{
    focusSearchField(true);
    ++scrollerRestoreGeneration_;
    suppressedScrollers_.clear();
    holdScrollers();
    scrollViewsDirty_ = false;
    inLiveResize_ = true;
    controller_->setInLiveResize(true);
    PanelLinks::tell(links_.setInLiveResize, true);
    previews_.hide(false);
    if (const auto screen = screenHoldingCentre())
        setMaximumSize(screen->availableGeometry.size());
    setMinimumSize(compactMinimumSize);
}

void ClipboardPanel::liveResizeDidEnd()
{
    const int generation = ++scrollerRestoreGeneration_;
    QPointer<ClipboardPanel> self(this);
    QTimer::singleShot(scrollerRestoreDelay, this, [self, generation] {
        if (self && self->scrollerRestoreGeneration_ == generation)
            self->restoreScrollers();
    });
    QTimer::singleShot(liveResizeRefocusDelay, this, [self] {
        if (self)
            self->focusSearchField(true);
    });
    saveSize();
    setMaximumSize(size());
    // The locks are set before the state leaves the live resize: the view
    // lays itself out at once on that change and must find the form the
    // resize ended in, not flash the columns for a moment.
    const auto locks = PanelColumnGeometry::afterLiveResize(width(), currentColumnCount_);
    setLocks(locks.tabMode, locks.compact);
    inLiveResize_ = false;
    controller_->setInLiveResize(false);
    PanelLinks::tell(links_.setInLiveResize, false);
}

void ClipboardPanel::suppressScrollers()
{
    ++scrollerRestoreGeneration_;
    suppressedScrollers_.clear();
    holdScrollers();
    const int generation = scrollerRestoreGeneration_;
    QPointer<ClipboardPanel> self(this);
    // Views made by the first layout after showing are caught one turn later.
    QTimer::singleShot(0, this, [self, generation] {
        if (self && self->scrollerRestoreGeneration_ == generation)
            self->holdScrollers();
    });
    QTimer::singleShot(scrollerRestoreDelay, this, [self, generation] {
        if (self && self->scrollerRestoreGeneration_ == generation)
            self->restoreScrollers();
    });
}

void ClipboardPanel::applyThinScrollers(QWidget* root)
{
    if (!root)
        return;
    QList<QAbstractScrollArea*> areas = root->findChildren<QAbstractScrollArea*>();
    if (auto* area = qobject_cast<QAbstractScrollArea*>(root))
        areas.prepend(area);
    for (QAbstractScrollArea* area : std::as_const(areas))
        giveThinScroller(*area);
}

void ClipboardPanel::giveThinScroller(QAbstractScrollArea& area)
{
    // An area that never scrolls upright (the tab strip) gets none; one
    // that has its scroller already has its bar off too.
    if (area.verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        thinScrollers_ << &ThinScroller::install(area, *services_.clock);
}

void ClipboardPanel::holdScrollers()
{
    // The scrollers given so far, not a walk over every row of the panel:
    // an area shown later gets its scroller when it shows.
    thinScrollers_.removeIf([](const QPointer<ThinScroller>& scroller) { return !scroller; });
    for (const QPointer<ThinScroller>& scroller : std::as_const(thinScrollers_)) {
        scroller->setSuppressed(true);
        if (!suppressedScrollers_.contains(scroller))
            suppressedScrollers_ << scroller;
    }
}

void ClipboardPanel::restoreScrollers()
{
    for (const QPointer<ThinScroller>& scroller : std::as_const(suppressedScrollers_)) {
        if (scroller)
            scroller->setSuppressed(false);
    }
    suppressedScrollers_.clear();
}

void ClipboardPanel::updateCornerRadius(bool compact)
{
    const double target = compact ? compactCornerRadius : regularCornerRadius;
    const bool changed = target != cornerRadius_;
    if (changed) {
        cornerRadius_ = target;
        updateCornerMask();
        update();
    }
    if (!compact) {
        hideCompactHint();
        return;
    }
    // Only a resize into the compact form shows the hint, not a panel that opens compact.
    if (!changed || !inLiveResize_ || !isVisible())
        return;
    QPointer<ClipboardPanel> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self && self->cornerRadius_ == compactCornerRadius && self->isVisible())
            self->showCompactHint();
    });
}

std::optional<Screens::Screen> ClipboardPanel::screenHoldingCentre() const
{
    return services_.screens->screenContaining(geometry().center());
}

std::optional<QRectF> ClipboardPanel::screenFrame() const
{
    if (const auto screen = screenHoldingCentre())
        return QRectF(screen->availableGeometry);
    return std::nullopt;
}

void ClipboardPanel::showCompactHint()
{
    if (!hint_)
        hint_ = std::make_unique<CompactHintWindow>(services_);
    hint_->showUnder(QRectF(geometry()), screenFrame());
}

void ClipboardPanel::hideCompactHint()
{
    if (hint_)
        hint_->dismiss();
}

bool ClipboardPanel::isCompactHintShown() const
{
    return hint_ && hint_->isVisible();
}

void ClipboardPanel::drawAhead()
{
    if (isVisible())
        return;
    // Shown with the native window left unmapped: the widgets are polished,
    // laid out and shown as for a real show, and the repaint fills the
    // buffer the first frame is copied from.
    setAttribute(Qt::WA_DontShowOnScreen);
    show();
    repaint();
    hide();
    setAttribute(Qt::WA_DontShowOnScreen, false);
    // The rows keep what they made; the window's own pixels go: the first
    // show paints the window whole from the rows' pictures as fast as it
    // copies a kept buffer, and the hidden panel holds some 4 MB less.
    releasePixels();
}

void ClipboardPanel::releasePixels()
{
    if (isVisible())
        return;
    backgroundPicture_.release();
    // The buffer shrinks to a pixel (the display server's shared memory
    // segment with it); the first paint after the next show resizes it to
    // the window and paints the whole window into it.
    if (QBackingStore* buffer = backingStore())
        buffer->resize(QSize(1, 1));
}

QLineEdit* ClipboardPanel::findSearchField() const
{
    if (!content_)
        return nullptr;
    if (!searchField_ || !content_->isAncestorOf(searchField_))
        searchField_ = content_->findChild<QLineEdit*>();
    return searchField_;
}

void ClipboardPanel::takeKeyboard()
{
    activateWindow();
    // Shown again right after a hide, the window system's focus may still
    // rest on the panel (the focus-out was not settled yet) while the widget
    // layer already let it go; the coming focus-in then changes nothing and
    // the panel would never count as active. Tell the widget layer at once.
    if (QGuiApplication::focusWindow() == windowHandle() && !isActiveWindow())
        QApplication::setActiveWindow(this);
}

void ClipboardPanel::focusSearchField(bool takeKeyboardToo)
{
    if (!isVisible() || PanelLinks::ask(links_.isLabelEditing))
        return;
    QLineEdit* field = findSearchField();
    if (!field)
        return;
    if (takeKeyboardToo && !isActiveWindow())
        takeKeyboard();
    if (QApplication::focusWidget() != field)
        field->setFocus(Qt::OtherFocusReason);
}

void ClipboardPanel::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    SharedLook::copyPicture(painter, event->region(), backdropPicture(), QPointF(0, 0));
}

const QImage& ClipboardPanel::backdropPicture()
{
    const PanelBackground background = backgroundFor(isBlendedByCompositor());
    return backgroundPicture_.picture(background, size(), cornerRadius_, palette(), devicePixelRatioF());
}

void ClipboardPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    positionUnconfirmed_ = true;
}

void ClipboardPanel::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // The native window is made anew once Qt is done hiding it.
    if (hasAlphaSurface() != compositing())
        QMetaObject::invokeMethod(this, &ClipboardPanel::matchSurfaceToCompositor, Qt::QueuedConnection);
}

bool ClipboardPanel::compositing() const
{
    return services_.windowHints && services_.windowHints->isCompositing();
}

bool ClipboardPanel::hasAlphaSurface() const
{
    return testAttribute(Qt::WA_TranslucentBackground);
}

bool ClipboardPanel::isBlendedByCompositor() const
{
    return hasAlphaSurface() && compositing();
}

// The window's surface has an alpha channel only while a compositor blends
// it: without one, Qt would clear every repaint to transparent for nothing
// and the display would show the cleared corners black. A window's alpha is
// fixed when its native window is made, so a compositor that starts or
// stops changes it by making the native window anew, while the panel is
// hidden; a shown panel waits for its next hide, and meanwhile paints as
// the surface it has needs.
void ClipboardPanel::matchSurfaceToCompositor()
{
    const bool wanted = compositing();
    if (hasAlphaSurface() == wanted || isVisible())
        return;
    const bool created = testAttribute(Qt::WA_WState_Created);
    if (created)
        destroy();
    setAttribute(Qt::WA_TranslucentBackground, wanted);
    if (created)
        create();
    update();
}

// A window manager that frames the window as it maps it may report the
// frame's place before it moved the frame there, and it sends no word when
// the window then lands where it asked to be: the toolkit's record stays
// wrong, and every resize, move and saved position would start from it.
// Once the window is on the screen its place is read from the display
// server; asking again for that place brings the record in line (the
// window manager answers a request that changes nothing with the place).
void ClipboardPanel::confirmPosition()
{
    positionUnconfirmed_ = false;
    QWindow* window = windowHandle();
    const auto onScreen = window ? services_.windowHints->screenPosition(*window) : std::nullopt;
    if (onScreen && *onScreen != window->position())
        window->setPosition(*onScreen);
}

PanelBackground ClipboardPanel::backgroundFor(bool blended) const
{
    return {PanelBackground::formFor(useGlass_, blended)};
}

void ClipboardPanel::rebuildBackground(bool useGlass)
{
    completeHistoryAnimation();
    useGlass_ = useGlass;
    update();
}

void ClipboardPanel::layOutContent()
{
    if (revealing_)
        return;
    clip_->setGeometry(rect());
    if (content_)
        content_->setGeometry(clip_->rect());
}

void ClipboardPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOutContent();
    if (hint_)
        hint_->follow(QRectF(geometry()), screenFrame());
    // Views the content replaced during a live resize keep their scroll bars hidden too.
    if (inLiveResize_ && scrollViewsDirty_) {
        scrollViewsDirty_ = false;
        holdScrollers();
    }
    updateCornerMask();
}

void ClipboardPanel::updateCornerMask()
{
    // Unless a compositor blends the window, its corners would show black:
    // cut them, and keep the handles' grab areas inside what is left.
    const double maskRadius = isBlendedByCompositor() ? 0 : cornerRadius_;
    for (PanelResizeHandle* handle : handles_)
        handle->place(size(), maskRadius);
    // The cut goes to the display server as one bitmap, not as a widget
    // mask: Qt would clip every repaint to the mask's region, one rectangle
    // per scanline of the corners, and paint and send it piece by piece.
    const qreal ratio = devicePixelRatioF();
    const ShapeKey key{(QSizeF(size()) * ratio).toSize(), maskRadius * ratio};
    if (!windowHandle() || key == shapedAs_)
        return;
    if (services_.windowHints->setWindowShape(*windowHandle(), outlineShape(key.size, key.radius)))
        shapedAs_ = key;
}

QImage ClipboardPanel::outlineShape(QSize pixels, qreal radius)
{
    if (radius <= 0)
        return {};
    QPainterPath outline;
    outline.addRoundedRect(QRectF(QPoint(0, 0), pixels), radius, radius);
    // The pixels of the outline's polygon, as the window's mask had them.
    const QRegion inside(outline.toFillPolygon().toPolygon());
    QImage shape(pixels, QImage::Format_Alpha8);
    shape.fill(0);
    QPainter painter(&shape);
    for (const QRect& part : inside)
        painter.fillRect(part, Qt::black);
    return shape;
}

void ClipboardPanel::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    if (!isVisible())
        return;
    if (hint_)
        hint_->follow(QRectF(geometry()), screenFrame());
    const int generation = ++positionSaveGeneration_;
    QPointer<ClipboardPanel> self(this);
    QTimer::singleShot(positionSaveDelay, this, [self, generation] {
        if (self && self->positionSaveGeneration_ == generation)
            self->saveFrame();
    });
}

void ClipboardPanel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        if (onCancel)
            onCancel();
        else
            hide();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ClipboardPanel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible() && onDeactivated)
        onDeactivated();
    if (event->type() == QEvent::PaletteChange)
        update();
}

bool ClipboardPanel::belongsToPanel(QObject* object) const
{
    auto* widget = qobject_cast<QWidget*>(object);
    return widget && widget->window() == this;
}

bool ClipboardPanel::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
        if (!belongsToPanel(watched) || !isActiveWindow())
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        // An unhandled key travels from the focused widget up to the
        // window; look at it once, where it starts.
        QWidget* first = QApplication::focusWidget();
        if (!first || first->window() != this)
            first = this;
        if (watched != first)
            return false;
        if (keyWatcher_ && keyWatcher_(key))
            return true;
        return type == QEvent::KeyPress && handleWindowKey(key);
    }
    if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease) && belongsToPanel(watched)
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        QPointer<ClipboardPanel> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self)
                self->focusSearchField(true);
        });
    }
    // A column built while the panel is shown gets its thin scroller before it paints.
    if (type == QEvent::Show && belongsToPanel(watched))
        if (auto* area = qobject_cast<QAbstractScrollArea*>(watched))
            giveThinScroller(*area);
    if (watched == windowHandle() && type == QEvent::Expose && positionUnconfirmed_ && windowHandle()->isExposed())
        confirmPosition();
    if (watched == windowHandle() && type == QEvent::PlatformSurface) {
        connect(windowHandle(), &QWindow::screenChanged, this, &ClipboardPanel::panelDidChangeScreen, Qt::UniqueConnection);
        // A new native window starts without the cut; it gets it before it is mapped.
        shapedAs_ = {};
        updateCornerMask();
    }
    return false;
}

bool ClipboardPanel::handleWindowKey(QKeyEvent* event)
{
    const bool metaFromShortcut = PanelLinks::ask(links_.isControlHeldFromShortcut);
    switch (PanelKeys::windowAction(event->key(), event->modifiers(), metaFromShortcut)) {
    case PanelKeys::WindowAction::Pass:
        return false;
    case PanelKeys::WindowAction::FontLarger:
        services_.settings->adjustFontSize(1);
        return true;
    case PanelKeys::WindowAction::FontSmaller:
        services_.settings->adjustFontSize(-1);
        return true;
    case PanelKeys::WindowAction::FontReset:
        if (services_.settings->fontSize() != defaultTextSize)
            services_.settings->setFontSize(defaultTextSize);
        return true;
    case PanelKeys::WindowAction::OpenSettings:
        services_.settingsLinks->openSettings();
        return true;
    case PanelKeys::WindowAction::TabForward:
        NotificationCenter::defaultCenter().post(NotificationName::tabNavigateForward);
        return true;
    case PanelKeys::WindowAction::TabBackward:
        NotificationCenter::defaultCenter().post(NotificationName::tabNavigateBackward);
        return true;
    }
    return false;
}

void ClipboardPanel::panelDidChangeScreen()
{
    completeHistoryAnimation();
    const auto screen = screenHoldingCentre();
    if (!screen)
        return;
    const QRectF fitted = PanelResizeGeometry::fittedToScreen(QRectF(geometry()), QRectF(screen->availableGeometry));
    if (fitted != QRectF(geometry()))
        setFrame(fitted);
    setMaximumSize(fitted.size().toSize());
}
