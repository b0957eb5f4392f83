/*
 * Turns the result of an update check into the title and text shown to the user, with a release
 * link only when a newer version is available.
 */
#include "App/UpdateOutcomeMessage.h"

UpdateOutcomeMessage UpdateOutcomeMessage::make(const SoftwareUpdater::CheckOutcome& outcome)
{
    using Kind = SoftwareUpdater::CheckOutcome::Kind;
    switch (outcome.kind) {
    case Kind::notConfigured:
        return {QStringLiteral("Updates are not set up"), SoftwareUpdater::notConfiguredText, {}};
    case Kind::upToDate:
        return {QStringLiteral("Stovary is up to date"), QStringLiteral("No newer version than this one is available."), {}};
    case Kind::updateAvailable:
        return {QStringLiteral("A new version of Stovary is available"),
            QStringLiteral("Stovary %1 is available. Stovary does not install it by itself: get it through your "
                           "package manager or from the release page.")
                .arg(outcome.version),
            outcome.link};
    // Falls out to the return after the switch, which also covers a kind outside the listed cases,
    // so a message always comes back.
    case Kind::failed:
        break;
    }
    return {QStringLiteral("Could not check for updates"),
        QStringLiteral("The update feed could not be read. Try again later."), {}};
}
