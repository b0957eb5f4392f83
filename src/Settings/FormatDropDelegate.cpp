#include "Settings/FormatDropDelegate.h"

#include "Model/AppSettings.h"
#include "Settings/SettingsViewState.h"

FormatDropDelegate::FormatDropDelegate(QString target, AppSettings& settings, SettingsViewState& state)
    : target_(std::move(target))
    , settings_(settings)
    , state_(state)
{
}

std::optional<FormatDropDelegate::Move> FormatDropDelegate::moveFor(
    const QStringList& order, const std::optional<QString>& dragged, const QString& target)
{
    if (!dragged || *dragged == target)
        return std::nullopt;
    const int from = static_cast<int>(order.indexOf(*dragged));
    const int to = static_cast<int>(order.indexOf(target));
    if (from < 0 || to < 0)
        return std::nullopt;
    // Downwards the format lands just after the target, which after taking
    // the dragged entry out is the target's old place; upwards just before it.
    return Move{from, from < to ? to + 1 : to};
}

bool FormatDropDelegate::validateDrop() const
{
    return state_.draggedFormat().has_value();
}

void FormatDropDelegate::dropEntered()
{
    const auto move = moveFor(settings_.orderedColorFormats(), state_.draggedFormat(), target_);
    if (move)
        settings_.moveColorFormats({move->from}, move->to);
}

bool FormatDropDelegate::performDrop()
{
    state_.setDraggedFormat(std::nullopt);
    return true;
}
