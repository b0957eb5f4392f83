// Launch at login, mirrored from the login item, and the first choice of
// how the panel is summoned.
#include "Model/AppSettings.h"

#include "Platform/Desktop/InputSources.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/UserDefaults.h"

#include <QKeySequence>

namespace {
bool isRegistered(LoginItem::Status status)
{
    return status == LoginItem::Status::enabled || status == LoginItem::Status::requiresApproval;
}
} // namespace

LoginItem::Status AppSettings::loginItemStatus() const
{
    return services_.loginItem ? services_.loginItem->status() : LoginItem::Status::notFound;
}

void AppSettings::setLaunchAtLogin(bool value)
{
    const bool different = launchAtLogin_ != value;
    launchAtLogin_ = value;
    if (different)
        emit launchAtLoginChanged();
    applyLaunchAtLogin();
}

void AppSettings::setLaunchAtLoginNeedsApproval(bool value)
{
    if (launchAtLoginNeedsApproval_ == value)
        return;
    launchAtLoginNeedsApproval_ = value;
    emit launchAtLoginNeedsApprovalChanged();
}

void AppSettings::applyLaunchAtLogin()
{
    LoginItem::Status status = loginItemStatus();
    setLaunchAtLoginNeedsApproval(status == LoginItem::Status::requiresApproval);
    if (isRegistered(status) == launchAtLogin_)
        return;
    QString error = QStringLiteral("no login item is available");
    bool done = false;
    if (services_.loginItem)
        done = launchAtLogin_ ? services_.loginItem->registerItem(&error) : services_.loginItem->unregisterItem(&error);
    if (!done) {
        const QString action = launchAtLogin_ ? QStringLiteral("enable") : QStringLiteral("disable");
        Log::warning(QStringLiteral("Failed to ") + action + QStringLiteral(" launch at login: ") + error);
    }
    status = loginItemStatus();
    setLaunchAtLoginNeedsApproval(status == LoginItem::Status::requiresApproval);
    // Through the setter: its own apply step then finds nothing to do.
    setLaunchAtLogin(isRegistered(status));
}

void AppSettings::refreshLaunchAtLoginStatus()
{
    const LoginItem::Status status = loginItemStatus();
    setLaunchAtLoginNeedsApproval(status == LoginItem::Status::requiresApproval);
    if (launchAtLogin_ != isRegistered(status))
        setLaunchAtLogin(isRegistered(status));
}

std::optional<QKeyCombination> AppSettings::currentPanelShortcut() const
{
    if (services_.panelShortcut.current)
        return services_.panelShortcut.current();
    // Until the shortcut library answers for itself: nothing stored means
    // its default is in force, a stored portable key text is read as such.
    const auto stored = defaults_.value(QStringLiteral("togglePanel"));
    if (!stored)
        return services_.panelShortcut.defaultShortcut;
    const QKeySequence sequence = QKeySequence::fromString(stored->toString(), QKeySequence::PortableText);
    if (sequence.count() != 1)
        return std::nullopt;
    return sequence[0];
}

AppSettings::ActivationMode AppSettings::defaultActivationMode() const
{
    const QKeyCombination panelDefault = services_.panelShortcut.defaultShortcut;
    const auto current = currentPanelShortcut();
    if (!current || *current != panelDefault)
        return ActivationMode::shortcut;
    const InputSources* sources = services_.inputSources;
    const auto layouts = sources ? sources->keyboardLayoutCount() : std::nullopt;
    if (!layouts || *layouts < 2)
        return ActivationMode::shortcut;
    // A key combination that cannot be examined counts as taken: the
    // double tap then avoids a clash the system may have.
    const auto taken = sources->isKeyCombinationTaken(panelDefault);
    return !taken || *taken ? ActivationMode::doubleTap : ActivationMode::shortcut;
}
