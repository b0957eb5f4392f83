/*
 * Turns menu entries into a QMenu and carries the chosen one to the row's callbacks. buildMenu
 * connects each action to choose, which calls the paste callback directly or queues other work
 * through later. itemContextMenu fills in the target's SVG reader and settings opener before it
 * builds the menu. onEditLabel has to be set before that call, because it decides whether a label
 * entry is offered.
 */
#include "Panel/Rows/ActionMenuTarget.h"

#include "Model/AppSettings.h"
#include "Model/ClipboardItem.h"
#include "Panel/Rows/LabelEditState.h"
#include "Panel/State/Paste/SvgFileText.h"
#include "Panel/State/SettingsLinkHelper.h"
#include "Platform/Shell/Symbols.h"

#include <QMenu>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>

namespace {

constexpr int colorFormatsTab = 2;

// Ctrl+1 to Ctrl+0 and Ctrl+- choose their colour format while the menu is
// open, as Return on the entry does: the open menu has the keyboard, so the
// entries' shortcuts would not fire on their own.
class MenuShortcutKeys final : public QObject {
public:
    explicit MenuShortcutKeys(QMenu* menu)
        : QObject(menu)
        , menu_(menu)
    {
        menu->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad flag is dropped, so Ctrl+1 on the number pad equals the same shortcut typed
        // on the main keys.
        const QKeySequence pressed(QKeyCombination(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key())));
        for (QAction* action : menu_->actions()) {
            if (action->isEnabled() && !action->shortcut().isEmpty() && action->shortcut() == pressed) {
                // Return acts on the menu's active action, so the match is made active first. The
                // sent Return passes through this filter too, equals none of the Ctrl shortcuts
                // and so reaches the menu.
                menu_->setActiveAction(action);
                QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                QCoreApplication::sendEvent(menu_, &enter);
                return true;
            }
        }
        return false;
    }

private:
    QMenu* menu_;
};

} // namespace

ActionMenuTarget::ActionMenuTarget(
    const RowServices& services, std::function<void()> onPin, std::function<void()> onDelete, QObject* parent)
    : QObject(parent)
    , services_(services)
    , onPin_(std::move(onPin))
    , onDelete_(std::move(onDelete))
{
}

void ActionMenuTarget::later(std::function<void()> work)
{
    // Calling an empty std::function would throw, so a missing callback ends here.
    if (!work)
        return;
    // Runs even when the menu (and this target) is gone by then.
    QTimer::singleShot(0, QCoreApplication::instance(), std::move(work));
}

void ActionMenuTarget::choose(const ItemMenuEntry& entry)
{
    using Action = ItemMenuEntry::Action;
    switch (entry.action) {
    case Action::pasteFormat:
        if (onPasteString)
            onPasteString(entry.text);
        break;
    case Action::pasteSvgCode:
        // svgText may answer with nothing, and then nothing is pasted.
        if (onPasteString && svgText)
            if (const auto text = svgText())
                onPasteString(*text);
        break;
    case Action::customizeFormats:
        later(openColorFormatSettings);
        break;
    case Action::togglePin:
        later(onPin_);
        break;
    case Action::remove:
        later(onDelete_);
        break;
    case Action::editLabel:
        editLabel();
        break;
    case Action::separator:
        break;
    }
}

void ActionMenuTarget::editLabel()
{
    // The queued work refers to this state directly and may run after the target is gone, so the
    // state has to live until the next turn. onEditLabel is copied for the same reason.
    LabelEditState& state = *services_.labelEdits;
    state.setIsEditPending(true);
    later([start = onEditLabel, &state] {
        if (start)
            start();
        // When the callback is missing or began no edit, the pending flag set above is taken back,
        // along with the ready flag and the pending keystrokes.
        if (!state.isEditing()) {
            state.setIsEditPending(false);
            state.setIsLabelFieldReady(false);
            state.setPendingKeystrokes(QString());
        }
    });
}

QMenu* ActionMenuTarget::buildMenu(const QList<ItemMenuEntry>& entries, ActionMenuTarget* target, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    // The actions call target, so it has to live as long as they do; a parent it had before is
    // replaced.
    target->setParent(menu);
    new MenuShortcutKeys(menu);
    for (const ItemMenuEntry& entry : entries) {
        if (entry.action == ItemMenuEntry::Action::separator) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(entry.title);
        if (!entry.symbol.isEmpty())
            action->setIcon(Symbols::icon(entry.symbol));
        if (!entry.keyEquivalent.isEmpty())
            action->setShortcut(QKeySequence(QStringLiteral("Ctrl+") + entry.keyEquivalent));
        // The entry is captured by copy, since the caller's list may be gone when the user
        // chooses.
        QObject::connect(action, &QAction::triggered, target, [target, entry] { target->choose(entry); });
    }
    return menu;
}

QMenu* ActionMenuTarget::itemContextMenu(const std::shared_ptr<ClipboardItem>& item, bool pinned, ActionMenuTarget* target)
{
    const AppSettings& settings = *target->services_.settings;
    ItemMenuEntries::Inputs inputs;
    inputs.rowIsPinned = pinned;
    inputs.offersLabel = bool(target->onEditLabel);
    inputs.orderedColorFormats = settings.orderedColorFormats();
    inputs.disabledColorFormats = settings.disabledColorFormats();
    inputs.isSvgFile = item->type() == ClipboardItemType::media && SvgFileText::isSvgFile(*item);
    // The shared pointer keeps the item alive for as long as the target holds this reader.
    target->svgText = [item] { return SvgFileText::svgFileText(*item); };
    target->openColorFormatSettings = [links = target->services_.settingsLinks] { links->openSettings(colorFormatsTab); };
    // No parent widget is passed, so the caller has to see to the menu's deletion.
    return buildMenu(ItemMenuEntries::contextMenu(*item, inputs), target);
}
