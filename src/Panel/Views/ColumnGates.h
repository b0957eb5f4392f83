#pragma once

#include "Panel/Columns/CategoryColumn.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>

class ColumnRealizeGate;
class ColumnRealizedFlag;
class QWidget;

// The panel's columns, each held by a ColumnRealizeGate. A column that is
// forced (the one in front, or every column of the side-by-side layout) is
// built at once; any other is built only when the column pre-build realises
// its flag, so that one step builds one column. The panel feeds every column
// its environment and inputs on each layout pass; a column not built yet
// keeps the latest and gets them when it is built. Main thread only.
class ColumnGates {
public:
    using MakeColumn = std::function<CategoryColumn*(QWidget* parent)>;

    ColumnGates(QWidget& host, MakeColumn makeColumn);
    ~ColumnGates();
    ColumnGates(const ColumnGates&) = delete;
    ColumnGates& operator=(const ColumnGates&) = delete;

    void feed(const QString& title, ColumnRealizedFlag* flag, bool force, const ColumnEnvironment& environment,
        CategoryColumn::Inputs inputs);
    // Drops the gates, and their columns, of every title not in keep.
    void keepOnly(const QSet<QString>& keep);

    ColumnRealizeGate* gate(const QString& title) const { return gates_.value(title); }
    // The built column of a title; null while its gate holds the placeholder.
    CategoryColumn* column(const QString& title) const;
    QList<ColumnRealizeGate*> gates() const { return gates_.values(); }
    // The built columns whose gates are shown, left to right.
    QList<CategoryColumn*> shownColumns() const;

private:
    struct Feed {
        ColumnEnvironment environment;
        CategoryColumn::Inputs inputs;
    };
    CategoryColumn* build(const QString& title);
    // A column its gate drops hands its latest inputs back for the next build.
    void keepInputsOf(const QString& title, QWidget* content);

    QWidget& host_;
    MakeColumn makeColumn_;
    QHash<QString, ColumnRealizeGate*> gates_;
    QHash<QString, Feed> feeds_;
};
