/*
 * Gives rows and grid tiles an accessibility interface that reports them as list items and hides
 * those out of use. Once install() has registered the factory, Qt calls it to make the interface
 * for a widget. The interface reads the in-use flag each time its state is queried, while
 * tellInUse() announces a change to listening clients.
 */
#include "Panel/Rows/ItemAccessibility.h"

#include "Panel/Rows/ClipboardItemRow.h"
#include "Panel/Rows/GridItemCell.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace {

bool isInUse(const QWidget* view)
{
    if (const auto* row = qobject_cast<const ClipboardItemRow*>(view))
        return row->isInUse();
    if (const auto* cell = qobject_cast<const GridItemCell*>(view))
        return cell->isInUse();
    return true;
}

class ItemInterface final : public QAccessibleWidget {
public:
    explicit ItemInterface(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::ListItem)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        // A tile out of use can still be a shown widget, so the base state alone would present it
        // as visible.
        if (!isInUse(widget())) {
            state.invisible = true;
            state.offscreen = true;
        }
        return state;
    }
};

QAccessibleInterface* makeInterface(const QString& key, QObject* object)
{
    // Null for another class lets Qt go on to its other factories.
    if (key != QLatin1String("ClipboardItemRow") && key != QLatin1String("GridItemCell"))
        return nullptr;
    auto* widget = qobject_cast<QWidget*>(object);
    return widget ? new ItemInterface(widget) : nullptr;
}

} // namespace

namespace ItemAccessibility {

void install()
{
    // The static initialiser runs once, so repeated calls register one factory.
    static const bool installed = [] {
        QAccessible::installFactory(&makeInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

void tellInUse(QWidget* view, bool inUse)
{
    // The state is read when asked; an event is only worth sending to a client.
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent event(view, inUse ? QAccessible::ObjectShow : QAccessible::ObjectHide);
    QAccessible::updateAccessibility(&event);
}

} // namespace ItemAccessibility
