/*
 * Keeps one optional time in a function-local static, which starts absent and is shared by all
 * callers.
 */
#include "Panel/State/LastPanelHiddenAt.h"

namespace LastPanelHiddenAt {

namespace {
std::optional<QDateTime>& stored()
{
    static std::optional<QDateTime> at;
    return at;
}
} // namespace

std::optional<QDateTime> value()
{
    return stored();
}

void set(const QDateTime& at)
{
    stored() = at;
}

void reset()
{
    stored().reset();
}

} // namespace LastPanelHiddenAt
