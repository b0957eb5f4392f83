// The shell's watchers while the panel is shown: the key watcher, the loss
// of the keyboard (a click elsewhere, another program activated) and the
// item-drag hooks.
#include "Panel/Window/ClipboardPanel.h"
#include "Panel/Window/PanelKeys.h"
#include "Panel/Window/PanelShell.h"
#include "Panel/Window/WindowFade.h"
#include "Model/NotificationNames.h"
#include "Platform/Desktop/Screens.h"
#include "Platform/Core/NotificationCenter.h"

#include <QApplication>
#include <QGuiApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

namespace {
// The window manager moves the keyboard a moment after the panel lost it.
constexpr std::chrono::milliseconds activationSettle{50};
// How often the keyboard is looked for while one of our own windows has it.
constexpr std::chrono::milliseconds ownWindowCheckInterval{250};

bool isModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Meta || key == Qt::Key_Alt
        || key == Qt::Key_Super_L || key == Qt::Key_Super_R || key == Qt::Key_AltGr;
}
} // namespace

void PanelShell::installWatchers()
{
    residual_ = Qt::NoModifier;
    PanelLinks::tell(services_.links->setCommandHeld, false);
    watching_ = true;
    panel_->setKeyWatcher([this](QKeyEvent* event) { return handlePanelKeyDown(event); });
}

void PanelShell::removeWatchers()
{
    residual_ = Qt::NoModifier;
    PanelLinks::tell(services_.links->setCommandHeld, false);
    watching_ = false;
    ownWindowWatch_.stop();
    if (panel_)
        panel_->setKeyWatcher(nullptr);
}

bool PanelShell::handlePanelKeyDown(QKeyEvent* event)
{
    if (!panel_ || !panel_->isVisible())
        return false;
    if (isModifierKey(event->key())) {
        const Qt::KeyboardModifiers now = QGuiApplication::queryKeyboardModifiers();
        residual_ &= now;
        updateNumberShortcutBadges(now);
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    QLineEdit* field = panel_->findSearchField();
    PanelKeys::ShellKeyEvent facts;
    facts.key = event->key();
    facts.modifiers = event->modifiers();
    facts.isAutoRepeat = event->isAutoRepeat();
    facts.text = event->text();
    facts.textIgnoringModifiers = PanelKeys::textIgnoringModifiers(event->key());
    facts.residual = residual_;
    facts.panelIsKey = panel_->isActiveWindow();
    facts.itemMenuOpen = PanelLinks::ask(services_.links->isItemMenuOpen);
    facts.labelEditing = PanelLinks::ask(services_.links->isLabelEditing);
    facts.labelFieldReady = PanelLinks::ask(services_.links->isLabelFieldReady);
    facts.layoutLock = panel_->controller().layoutLock();
    facts.hasSearchField = field != nullptr;
    facts.searchFieldFocused = field && field->hasFocus();
    const PanelKeys::ShellDecision decision = PanelKeys::route(facts);
    if (decision.resetDoubleTap)
        PanelLinks::tell(services_.links->resetDoubleTap);

    using Kind = PanelKeys::ShellDecision::Kind;
    const QVariantMap digit{{NotificationKey::digit, decision.digit}};
    switch (decision.kind) {
    case Kind::Pass:
        return false;
    case Kind::Consume:
        return true;
    case Kind::PasteItemByNumber:
        QTimer::singleShot(
            0, this, [digit] { NotificationCenter::defaultCenter().post(NotificationName::pasteItemByNumber, digit); });
        return true;
    case Kind::SelectTabByNumber:
        NotificationCenter::defaultCenter().post(NotificationName::selectTabByNumber, digit);
        return true;
    case Kind::TypeIntoSearch:
        typeIntoSearch(decision.text);
        return true;
    case Kind::BufferForLabel:
        if (services_.links->appendPendingLabelKeystrokes)
            services_.links->appendPendingLabelKeystrokes(decision.text);
        return true;
    case Kind::FocusSearchAndPass:
        focusSearchAtEnd();
        NotificationCenter::defaultCenter().post(NotificationName::focusSearchAndType);
        // The key goes on to the field that has the focus now.
        QCoreApplication::sendEvent(panel_->findSearchField(), event);
        return true;
    }
    return false;
}

void PanelShell::typeIntoSearch(const QString& text)
{
    QLineEdit* field = panel_->findSearchField();
    if (!field)
        return;
    if (!field->hasFocus())
        field->setFocus(Qt::OtherFocusReason);
    field->insert(text);
}

void PanelShell::focusSearchAtEnd()
{
    QLineEdit* field = panel_->findSearchField();
    if (!field)
        return;
    field->setFocus(Qt::OtherFocusReason);
    field->deselect();
    field->setCursorPosition(static_cast<int>(field->text().size()));
}

// X11 tells no program of clicks in other windows: the panel's loss of the
// keyboard stands for them. When another program's window took it (a click
// there, a switch with the keyboard), the panel hides and that window keeps
// it; when none did (a click on the desktop), the keyboard goes back to the
// window remembered at show. A click on the tray icon toggles by itself, and
// this program's own windows (the settings) leave the panel open until the
// keyboard leaves them for another program's.
void PanelShell::handleDeactivation()
{
    residual_ = Qt::NoModifier;
    PanelLinks::tell(services_.links->setCommandHeld, false);
    if (!watching_)
        return;
    QPointer<PanelShell> self(this);
    QTimer::singleShot(activationSettle, this, [self] {
        if (self)
            self->checkKeyboardOwner();
    });
}

// While one of our own windows (the settings, an alert, a menu, the emoji
// picker) has the keyboard the panel stays; the panel has lost the keyboard
// already, so the keyboard going on from there to another program is seen
// only by looking again. Qt names our window that took the keyboard as soon
// as it has it; the window manager names the active window only once it has
// caught up, and until then tells of none or of the one before, which on a
// busy machine may be long after the settle time.
void PanelShell::checkKeyboardOwner()
{
    ownWindowWatch_.stop();
    if (!watching_ || !isPanelVisible() || panel_->isActiveWindow())
        return;
    if (PanelLinks::ask(services_.links->isPinned))
        return;
    const QRect tray = services_.links->statusItemGeometry ? services_.links->statusItemGeometry() : QRect();
    if (tray.contains(services_.panel.screens->pointer()))
        return;
    const auto active = services_.panel.activeWindow->active();
    if (QApplication::activeWindow() || (active && active->processIdentifier == QCoreApplication::applicationPid())) {
        ownWindowWatch_.start(ownWindowCheckInterval);
        return;
    }
    hidePanel(!active);
}

void PanelShell::prepareForItemDrag()
{
    fadedForDrag_ = false;
    removeWatchers();
}

void PanelShell::itemDragMoved(QPointF screenPoint)
{
    if (PanelLinks::ask(services_.links->isPinned) || !panel_ || fadedForDrag_)
        return;
    const QRectF grown =
        QRectF(panel_->geometry()).adjusted(-dragFadeMargin, -dragFadeMargin, dragFadeMargin, dragFadeMargin);
    if (grown.contains(screenPoint))
        return;
    fadedForDrag_ = true;
    fade_->run(0, dragFadeDuration);
}

void PanelShell::restoreAfterItemDrag()
{
    if (fadedForDrag_) {
        fade_->stop();
        finishHidingPanel(false);
        if (panel_)
            panel_->setWindowOpacity(1);
    } else if (panel_) {
        panel_->setWindowOpacity(1);
        if (panel_->isVisible()) {
            installWatchers();
            updateNumberShortcutBadges();
        }
    }
    fadedForDrag_ = false;
}

void PanelShell::itemDragEnded()
{
    QTimer::singleShot(0, this, [this] { restoreAfterItemDrag(); });
}

std::optional<RunningApplication> PanelShell::previousApp() const
{
    return services_.previousApp ? services_.previousApp() : std::nullopt;
}

bool PanelShell::installUpdateNow()
{
    return services_.installUpdateNow && services_.installUpdateNow();
}
