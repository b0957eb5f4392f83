/*
 * Maps the two update flags to at most one banner, and a banner type to its text, symbol and
 * closing rule, without keeping any state.
 */
#include "Panel/Views/BannerType.h"

QString bannerMessage(BannerType type)
{
    switch (type) {
    case BannerType::updateSuccess:
        return QStringLiteral("Successfully updated to the latest version");
    case BannerType::updateReady:
        break;
    }
    return QStringLiteral("A new version of Stovary is ready");
}

QString bannerSymbol(BannerType type)
{
    return type == BannerType::updateSuccess ? QStringLiteral("sparkles") : QStringLiteral("arrow.down.circle.fill");
}

bool isBannerClosable(BannerType type)
{
    return type == BannerType::updateSuccess;
}

BannerChoice bannerFor(bool isUpdateReady, bool showUpdateSuccessBanner)
{
    // A waiting update wins when both flags are set; the success banner then shows only once that
    // flag is cleared.
    if (isUpdateReady)
        return BannerChoice::updateReady;
    return showUpdateSuccessBanner ? BannerChoice::updateSuccess : BannerChoice::none;
}

QString manualUpdateHint()
{
    return QStringLiteral("Install the new version with your package manager, then restart Stovary.");
}
