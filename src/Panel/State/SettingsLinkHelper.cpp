/*
 * Turns a call to open the settings into a notification, which a SettingsOpener answers by running
 * one shared open action. A requested tab follows in a second, delayed notification.
 */
#include "Panel/State/SettingsLinkHelper.h"

#include "Model/NotificationNames.h"
#include "Platform/Core/Clock.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/NotificationCenter.h"

namespace {
std::function<void()>& openAction()
{
    // Made on first use and shared by all openers, so an action can be set before an opener
    // exists.
    static std::function<void()> action;
    return action;
}
} // namespace

SettingsOpener::SettingsOpener(QObject* parent)
    : QObject(parent)
{
    observer_ =
        NotificationCenter::defaultCenter().addObserver(NotificationName::openSettingsRequest, this, [](const QVariantMap&) {
            if (openAction())
                openAction()();
            else
                Log::standardOutput(QStringLiteral("SettingsOpener: this build has no settings window yet"));
        });
}

SettingsOpener::~SettingsOpener()
{
    NotificationCenter::defaultCenter().removeObserver(observer_);
}

void SettingsOpener::setOpenAction(std::function<void()> open)
{
    openAction() = std::move(open);
}

SettingsLinkHelper::SettingsLinkHelper(Clock& clock)
    : clock_(clock)
{
}

void SettingsLinkHelper::installOpener()
{
    if (!opener_)
        opener_ = std::make_unique<SettingsOpener>();
}

void SettingsLinkHelper::openSettings(std::optional<int> tab)
{
    // The opener must be observing before the post below, or it would miss this request.
    installOpener();
    // The settings window raises and activates itself when it opens; a tray
    // application has no other window to bring forward first.
    NotificationCenter::defaultCenter().post(NotificationName::openSettingsRequest);
    if (!tab)
        return;
    // Captures only the tab number, not this helper, so the timer does not depend on the helper's
    // lifetime.
    clock_.scheduleOnce(tabSelectionDelay, [index = *tab] {
        NotificationCenter::defaultCenter().post(NotificationName::settingsSelectTab, {{NotificationKey::tab, index}});
    });
}
