#pragma once

#include "Panel/Columns/ColumnHeaderShell.h"

#include <QAccessibleWidget>
#include <QPointer>

#include <map>

// What accessibility clients see of a column's header row: a group named by
// the column's title, with the controls it paints (the History toggle,
// "Clear", the list/grid toggle) as buttons that can be pressed.
class ColumnHeaderAccessible final : public QAccessibleWidget {
public:
    explicit ColumnHeaderAccessible(ColumnHeaderShell* header);
    ~ColumnHeaderAccessible() override;

    // Makes the header's interfaces this class; once, for the whole process.
    static void install();

    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

    ColumnHeaderShell* header() const { return qobject_cast<ColumnHeaderShell*>(widget()); }

private:
    // One interface per kind of control, made when first asked for and kept
    // while the header lives, so a client sees the same button each time.
    mutable std::map<ColumnHeaderShell::Control::Kind, QAccessible::Id> controls_;
};
