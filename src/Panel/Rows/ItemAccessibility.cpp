#include "Panel/Rows/ItemAccessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

namespace {

constexpr char outOfUseProperty[] = "itemViewOutOfUse";

class ItemInterface final : public QAccessibleWidget {
public:
    explicit ItemInterface(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::ListItem)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        if (widget()->property(outOfUseProperty).toBool()) {
            state.invisible = true;
            state.offscreen = true;
        }
        return state;
    }
};

QAccessibleInterface* makeInterface(const QString& key, QObject* object)
{
    if (key != QLatin1String("ClipboardItemRow") && key != QLatin1String("GridItemCell"))
        return nullptr;
    auto* widget = qobject_cast<QWidget*>(object);
    return widget ? new ItemInterface(widget) : nullptr;
}

} // namespace

namespace ItemAccessibility {

void install()
{
    static const bool installed = [] {
        QAccessible::installFactory(&makeInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

void setInUse(QWidget* view, bool inUse)
{
    if (view->property(outOfUseProperty).toBool() != inUse)
        return;
    view->setProperty(outOfUseProperty, !inUse);
    // The state is read when asked; an event is only worth sending to a client.
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent event(view, inUse ? QAccessible::ObjectShow : QAccessible::ObjectHide);
    QAccessible::updateAccessibility(&event);
}

} // namespace ItemAccessibility
