/*
 * Serves a list of screens the test fills, with the primary one chosen by index.
 */
#include "support/FakeScreens.h"

FakeScreens::FakeScreens()
{
    Screens::setShared(this);
}

FakeScreens::~FakeScreens()
{
    Screens::setShared(nullptr);
}

std::optional<Screens::Screen> FakeScreens::primary() const
{
    // An empty list has no primary screen either, even with the default index 0.
    if (primaryIndex < 0 || primaryIndex >= list.size())
        return std::nullopt;
    return list.at(primaryIndex);
}

Screens::Screen& FakeScreens::add(const QString& name, QRect geometry, QRect available)
{
    list.append({Screens::keyFor(name, geometry), geometry, available.isEmpty() ? geometry : available, 1});
    // The reference points into list, so adding another screen may invalidate it.
    return list.last();
}
