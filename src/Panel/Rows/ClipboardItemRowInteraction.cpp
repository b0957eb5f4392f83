// The row's hover preview, menus and label editing.
#include "Panel/Rows/ClipboardItemRow.h"

#include "Panel/Rows/PreviewPresenter.h"
#include "Look/SharedLook.h"
#include "Model/ClipboardItem.h"
#include "Panel/Rows/ActionMenuTarget.h"
#include "Panel/Rows/ClipboardItemPreview.h"
#include "Panel/Rows/HoverPreviewTrigger.h"
#include "Panel/Rows/ItemMenuEntries.h"
#include "Panel/Rows/LabelEditState.h"
#include "Panel/Rows/LabelTextField.h"
#include "Panel/Rows/RowEventCatcher.h"
#include "Panel/Rows/SwipeStateManager.h"
#include "Panel/State/PanelController.h"
#include "Platform/Store/ModelContext.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>

namespace {

// Finds where the keyboard goes once a label edit ends: the first visible, writable line edit
// below root. Label fields are passed over, so that another row's open label editor is not taken
// for a text field to return to. A null root gives null.
QLineEdit* firstEditableTextField(QWidget* root)
{
    if (!root)
        return nullptr;
    for (QLineEdit* field : root->findChildren<QLineEdit*>())
        if (!field->isReadOnly() && field->isVisible() && !qobject_cast<LabelTextField*>(field))
            return field;
    return nullptr;
}

} // namespace

// ---- Hover preview ---------------------------------------------------------

void ClipboardItemRow::setUpHoverPreview()
{
    // A snapshot gets no event catcher, so catcher_ stays null and neither the context menu nor
    // the pointer-leave handler is set up. The trigger below is made for both kinds.
    if (!options_.isSnapshot) {
        catcher_ = new RowEventCatcher(this, *services_.labelEdits);
        catcher_->setMenuBuilder([this] { return buildContextMenu(); });
        catcher_->setFrameState(frameState_);
        catcher_->setOnMouseLeave([this] { handlePointerLeave(); });
    }
    // Held through a QPointer, so the two hooks answer false once the controller has been
    // destroyed.
    QPointer<PanelController> controller = options_.panelController;
    HoverPreviewTrigger::Hooks hooks;
    hooks.isHistoryToggling = [controller] { return controller && controller->isHistoryToggling(); };
    hooks.inLiveResize = [controller] { return controller && controller->inLiveResize(); };
    hooks.isAnyItemDragging = [this] { return isAnyItemDragging_; };
    hooks.isKeyboardNavigating = [this] { return isKeyboardNavigating_; };
    hooks.isAltHeld = [] { return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier); };
    hooks.open = [this] { openHoverPreview(); };
    hooks.hideAnimated = [] { PreviewPresenter::current().hide(true); };
    hooks.scheduleHide = [] { PreviewPresenter::current().scheduleHide(); };
    // The row owns the trigger and with it the hooks, which is why they can capture this without a
    // guard.
    trigger_ = std::make_unique<HoverPreviewTrigger>(*services_.clock, std::move(hooks));
}

void ClipboardItemRow::openHoverPreview()
{
    // Tested here as well as in the hooks, because openHoverPreview is public and can be called
    // without the trigger.
    if (auto* controller = options_.panelController;
        controller && (controller->isHistoryToggling() || controller->inLiveResize()))
        return;
    if (isSwipedOpen_ || isSwiping_ || services_.swipes->isSwipeActive() || !window() || !window()->isVisible())
        return;
    // The window's position turns the fallback bounds into screen coordinates: bounds at (10, 40)
    // in a window at (100, 200) anchor at (110, 240).
    const auto anchor = frameState_->anchor(QRectF(window()->geometry()));
    if (!anchor)
        return;
    PreviewPresenter::current().show(item_->id(), new ClipboardItemPreview(services_, item_), *anchor);
}

void ClipboardItemRow::handlePointerLeave()
{
    // Cancelled first, so a pending opening cannot follow the hide. The hide takes no account of
    // which item the preview shows.
    trigger_->cancel();
    PreviewPresenter::current().hide(true);
}

// Closes without animation, and only a preview of this row's own item, so a row that leaves the
// screen does not take away the preview of another.
void ClipboardItemRow::hidePreviewAtOnce()
{
    trigger_->cancel();
    if (PreviewPresenter::current().currentItemId() == item_->id())
        PreviewPresenter::current().hide(false);
}

// ---- Menus -----------------------------------------------------------------

QMenu* ClipboardItemRow::buildContextMenu()
{
    auto* target = new ActionMenuTarget(services_, actions_.onPin, actions_.onDelete);
    target->onPasteString = actions_.onPasteString;
    target->onEditLabel = actions_.onEditLabel;
    // The menu can outlast the row, so the fallback holds the row weakly and does nothing once it
    // is gone.
    if (!target->onEditLabel)
        target->onEditLabel = [self = QPointer<ClipboardItemRow>(this)] {
            if (self)
                self->startLabelEdit();
        };
    return ActionMenuTarget::itemContextMenu(item_, rowIsPinned(), target);
}

void ClipboardItemRow::showActionMenu()
{
    auto* target = new ActionMenuTarget(services_, actions_.onPin, actions_.onDelete);
    RowEventCatcher::popUp(ActionMenuTarget::buildMenu(ItemMenuEntries::actionMenu(), target), QCursor::pos());
}

// ---- Label editing ---------------------------------------------------------

void ClipboardItemRow::startLabelEdit()
{
    if (isEditingLabel_)
        return;
    editingLabelText_ = item_->pinnedLabel().value_or(QString());
    // Whatever held the keyboard gives it up (another row's edit commits).
    if (QWidget* focused = QApplication::focusWidget())
        focused->clearFocus();
    isEditingLabel_ = true;
    labelField_ = new LabelTextField(
        *services_.labelEdits, [this] { commitLabel(); }, this);
    labelField_->setText(editingLabelText_.toUpper());
    labelField_->setPlaceholderText(editingLabelText_.isEmpty() ? QStringLiteral("LABEL") : QString());
    // Set after the first text is filled in, so the handler sees later edits. Once something is
    // typed the placeholder is emptied for the whole edit and does not return when the text is
    // deleted again.
    labelField_->onTextChange = [this](const QString& text) {
        editingLabelText_ = text;
        if (!text.isEmpty())
            labelField_->setPlaceholderText(QString());
    };
    // The chip's colour, and a fainter one for the placeholder, both from the
    // row's own text colour so they follow the appearance.
    QPalette colors = labelField_->palette();
    const QColor primary = palette().color(QPalette::WindowText);
    // The two factors give the text an opacity of 0.3575, against 0.25 for the placeholder.
    colors.setColor(QPalette::Text, SharedLook::withOpacity(primary, 0.55 * 0.65));
    colors.setColor(QPalette::PlaceholderText, SharedLook::withOpacity(primary, 0.25));
    labelField_->setPalette(colors);
    // The chip's rectangle is read from content_, so the content change is handled before the
    // field is placed and shown.
    contentDidChange();
    placeLabelField();
    labelField_->show();

    LabelEditState& state = *services_.labelEdits;
    // These come after the focus was cleared above: another row's commitLabel resets the label
    // edit state, and a later reset would undo them.
    state.setIsLabelFieldReady(false);
    state.setIsEditing(true);
    state.setIsEditPending(false);
}

void ClipboardItemRow::placeLabelField()
{
    if (labelField_)
        labelField_->setGeometry(content_.labelChipRect(width()).toAlignedRect());
}

void ClipboardItemRow::commitLabel()
{
    if (!isEditingLabel_)
        return;
    // Lowered before anything else, so a second call, for example one set off when hiding the
    // field takes its focus, returns above and the label is stored once.
    isEditingLabel_ = false;
    // " work " is stored as "WORK"; a label of spaces alone trims to nothing and removes the
    // item's label.
    const QString label = editingLabelText_.trimmed().toUpper();
    item_->setPinnedLabel(label.isEmpty() ? std::nullopt : std::optional<QString>(label));
    item_->rebuildSearchableText();
    if (labelField_) {
        labelField_->hide();
        // This can run from the field's own commit callback, so the field is deleted later, from
        // the event loop, not while its code is still on the stack.
        labelField_->deleteLater();
        labelField_ = nullptr;
    }
    contentDidChange();
    services_.labelEdits->reset();

    // An item without a model context keeps the label in memory and reports nothing.
    if (ModelContext* context = item_->modelContext(); context && !context->save())
        reportSaveFailure(context->lastError() ? context->lastError()->description() : QString());
    if (QLineEdit* search = firstEditableTextField(window()))
        search->setFocus(Qt::OtherFocusReason);
}

void ClipboardItemRow::reportSaveFailure(const QString& message)
{
    qWarning("[store] The item's label could not be saved: %s", qUtf8Printable(message));
    emit labelSaveFailed(message);
    // The log line and the signal go out in either case; only the message box needs a visible
    // window to belong to.
    if (!window() || !window()->isVisible())
        return;
    auto* box = new QMessageBox(QMessageBox::Warning, tr("Label Not Saved"),
        tr("The label could not be saved. It shows until the panel is reloaded."), QMessageBox::Ok, window());
    box->setDetailedText(message);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Returns at once without a nested event loop, so commitLabel goes on; the box deletes itself
    // when closed.
    box->open();
}
