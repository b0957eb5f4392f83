/*
 * Lets a widget's children be hidden from accessibility clients by a rule that can change its
 * answer at run time. hideContentUnless() stores the rule in a shared table; the factory
 * registered with Qt looks up each object there and wraps a match in an interface that consults
 * the rule on child and state queries. For other objects the factory returns nullptr, and Qt goes
 * on to its other factories. Qt caches interfaces, so a rule has to be registered before the
 * widget's interface is first requested.
 */
#include "Panel/Window/PanelAccessibility.h"

#include "Platform/Core/UserDefaults.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QWidget>

namespace {

using Rule = std::function<bool()>;

// The widgets whose trees follow a rule; the factory below is asked for
// every object that gets an accessibility interface.
QHash<QObject*, Rule>& rules()
{
    static QHash<QObject*, Rule> registered;
    return registered;
}

// The content's own interface: the widget's usual one while the rule
// answers true, a leaf without children otherwise.
class OpaqueUnlessExposed final : public QAccessibleWidget {
public:
    OpaqueUnlessExposed(QWidget* widget, Rule expose)
        : QAccessibleWidget(widget, QAccessible::Client)
        , expose_(std::move(expose))
    {
    }

    int childCount() const override { return exposed() ? QAccessibleWidget::childCount() : 0; }
    QAccessibleInterface* child(int index) const override { return exposed() ? QAccessibleWidget::child(index) : nullptr; }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return exposed() ? QAccessibleWidget::indexOfChild(child) : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        return exposed() ? QAccessibleWidget::childAt(x, y) : nullptr;
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        // Hidden content is also reported as invisible, besides having no children.
        state.invisible = state.invisible || !exposed();
        return state;
    }

private:
    // An empty rule counts as a refusal; calling an empty std::function would throw.
    bool exposed() const { return expose_ && expose_(); }

    Rule expose_;
};

QAccessibleInterface* makeInterface(const QString&, QObject* object)
{
    const auto found = rules().constFind(object);
    if (found == rules().constEnd() || !object->isWidgetType())
        return nullptr;
    // The interface gets its own copy of the rule, so replacing the table entry later does not
    // affect an interface already made.
    return new OpaqueUnlessExposed(static_cast<QWidget*>(object), *found);
}

} // namespace

namespace PanelAccessibility {

bool shouldExposeAccessibilityTree(bool screenReaderRunning, const UserDefaults& defaults)
{
    return screenReaderRunning || defaults.boolValue(exposeKey).value_or(false);
}

void hideContentUnless(QWidget* content, std::function<bool()> expose)
{
    static const bool installed = [] {
        QAccessible::installFactory(&makeInterface);
        return true;
    }();
    Q_UNUSED(installed);
    rules().insert(content, std::move(expose));
    // The table is keyed by address, and a later object could be given the same one and inherit
    // this rule.
    QObject::connect(content, &QObject::destroyed, [content] { rules().remove(content); });
}

} // namespace PanelAccessibility
