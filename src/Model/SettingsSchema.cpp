/*
 * Supplies the list of settings read back at start and the JSON form in which values are saved.
 * The list takes its keys and defaults from the declarations in the header, so a changed default
 * reaches it by itself, but a new setting has to be added by hand.
 */
#include "Model/SettingsSchema.h"

#include <QJsonArray>

namespace SettingsSchema {

const std::vector<Declared>& readAtStart()
{
    // Only historyLimit sets wrongTyped, as its unusable value of 200 differs from its default of
    // 50; the others leave it to repeat their fallback. Enums and sets go through
    // QVariant::fromValue because QVariant has no constructor for them.
    static const std::vector<Declared> declared{
        {.key = historyLimit.key, .fallback = historyLimit.fallback, .wrongTyped = historyLimit.unusable},
        {historyRetention.key, QVariant::fromValue(historyRetention.fallback)},
        {fontSize.key, fontSize.fallback},
        {codeTheme.key, codeTheme.fallback},
        {useLiquidGlass.key, useLiquidGlass.fallback},
        {detectCode.key, detectCode.fallback},
        {filterAdultContent.key, filterAdultContent.fallback},
        {filterPasswords.key, filterPasswords.fallback},
        {filterSecrets.key, filterSecrets.fallback},
        {clearSecretsFromClipboard.key, clearSecretsFromClipboard.fallback},
        {removeTrackingParameters.key, removeTrackingParameters.fallback},
        {excludedURLPatterns.key, excludedURLPatterns.fallback},
        {excludedAppBundleIDs.key, excludedAppBundleIDs.fallback},
        {codeFontFamily.key, codeFontFamily.fallback},
        {hasExplainedPasteAccess.key, hasExplainedPasteAccess.fallback},
        {doubleTapModifier.key, QVariant::fromValue(doubleTapModifier.fallback)},
        {filesViewMode.key, QVariant::fromValue(filesViewMode.fallback)},
        {mediaViewMode.key, QVariant::fromValue(mediaViewMode.fallback)},
        {colorsViewMode.key, QVariant::fromValue(colorsViewMode.fallback)},
        {colorFormatOrder.key, colorFormatOrder.fallback},
        {disabledColorFormats.key, QVariant::fromValue(disabledColorFormats.fallback)},
        {lastSeenVersion.key, lastSeenVersion.fallback},
        {updatePending.key, updatePending.fallback},
        {openPanelAfterUpdate.key, openPanelAfterUpdate.fallback},
    };
    return declared;
}

QJsonValue stored(bool value)
{
    return value;
}

QJsonValue stored(qint64 value)
{
    return value;
}

QJsonValue stored(double value)
{
    return value;
}

QJsonValue stored(const QString& value)
{
    return value;
}

QJsonValue stored(const QStringList& value)
{
    return QJsonArray::fromStringList(value);
}

QJsonValue stored(const QSet<QString>& value)
{
    QJsonArray array;
    // A QSet has no fixed order, so equal sets may be stored with their members in different
    // orders. Reading builds a set again, which makes the order irrelevant.
    for (const QString& text : value)
        array.append(text);
    return array;
}

} // namespace SettingsSchema
