#include "Model/AppSettings.h"

#include "Model/ColorFormatOrder.h"
#include "Model/ExcludedURLPatterns.h"
#include "Model/NotificationNames.h"
#include "Model/RowMetrics.h"
#include "Model/SettingsReader.h"
#include "Platform/Core/NotificationCenter.h"
#include "Platform/Core/UserDefaults.h"
#include "Platform/Desktop/X11/X11InputSources.h"
#include "Platform/Desktop/Linux/XdgAutostartLoginItem.h"

#include <QJsonArray>

#include <algorithm>

namespace {
AppSettings* installedShared = nullptr;
AppSettings::Services sharedServices;

// A typed-in text size outside this range would make the rows unusable.
constexpr double minimumFontSize = 10;
constexpr double maximumFontSize = 16;

QJsonArray jsonArray(const QStringList& texts)
{
    return QJsonArray::fromStringList(texts);
}

QJsonArray jsonArray(const QSet<QString>& texts)
{
    QJsonArray array;
    for (const QString& text : texts)
        array.append(text);
    return array;
}
} // namespace

AppSettings::AppSettings(UserDefaults& defaults, Services services, QObject* parent)
    : QObject(parent), defaults_(defaults), services_(std::move(services)), codeTheme_(defaultCodeTheme())
{
    readPersistedSettings();
    showUpdateSuccessBanner_ = false;
    debugShowTimestamps_ = false;
    debugShowCodeConfidenceLabels_ = false;
    const LoginItem::Status status = loginItemStatus();
    setLaunchAtLogin(status == LoginItem::Status::enabled || status == LoginItem::Status::requiresApproval);
    setLaunchAtLoginNeedsApproval(status == LoginItem::Status::requiresApproval);
    updateRowMetrics();
}

AppSettings::~AppSettings()
{
    // The resume timer must not outlive the object it ends the pause of.
    cancelCaptureResumeTimer();
}

AppSettings& AppSettings::shared()
{
    if (installedShared)
        return *installedShared;
    static XdgAutostartLoginItem loginItem;
    static X11InputSources inputSources;
    static AppSettings* const instance = [] {
        Services services = sharedServices;
        if (!services.loginItem)
            services.loginItem = &loginItem;
        if (!services.inputSources)
            services.inputSources = &inputSources;
        return new AppSettings(UserDefaults::standard(), std::move(services));
    }();
    return *instance;
}

void AppSettings::setSharedServices(Services services)
{
    sharedServices = std::move(services);
}

void AppSettings::setShared(AppSettings* settings)
{
    installedShared = settings;
}

void AppSettings::setHighlightLineCacheReset(std::function<void()> reset)
{
    resetHighlightLineCache_ = std::move(reset);
}

void AppSettings::readPersistedSettings()
{
    const SettingsReader read(defaults_);
    // Fixes of hand-edited files: a limit below 1 would prune everything,
    // and a text size outside 10...16 breaks the row layout.
    historyLimit_ = std::max<qint64>(1, read.integer(QStringLiteral("historyLimit")).value_or(50));
    const auto retention = read.integer(QStringLiteral("historyRetention"));
    historyRetention_ = retention ? historyRetentionFromRawValue(*retention).value_or(HistoryRetention::eightHours)
                                  : HistoryRetention::eightHours;
    fontSize_ = std::clamp(read.floating(QStringLiteral("fontSize")).value_or(13), minimumFontSize, maximumFontSize);
    const auto theme = read.text(QStringLiteral("codeTheme"));
    codeTheme_ = theme && codeThemeNames().contains(*theme) ? *theme : defaultCodeTheme();
    if (const auto seconds = read.floating(QStringLiteral("captureResumesAt")))
        captureResumesAt_ = referenceDate().addMSecs(qRound64(*seconds * 1000));
    useLiquidGlass_ = read.boolean(QStringLiteral("useLiquidGlass")).value_or(true);
    detectCode_ = read.boolean(QStringLiteral("detectCode")).value_or(true);
    filterAdultContent_ = read.boolean(QStringLiteral("filterAdultContent")).value_or(true);
    filterPasswords_ = read.boolean(QStringLiteral("filterPasswords")).value_or(true);
    filterSecrets_ = read.boolean(QStringLiteral("filterSecrets")).value_or(true);
    clearSecretsFromClipboard_ = read.boolean(QStringLiteral("clearSecretsFromClipboard")).value_or(true);
    removeTrackingParameters_ = read.boolean(QStringLiteral("removeTrackingParameters")).value_or(false);
    excludedURLPatterns_ = read.text(QStringLiteral("excludedURLPatterns")).value_or(QString());
    excludedAppBundleIDs_ = read.textArray(QStringLiteral("excludedAppBundleIDs")).value_or(QStringList());
    codeFontFamily_ = read.text(QStringLiteral("codeFontFamily")).value_or(QString());
    hasExplainedPasteAccess_ = read.boolean(QStringLiteral("hasExplainedPasteAccess")).value_or(false);
    activationMode_ = readActivationMode();
    const auto modifier = read.text(QStringLiteral("doubleTapModifier"));
    doubleTapModifier_ =
        doubleTapModifierFromRawValue(modifier.value_or(QString())).value_or(DoubleTapModifier::option);
    const auto viewMode = [&read](const QString& key) {
        return read.text(key) == QStringLiteral("grid") ? ColumnViewMode::grid : ColumnViewMode::list;
    };
    filesViewMode_ = viewMode(QStringLiteral("filesViewMode"));
    mediaViewMode_ = viewMode(QStringLiteral("mediaViewMode"));
    colorsViewMode_ = viewMode(QStringLiteral("colorsViewMode"));
    colorFormatOrder_ = read.textArray(QStringLiteral("colorFormatOrder")).value_or(colorFormatNames());
    const QStringList disabled = read.textArray(QStringLiteral("disabledColorFormats")).value_or(QStringList());
    disabledColorFormats_ = QSet<QString>(disabled.begin(), disabled.end());
    lastSeenVersion_ = read.text(QStringLiteral("lastSeenVersion")).value_or(QString());
    updatePending_ = read.boolean(QStringLiteral("updatePending")).value_or(false);
    openPanelAfterUpdate_ = read.boolean(QStringLiteral("openPanelAfterUpdate")).value_or(false);
}

AppSettings::ActivationMode AppSettings::readActivationMode()
{
    const auto stored = SettingsReader(defaults_).text(QStringLiteral("activationMode"));
    if (const auto mode = activationModeFromRawValue(stored.value_or(QString())))
        return *mode;
    // The one repair the reads make: the chosen mode is stored at once, so
    // it stays the same when the keyboard set-up changes later.
    const ActivationMode chosen = defaultActivationMode();
    defaults_.setValue(QStringLiteral("activationMode"), rawValue(chosen));
    return chosen;
}

template <typename T>
void AppSettings::assign(T& field, const T& value, const QString& key, const QJsonValue& stored, Signal changed,
    const std::function<void()>& sideEffect)
{
    // A NaN never equals itself, so it always counts as a change.
    const bool different = !(field == value);
    field = value;
    defaults_.setValue(key, stored);
    if (sideEffect)
        sideEffect();
    if (different)
        emit(this->*changed)();
}

template <typename T>
void AppSettings::assignUnpersisted(T& field, const T& value, Signal changed)
{
    const bool different = !(field == value);
    field = value;
    if (different)
        emit(this->*changed)();
}

void AppSettings::post(const QString& name)
{
    NotificationCenter::defaultCenter().post(name);
}

void AppSettings::setHistoryLimit(qint64 value)
{
    assign(historyLimit_, value, QStringLiteral("historyLimit"), value, &AppSettings::historyLimitChanged);
}

void AppSettings::setHistoryRetention(HistoryRetention value)
{
    assign(historyRetention_, value, QStringLiteral("historyRetention"), rawValue(value),
        &AppSettings::historyRetentionChanged);
}

void AppSettings::setFontSize(double value)
{
    assign(fontSize_, value, QStringLiteral("fontSize"), value, &AppSettings::fontSizeChanged,
        [this] { updateRowMetrics(); });
}

void AppSettings::setCodeTheme(const QString& value)
{
    if (!codeThemeNames().contains(value))
        return;
    assign(codeTheme_, value, QStringLiteral("codeTheme"), value, &AppSettings::codeThemeChanged, [this] {
        if (resetHighlightLineCache_)
            resetHighlightLineCache_();
        post(NotificationName::codeThemeChanged);
    });
}

void AppSettings::setUseLiquidGlass(bool value)
{
    assign(useLiquidGlass_, value, QStringLiteral("useLiquidGlass"), value, &AppSettings::useLiquidGlassChanged,
        [] { post(NotificationName::liquidGlassSettingChanged); });
}

void AppSettings::setDetectCode(bool value)
{
    assign(detectCode_, value, QStringLiteral("detectCode"), value, &AppSettings::detectCodeChanged,
        [] { post(NotificationName::detectCodeSettingChanged); });
}

void AppSettings::setFilterAdultContent(bool value)
{
    assign(filterAdultContent_, value, QStringLiteral("filterAdultContent"), value,
        &AppSettings::filterAdultContentChanged);
}

void AppSettings::setFilterPasswords(bool value)
{
    assign(filterPasswords_, value, QStringLiteral("filterPasswords"), value, &AppSettings::filterPasswordsChanged);
}

void AppSettings::setFilterSecrets(bool value)
{
    assign(filterSecrets_, value, QStringLiteral("filterSecrets"), value, &AppSettings::filterSecretsChanged);
}

void AppSettings::setClearSecretsFromClipboard(bool value)
{
    assign(clearSecretsFromClipboard_, value, QStringLiteral("clearSecretsFromClipboard"), value,
        &AppSettings::clearSecretsFromClipboardChanged);
}

void AppSettings::setRemoveTrackingParameters(bool value)
{
    assign(removeTrackingParameters_, value, QStringLiteral("removeTrackingParameters"), value,
        &AppSettings::removeTrackingParametersChanged);
}

void AppSettings::setExcludedURLPatterns(const QString& value)
{
    assign(excludedURLPatterns_, value, QStringLiteral("excludedURLPatterns"), value,
        &AppSettings::excludedURLPatternsChanged);
}

void AppSettings::setExcludedAppBundleIDs(const QStringList& value)
{
    assign(excludedAppBundleIDs_, value, QStringLiteral("excludedAppBundleIDs"), jsonArray(value),
        &AppSettings::excludedAppBundleIDsChanged);
}

void AppSettings::editExcludedAppBundleIDs(const std::function<void(QStringList&)>& edit)
{
    edit(excludedAppBundleIDs_);
    defaults_.setValue(QStringLiteral("excludedAppBundleIDs"), jsonArray(excludedAppBundleIDs_));
    emit excludedAppBundleIDsChanged();
}

void AppSettings::setCodeFontFamily(const QString& value)
{
    assign(codeFontFamily_, value, QStringLiteral("codeFontFamily"), value, &AppSettings::codeFontFamilyChanged,
        [this] { codeFontCache_.clear(); });
}

void AppSettings::setHasExplainedPasteAccess(bool value)
{
    assign(hasExplainedPasteAccess_, value, QStringLiteral("hasExplainedPasteAccess"), value,
        &AppSettings::hasExplainedPasteAccessChanged);
}

void AppSettings::setActivationMode(ActivationMode value)
{
    assign(activationMode_, value, QStringLiteral("activationMode"), rawValue(value),
        &AppSettings::activationModeChanged, [] { post(NotificationName::activationModeChanged); });
}

void AppSettings::setDoubleTapModifier(DoubleTapModifier value)
{
    assign(doubleTapModifier_, value, QStringLiteral("doubleTapModifier"), rawValue(value),
        &AppSettings::doubleTapModifierChanged, [] { post(NotificationName::activationModeChanged); });
}

void AppSettings::setFilesViewMode(ColumnViewMode value)
{
    assign(filesViewMode_, value, QStringLiteral("filesViewMode"), rawValue(value), &AppSettings::filesViewModeChanged);
}

void AppSettings::setMediaViewMode(ColumnViewMode value)
{
    assign(mediaViewMode_, value, QStringLiteral("mediaViewMode"), rawValue(value), &AppSettings::mediaViewModeChanged);
}

void AppSettings::setColorsViewMode(ColumnViewMode value)
{
    assign(colorsViewMode_, value, QStringLiteral("colorsViewMode"), rawValue(value),
        &AppSettings::colorsViewModeChanged);
}

void AppSettings::setColorFormatOrder(const QStringList& value)
{
    assign(colorFormatOrder_, value, QStringLiteral("colorFormatOrder"), jsonArray(value),
        &AppSettings::colorFormatOrderChanged);
}

void AppSettings::editColorFormatOrder(const std::function<void(QStringList&)>& edit)
{
    edit(colorFormatOrder_);
    defaults_.setValue(QStringLiteral("colorFormatOrder"), jsonArray(colorFormatOrder_));
    emit colorFormatOrderChanged();
}

void AppSettings::setDisabledColorFormats(const QSet<QString>& value)
{
    assign(disabledColorFormats_, value, QStringLiteral("disabledColorFormats"), jsonArray(value),
        &AppSettings::disabledColorFormatsChanged);
}

void AppSettings::editDisabledColorFormats(const std::function<void(QSet<QString>&)>& edit)
{
    edit(disabledColorFormats_);
    defaults_.setValue(QStringLiteral("disabledColorFormats"), jsonArray(disabledColorFormats_));
    emit disabledColorFormatsChanged();
}

void AppSettings::setLastSeenVersion(const QString& value)
{
    assign(lastSeenVersion_, value, QStringLiteral("lastSeenVersion"), value, &AppSettings::lastSeenVersionChanged);
}

void AppSettings::setUpdatePending(bool value)
{
    assign(updatePending_, value, QStringLiteral("updatePending"), value, &AppSettings::updatePendingChanged);
}

void AppSettings::setOpenPanelAfterUpdate(bool value)
{
    assign(openPanelAfterUpdate_, value, QStringLiteral("openPanelAfterUpdate"), value,
        &AppSettings::openPanelAfterUpdateChanged);
}

void AppSettings::setShowUpdateSuccessBanner(bool value)
{
    assignUnpersisted(showUpdateSuccessBanner_, value, &AppSettings::showUpdateSuccessBannerChanged);
}

void AppSettings::setIsUpdateReady(bool value)
{
    assignUnpersisted(isUpdateReady_, value, &AppSettings::isUpdateReadyChanged);
}

void AppSettings::setDebugShowTimestamps(bool value)
{
    assign(debugShowTimestamps_, value, QStringLiteral("debugShowTimestamps"), value,
        &AppSettings::debugShowTimestampsChanged);
}

void AppSettings::setDebugShowCodeConfidenceLabels(bool value)
{
    assign(debugShowCodeConfidenceLabels_, value, QStringLiteral("debugShowCodeConfidenceLabels"), value,
        &AppSettings::debugShowCodeConfidenceLabelsChanged);
}

void AppSettings::setMinRowContentHeight(double value)
{
    assignUnpersisted(minRowContentHeight_, value, &AppSettings::minRowContentHeightChanged);
}

void AppSettings::updateRowMetrics()
{
    setMinRowContentHeight(RowMetrics::minRowContentHeight(fontSize_));
}

bool AppSettings::adjustFontSize(double delta)
{
    const double next = std::clamp(fontSize_ + delta, minimumFontSize, maximumFontSize);
    if (next == fontSize_)
        return false;
    setFontSize(next);
    return true;
}

QFont AppSettings::codeFont(double size)
{
    return codeFontCache_.font(codeFontFamily_, size);
}

QStringList AppSettings::excludedURLPatternList() const
{
    return ExcludedURLPatterns::list(excludedURLPatterns_);
}

bool AppSettings::matchesExcludedURLPattern(const QString& text, const QStringList& patterns)
{
    return ExcludedURLPatterns::matches(text, patterns);
}

QStringList AppSettings::orderedColorFormats() const
{
    return ColorFormatOrder::ordered(colorFormatOrder_, colorFormatNames());
}

void AppSettings::toggleColorFormat(const QString& format)
{
    if (!colorFormatNames().contains(format))
        return;
    editDisabledColorFormats([&format](QSet<QString>& disabled) {
        if (!disabled.remove(format))
            disabled.insert(format);
    });
}

void AppSettings::moveColorFormats(const QList<int>& fromOffsets, int toOffset)
{
    setColorFormatOrder(ColorFormatOrder::moved(orderedColorFormats(), fromOffsets, toOffset));
}
