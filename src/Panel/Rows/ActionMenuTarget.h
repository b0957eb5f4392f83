#pragma once

#include "Panel/Rows/ItemMenuEntries.h"
#include "Panel/Rows/RowServices.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class ClipboardItem;
class QMenu;
class QWidget;

// Receives the choices of an item's menus and hands them to the row's
// callbacks. Pasting runs at once, inside the menu's dispatch; everything
// that changes data or opens a window runs on the next turn, after the menu
// has closed. A missing callback makes its entry do nothing.
class ActionMenuTarget : public QObject {
    Q_OBJECT
public:
    // A label edit starts on the panel's label edit state in services.
    ActionMenuTarget(
        const RowServices& services, std::function<void()> onPin, std::function<void()> onDelete, QObject* parent = nullptr);

    std::function<void(const QString&)> onPasteString;
    std::function<void()> onEditLabel;
    // Reads the whole SVG text of the item's file (only when chosen).
    std::function<std::optional<QString>()> svgText;
    std::function<void()> openColorFormatSettings;

    void choose(const ItemMenuEntry& entry);

    // A menu of the entries whose choices go to target; the menu owns target.
    static QMenu* buildMenu(const QList<ItemMenuEntry>& entries, ActionMenuTarget* target, QWidget* parent = nullptr);
    // The context menu of a row or tile showing item: its paste-as formats,
    // Pin or Unpin, the label entry when target can start a label edit, Delete.
    static QMenu* itemContextMenu(const std::shared_ptr<ClipboardItem>& item, bool pinned, ActionMenuTarget* target);

private:
    void later(std::function<void()> work);
    void editLabel();

    const RowServices services_;
    std::function<void()> onPin_;
    std::function<void()> onDelete_;
};
