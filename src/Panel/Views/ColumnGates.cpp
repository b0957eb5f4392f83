/*
 * Moves a column's inputs between two tables keyed by title: the feeds, which hold them while no
 * column is built, and the gates, which hold the built columns. feed() refreshes both, build()
 * hands the stored inputs to a new column, and keepInputsOf() takes them back from a dropped one.
 * keepOnly() clears a title from both tables.
 */
#include "Panel/Views/ColumnGates.h"

#include "Panel/Views/ColumnRealizeGate.h"

#include <algorithm>
#include <utility>

ColumnGates::ColumnGates(QWidget& host, MakeColumn makeColumn)
    : host_(host)
    , makeColumn_(std::move(makeColumn))
{
}

ColumnGates::~ColumnGates()
{
    qDeleteAll(gates_);
}

void ColumnGates::feed(const QString& title, ColumnRealizedFlag* flag, bool force, const ColumnEnvironment& environment,
    CategoryColumn::Inputs inputs)
{
    Feed& latest = feeds_[title];
    latest.environment = environment;
    // A built column keeps its inputs itself: they come back here only when
    // its gate drops it.
    if (CategoryColumn* built = column(title)) {
        built->setEnvironment(environment);
        built->setInputs(std::move(inputs));
    } else {
        latest.inputs = std::move(inputs);
    }
    // A new title gets a null entry here, filled just below. The flag is read only then, so a
    // later feed of the same title keeps the first one.
    ColumnRealizeGate*& gate = gates_[title];
    if (!gate)
        gate = new ColumnRealizeGate(
            flag, [this, title] { return build(title); }, &host_,
            [this, title](QWidget* content) { keepInputsOf(title, content); });
    // Comes last because forcing can build at once, and build() reads the stored feed and looks
    // the gate up for its size.
    gate->setForce(force);
}

CategoryColumn* ColumnGates::build(const QString& title)
{
    CategoryColumn* made = makeColumn_(&host_);
    // Laid out once, at the size it is shown at.
    if (const ColumnRealizeGate* gate = gates_.value(title))
        made->resize(gate->size());
    Feed& latest = feeds_[title];
    made->setEnvironment(latest.environment);
    made->setInputs(std::exchange(latest.inputs, {}));
    return made;
}

void ColumnGates::keepInputsOf(const QString& title, QWidget* content)
{
    if (const auto* dropped = qobject_cast<CategoryColumn*>(content))
        feeds_[title].inputs = dropped->inputs();
}

CategoryColumn* ColumnGates::column(const QString& title) const
{
    const ColumnRealizeGate* gate = gates_.value(title);
    return gate ? qobject_cast<CategoryColumn*>(gate->content()) : nullptr;
}

QList<CategoryColumn*> ColumnGates::shownColumns() const
{
    QList<ColumnRealizeGate*> shown;
    for (ColumnRealizeGate* gate : gates_) {
        if (!gate->isHidden() && gate->content())
            shown << gate;
    }
    // The hash yields gates in no useful order, so x decides: gates at 640, 0 and 320 come out as
    // 0, 320, 640.
    std::sort(shown.begin(), shown.end(), [](const QWidget* a, const QWidget* b) { return a->x() < b->x(); });
    QList<CategoryColumn*> columns;
    for (const ColumnRealizeGate* gate : shown)
        columns << qobject_cast<CategoryColumn*>(gate->content());
    return columns;
}

void ColumnGates::keepOnly(const QSet<QString>& keep)
{
    for (auto it = gates_.begin(); it != gates_.end();) {
        if (keep.contains(it.key())) {
            ++it;
            continue;
        }
        feeds_.remove(it.key());
        delete it.value();
        // erase() returns the next entry, so only the kept branch advances the iterator itself.
        it = gates_.erase(it);
    }
}
