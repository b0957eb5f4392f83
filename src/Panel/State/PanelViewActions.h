#pragma once

#include <memory>

class ClipboardItem;

// What the panel's headless state asks of the view around it and of the
// rows it shows: one set of actions the panel view implements once and hands
// to each of its reactions. Each one not overridden answers as a panel
// without that piece would: no label edit, nothing open, nothing pasted.
class PanelViewActions {
public:
    virtual ~PanelViewActions() = default;

    // A pinned item's label is edited now; an edit was asked for and its
    // field is not shown yet; the edit ends.
    virtual bool isLabelEditing() const { return false; }
    virtual bool isLabelEditPending() const { return false; }
    virtual void endLabelEdit() { }
    // A row left swiped open closes.
    virtual void closeOpenSwipeRow() { }
    virtual bool isSearchFocused() const { return false; }
    virtual void focusSearch() { }
    // Pastes as Return and the number shortcuts do: a held Ctrl does not
    // keep the panel open.
    virtual void pasteItem(const std::shared_ptr<ClipboardItem>& item) { (void)item; }
    // Closes the panel and gives the keyboard back.
    virtual void hidePanel() { }
    // The hover preview closes at once.
    virtual void hidePreview() { }
    virtual void updateNumberShortcutBadges() { }
    // After a long hide: lets go of what only a shown panel needs (row
    // views, decoded pictures, highlighted lines); the next show makes it again.
    virtual void releaseShownOnly() { }
};
