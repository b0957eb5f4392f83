#pragma once

#include <QObject>

// One row's share of the panel selection. A row watches only its own flag,
// so moving the selection repaints the two rows whose flags change. Created
// only by PanelSelectionState; signals fire only on a real change.
class RowSelectionFlag : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isHovered READ isHovered WRITE setIsHovered NOTIFY isHoveredChanged)
    Q_PROPERTY(bool isKeyboardSelected READ isKeyboardSelected WRITE setIsKeyboardSelected NOTIFY isKeyboardSelectedChanged)

public:
    explicit RowSelectionFlag(QObject* parent = nullptr);

    bool isHovered() const { return isHovered_; }
    void setIsHovered(bool value);
    bool isKeyboardSelected() const { return isKeyboardSelected_; }
    void setIsKeyboardSelected(bool value);

signals:
    void isHoveredChanged(bool value);
    void isKeyboardSelectedChanged(bool value);

private:
    bool isHovered_ = false;
    bool isKeyboardSelected_ = false;
};
