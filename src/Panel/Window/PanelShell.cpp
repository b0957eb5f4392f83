#include "Panel/Window/PanelShell.h"

#include "Panel/Window/ClipboardPanel.h"
#include "Panel/Window/PanelPlacement.h"
#include "Panel/Rows/PreviewPresenter.h"
#include "Panel/Window/WindowFade.h"
#include "Model/NotificationNames.h"
#include "Model/AppSettings.h"
#include "Panel/State/LastPanelHiddenAt.h"
#include "Platform/Desktop/Screens.h"
#include "Platform/Desktop/WindowHints.h"
#include "Platform/Core/NotificationCenter.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QTimer>
#include <QWindow>

namespace {
constexpr std::chrono::milliseconds selectAgainDelay{250};
constexpr Qt::KeyboardModifiers shortcutModifiers = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

// Runs step after two turns of the event loop.
void afterTwoTurns(QObject* context, std::function<void()> step)
{
    QTimer::singleShot(0, context, [context, step = std::move(step)] { QTimer::singleShot(0, context, step); });
}
} // namespace

PanelShell::PanelShell(Services services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
{
    services_.links->isControlHeldFromShortcut = [this] { return bool(residual_ & Qt::MetaModifier); };
    ownWindowWatch_.setSingleShot(true);
    connect(&ownWindowWatch_, &QTimer::timeout, this, &PanelShell::checkKeyboardOwner);
}

PanelShell::~PanelShell()
{
    if (warmUpDeadline_)
        services_.panel.clock->cancel(warmUpDeadline_);
    services_.links->isControlHeldFromShortcut = nullptr;
}

std::optional<QDateTime> PanelShell::panelLastHiddenAt()
{
    return LastPanelHiddenAt::value();
}

bool PanelShell::isPanelVisible() const
{
    return panel_ && panel_->isVisible();
}

void PanelShell::makePanel()
{
    panel_ = std::make_unique<ClipboardPanel>(*services_.links, *services_.defaults, services_.panel, *services_.previews);
    panel_->rebuildBackground(services_.panel.settings->useLiquidGlass());
    if (services_.makeContent)
        panel_->setContent(services_.makeContent(*panel_));
    fade_ = std::make_unique<WindowFade>(*panel_, *services_.panel.frames);
    panel_->onCancel = [this] { hidePanel(true); };
    panel_->onDeactivated = [this] { handleDeactivation(); };
}

void PanelShell::setUpPanel()
{
    makePanel();
    QPointer<PanelShell> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->warmUpPanel();
    });
}

// The panel is laid out and drawn once at its real size before the first
// show. It stays unmapped meanwhile: X11 has no invisible mapped window
// without a compositor, and an unmapped one takes no clicks either.
void PanelShell::warmUpPanel()
{
    if (!panel_ || didShowPanel_)
        return;
    warmingUp_ = true;
    PanelLinks::tell(services_.links->setWarmingUpPanel, true);
    if (panel_->isLockedInCompact())
        panel_->setMinimumSize(PanelPlacement::compactMinimumSize.toSize());
    if (const auto screen = services_.panel.screens->pointerScreen()) {
        const PanelFrameMemory& memory = panel_->memory();
        if (const auto frame = PanelPlacement::forWarmUp(QRectF(screen->availableGeometry), memory.savedSize(),
                memory.savedTopLeft(screen->key), QSizeF(panel_->minimumSize())))
            panel_->setGeometry(frame->toRect());
    }
    panel_->winId();
    if (QWindow* window = panel_->windowHandle())
        services_.panel.windowHints->applyFloatingPanel(*window);
    // Drawn as it will show: the columns built so far with their thin
    // scrollers, so the rows' pictures made now are the first show's.
    panel_->applyThinScrollers(panel_->content());
    panel_->drawAhead();
    QPointer<PanelShell> self(this);
    afterTwoTurns(this, [self] {
        if (self)
            self->startColumnPrebuildForWarmUp();
    });
}

void PanelShell::startColumnPrebuildForWarmUp()
{
    if (!warmingUp_)
        return;
    QPointer<PanelShell> self(this);
    if (services_.links->startColumnPrebuild) {
        services_.links->startColumnPrebuild([self] {
            if (self)
                self->finishPanelWarmUp();
        });
    }
    warmUpDeadline_ = services_.panel.clock->scheduleOnce(warmUpTimeLimit, [self] {
        if (!self)
            return;
        self->warmUpDeadline_ = 0;
        self->finishPanelWarmUp();
    });
}

void PanelShell::finishPanelWarmUp()
{
    if (!warmingUp_)
        return;
    warmingUp_ = false;
    PanelLinks::tell(services_.links->setWarmingUpPanel, false);
    if (warmUpDeadline_)
        services_.panel.clock->cancel(warmUpDeadline_);
    warmUpDeadline_ = 0;
    // The columns built by the warm-up take their thin scrollers now, not at
    // the first show: the scroller widens every column's viewport, and the
    // rows laid out again at the new width would delay the first frame.
    if (!panel_)
        return;
    panel_->applyThinScrollers(panel_->content());
    // The rows the warm-up built since it began appear and are drawn now,
    // unless a show is what ends the warm-up.
    if (!didShowPanel_)
        panel_->drawAhead();
}

void PanelShell::togglePanel()
{
    if (!panel_)
        makePanel();
    if (!panel_->isVisible() || warmingUp_)
        showPanel();
    else
        hidePanel(true);
}

void PanelShell::showPanel()
{
    didShowPanel_ = true;
    finishPanelWarmUp();
    const auto screen = services_.panel.screens->pointerScreen();
    if (!screen)
        return;
    ClipboardPanel& panel = *panel_;
    const QRectF visible(screen->availableGeometry);
    panel.setMaximumSize(screen->availableGeometry.size());

    PanelPlacement::ShowInput input;
    input.visible = visible;
    input.savedSize = panel.memory().savedSize();
    input.savedTopLeft = panel.memory().savedTopLeft(screen->key);
    input.pointer = QPointF(services_.panel.screens->pointer());
    input.minimumSize = QSizeF(panel.minimumSize());
    input.lockedInTabMode = panel.isLockedInTabMode();
    input.lockedInCompact = panel.isLockedInCompact();
    input.columnCount = services_.links->initialColumnCount ? services_.links->initialColumnCount() : 1;
    input.historyCollapsed = PanelLinks::ask(services_.links->isHistoryCollapsed);
    const auto placement = PanelPlacement::forShow(input);
    panel.setMinimumSize(placement.minimumSize.toSize());

    // Remember where the keyboard goes back to, with that window's desktop now.
    previousWindow_.reset();
    previousDesktop_.reset();
    if (const auto previous = services_.previousApp ? services_.previousApp() : std::nullopt;
        previous && previous->windowId) {
        previousWindow_ = previous->windowId;
        previousDesktop_ = services_.panel.activeWindow->desktopOf(previous->windowId);
    }

    const bool takesKeyboard = !PanelLinks::ask(services_.links->isPinned) || panel.isLockedInCompact();
    // Asked before the map: the window manager holds the display while it
    // takes the new window on, and a question asked then waits for it.
    const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
    panel.setAttribute(Qt::WA_ShowWithoutActivating, !takesKeyboard);
    panel.setGeometry(placement.frame.toRect());
    panel.show();
    if (QWindow* window = panel.windowHandle())
        services_.panel.windowHints->applyFloatingPanel(*window);
    if (takesKeyboard) {
        panel.takeKeyboard();
        services_.panel.activeWindow->activate(static_cast<ActiveWindow::WindowId>(panel.winId()));
    }
    panel.updateCornerRadius(panel.isLockedInCompact());
    panel.suppressScrollers();
    NotificationCenter::defaultCenter().post(NotificationName::panelWillShow);

    // Typing after a show replaces the previous search.
    if (QLineEdit* field = panel.findSearchField();
        field && !field->text().isEmpty() && !PanelLinks::ask(services_.links->isLabelEditing)) {
        field->setFocus(Qt::OtherFocusReason);
        field->selectAll();
    }
    const QString searchAtShow = panel.findSearchField() ? panel.findSearchField()->text() : QString();
    QPointer<ClipboardPanel> shown(&panel);
    QTimer::singleShot(selectAgainDelay, this, [shown, searchAtShow] {
        if (!shown)
            return;
        shown->focusSearchField(false);
        QLineEdit* field = shown->findSearchField();
        if (field && !searchAtShow.isEmpty() && field->text() == searchAtShow)
            field->selectAll();
    });

    installWatchers();
    residual_ = takesKeyboard ? held & shortcutModifiers : Qt::NoModifier;
    updateNumberShortcutBadges(held);
}

void PanelShell::hidePanel(bool restoreFocus)
{
    if (PanelLinks::ask(services_.links->isLabelEditing))
        PanelLinks::tell(services_.links->endLabelEditing);
    const bool menuWasOpen = PanelLinks::ask(services_.links->isItemMenuOpen);
    if (menuWasOpen)
        PanelLinks::tell(services_.links->closeItemMenu);
    services_.previews->hide(true);
    removeWatchers();
    if (!menuWasOpen || !panel_) {
        finishHidingPanel(restoreFocus);
        return;
    }
    QPointer<PanelShell> self(this);
    fade_->run(0, dragFadeDuration, [self, restoreFocus] {
        if (!self)
            return;
        self->finishHidingPanel(restoreFocus);
        self->panel_->setWindowOpacity(1);
    });
}

void PanelShell::finishHidingPanel(bool restoreFocus)
{
    if (panel_) {
        panel_->completeHistoryAnimation();
        panel_->saveSize();
        panel_->saveFrame();
        panel_->hideCompactHint();
        panel_->hide();
    }
    LastPanelHiddenAt::set(services_.panel.clock->now());
    NotificationCenter::defaultCenter().post(NotificationName::panelDidHide);
    if (restoreFocus)
        returnFocus();
}

// The keyboard goes back to the window remembered at show time, and only
// while it exists on the desktop the user is on: a window closed since, or
// one of a desktop the user has moved away from, is left alone.
void PanelShell::returnFocus()
{
    if (!previousWindow_)
        return;
    ActiveWindow& windows = *services_.panel.activeWindow;
    const ActiveWindow::WindowId target = *previousWindow_;
    if (!windows.exists(target))
        return;
    const auto desktop = windows.desktopOf(target);
    const auto current = windows.currentDesktop();
    const bool everywhere = desktop == ActiveWindow::allDesktops;
    if (desktop && current && !everywhere && *desktop != *current)
        return;
    if (previousDesktop_ && current && *previousDesktop_ != ActiveWindow::allDesktops && *previousDesktop_ != *current)
        return;
    windows.activate(target);
}

void PanelShell::rebuildBackground()
{
    if (!panel_)
        return;
    panel_->rebuildBackground(services_.panel.settings->useLiquidGlass());
}

void PanelShell::updateNumberShortcutBadges(std::optional<Qt::KeyboardModifiers> modifiers)
{
    const Qt::KeyboardModifiers flags = modifiers.value_or(QGuiApplication::queryKeyboardModifiers());
    const bool collapsedInColumns = panel_ && panel_->controller().layoutLock() == PanelController::LayoutLock::none
        && PanelLinks::ask(services_.links->isHistoryCollapsed);
    const bool held = (flags & Qt::ControlModifier) && !(residual_ & Qt::ControlModifier) && panel_ && panel_->isVisible()
        && panel_->isActiveWindow() && !collapsedInColumns;
    PanelLinks::tell(services_.links->setCommandHeld, held);
}
