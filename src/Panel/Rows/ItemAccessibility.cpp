#include "Panel/Rows/ItemAccessibility.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace {

QAccessibleInterface* makeInterface(const QString& key, QObject* object)
{
    if (key != QLatin1String("ClipboardItemRow") && key != QLatin1String("GridItemCell"))
        return nullptr;
    auto* widget = qobject_cast<QWidget*>(object);
    return widget ? new QAccessibleWidget(widget, QAccessible::ListItem) : nullptr;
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

} // namespace ItemAccessibility
