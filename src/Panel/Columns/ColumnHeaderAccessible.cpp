/*
 * Presents the controls a header paints, which are not widgets, as child buttons for accessibility
 * clients. Qt's factory call creates the group interface for a header, and the group creates one
 * button interface per control kind on demand. A button stores the header and its kind, and looks
 * the control up again in the header's controls() for each query, so name, place and action follow
 * the header's current state.
 */
#include "Panel/Columns/ColumnHeaderAccessible.h"

#include <QWindow>

#include <optional>

namespace {

using Control = ColumnHeaderShell::Control;

std::optional<Control> shownControl(const ColumnHeaderShell* header, Control::Kind kind)
{
    if (!header)
        return std::nullopt;
    for (const Control& control : header->controls())
        if (control.kind == kind)
            return control;
    return std::nullopt;
}

// One painted control of a header: a button with the header's name for it.
class HeaderControlAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    HeaderControlAccessible(ColumnHeaderShell* header, Control::Kind kind)
        : header_(header)
        , kind_(kind)
    {
    }

    // A button outlives the moments when its control is shown: it turns invalid while the control
    // is absent and valid again when it returns.
    bool isValid() const override { return header_ && shownControl(header_, kind_).has_value(); }
    // A painted control has no QObject of its own, which is why the group registers these
    // interfaces and tracks them by id.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return header_ ? header_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(header_.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        const auto control = shownControl(header_, kind_);
        return control && t == QAccessible::Name ? control->name : QString();
    }
    void setText(QAccessible::Text, const QString&) override { }
    QRect rect() const override
    {
        const auto control = shownControl(header_, kind_);
        // Accessibility rectangles are in screen coordinates, while the header reports areas in
        // its own.
        return control ? QRect(header_->mapToGlobal(control->area.topLeft()), control->area.size()) : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.invisible = !isValid();
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast is needed because the action interface is a second base class, whose address
        // can differ from that of the object.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        if (name != pressAction())
            return;
        // The control is looked up at the time of the press, so a button whose control has gone
        // does nothing.
        if (const auto control = shownControl(header_, kind_); control && control->press)
            control->press();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<ColumnHeaderShell> header_;
    Control::Kind kind_;
};

QAccessibleInterface* makeInterface(const QString& key, QObject* object)
{
    // Qt offers the factory class names of many kinds; returning null leaves the others to Qt's
    // further lookup.
    if (key != QLatin1String("ColumnHeaderShell"))
        return nullptr;
    auto* header = qobject_cast<ColumnHeaderShell*>(object);
    return header ? new ColumnHeaderAccessible(header) : nullptr;
}

} // namespace

ColumnHeaderAccessible::ColumnHeaderAccessible(ColumnHeaderShell* header)
    : QAccessibleWidget(header, QAccessible::Grouping)
{
}

ColumnHeaderAccessible::~ColumnHeaderAccessible()
{
    // The buttons belong to no QObject whose destruction would remove them from Qt's registry, so
    // the group deletes them by id.
    for (const auto& [kind, id] : controls_)
        QAccessible::deleteAccessibleInterface(id);
}

void ColumnHeaderAccessible::install()
{
    // Each header's constructor calls install(); the static initialiser keeps the factory from
    // being registered again.
    static const bool installed = [] {
        QAccessible::installFactory(&makeInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

QString ColumnHeaderAccessible::text(QAccessible::Text t) const
{
    const ColumnHeaderShell* shell = header();
    // An accessible name set explicitly on the widget takes precedence over the title.
    if (t == QAccessible::Name && shell && shell->accessibleName().isEmpty())
        return shell->title();
    return QAccessibleWidget::text(t);
}

int ColumnHeaderAccessible::childCount() const
{
    const ColumnHeaderShell* shell = header();
    return shell ? static_cast<int>(shell->controls().size()) : 0;
}

QAccessibleInterface* ColumnHeaderAccessible::child(int index) const
{
    const ColumnHeaderShell* shell = header();
    const QList<Control> shown = shell ? shell->controls() : QList<Control>();
    if (index < 0 || index >= shown.size())
        return nullptr;
    // The index is turned into a kind before the lookup. If "Clear" goes away, the view toggle may
    // move from index 2 to 1 and still keep its interface.
    const Control::Kind kind = shown.at(index).kind;
    auto found = controls_.find(kind);
    if (found == controls_.end())
        found =
            controls_.emplace(kind, QAccessible::registerAccessibleInterface(new HeaderControlAccessible(header(), kind)))
                .first;
    return QAccessible::accessibleInterface(found->second);
}

int ColumnHeaderAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    // Comparing pointers works because child() returns the registered interface for a kind instead
    // of making a new one.
    for (int i = 0; i < childCount(); ++i)
        if (this->child(i) == child)
            return i;
    return -1;
}

QAccessibleInterface* ColumnHeaderAccessible::childAt(int x, int y) const
{
    for (int i = 0; i < childCount(); ++i)
        if (QAccessibleInterface* control = child(i); control->rect().contains(x, y))
            return control;
    return nullptr;
}
