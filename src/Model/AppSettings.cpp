/*
 * Keeps the user's preferences in memory and mirrors them to the persistent defaults. Construction
 * first decides whether the stored settings were lost, then loads the stored values straight into
 * the fields, without the setters' side effects. The preference setters here funnel into assign(),
 * which stores, writes, runs a side effect and signals, or into assignUnpersisted() for state that
 * lives only in memory. The edit functions change a collection in place, then write and signal
 * unconditionally. Side effects post notifications, drop caches or recompute the row height.
 * Services for the shared instance must be handed over before shared() first creates it.
 */
#include "Model/AppSettings.h"

#include "Model/ColorFormatOrder.h"
#include "Model/ExcludedURLPatterns.h"
#include "Model/NotificationNames.h"
#include "Model/RowMetrics.h"
#include "Model/SettingsReader.h"
#include "Model/SettingsSchema.h"
#include "Platform/Core/NotificationCenter.h"
#include "Platform/Core/UserDefaults.h"

#include <algorithm>

namespace {
// Not owned: whoever calls setShared() must keep the object alive while it is installed.
AppSettings* installedShared = nullptr;
// Copied into the shared instance when shared() creates it, so a later change here does not reach
// that instance.
AppSettings::Services sharedServices;
} // namespace

AppSettings::AppSettings(UserDefaults& defaults, Services services, QObject* parent)
    : QObject(parent)
    , defaults_(defaults)
    , services_(std::move(services))
    , codeTheme_(defaultCodeTheme())
{
    readPersistedSettings();
    showUpdateSuccessBanner_ = false;
    // Plain assignments, not setters: the debug setters would also write false to the defaults at
    // each start.
    debugShowTimestamps_ = false;
    debugShowCodeConfidenceLabels_ = false;
    // Read once, so that both flags start from the same answer whatever setLaunchAtLogin() does to
    // the registration in between. Enabled passes true and false, requiresApproval passes true
    // twice, and other statuses pass false twice.
    const LoginItem::Status status = loginItemStatus();
    setLaunchAtLogin(status == LoginItem::Status::enabled || status == LoginItem::Status::requiresApproval);
    setLaunchAtLoginNeedsApproval(status == LoginItem::Status::requiresApproval);
    // fontSize_ was loaded without the side effect of setFontSize(), so the row height has to be
    // derived from it here, after the read.
    updateRowMetrics();
}

AppSettings::~AppSettings()
{
    // The resume timer must not outlive the object it ends the pause of.
    cancelCaptureResumeTimer();
}

AppSettings& AppSettings::shared()
{
    // An installed object wins on every call, even once the lazy instance exists. References
    // handed out earlier keep pointing at the object they were taken from.
    if (installedShared)
        return *installedShared;
    // The backends (login item, input sources) are the shell's, handed
    // over through setSharedServices before the first use.
    static AppSettings* const instance = new AppSettings(UserDefaults::standard(), sharedServices);
    return *instance;
}

void AppSettings::setSharedServices(Services services)
{
    sharedServices = std::move(services);
}

void AppSettings::setShared(AppSettings* settings)
{
    // Neither deletes the object installed before nor touches the lazy instance, which shared()
    // returns again after nullptr.
    installedShared = settings;
}

void AppSettings::setHighlightLineCacheReset(std::function<void()> reset)
{
    // Replaces the earlier callback; an empty function is allowed, since setCodeTheme() tests it
    // before the call.
    resetHighlightLineCache_ = std::move(reset);
}

void AppSettings::readPersistedSettings()
{
    namespace Schema = SettingsSchema;
    const SettingsReader read(defaults_);
    // The history is asked only when the load did not already report a loss and lastSeenVersion is
    // missing. A first launch has no such key and an empty history, so it does not count as a
    // loss; the same missing key with items in the history does.
    lostItsSettingsFile_ = defaults_.loadOutcome() == UserDefaults::LoadOutcome::lost
        || (!defaults_.contains(Schema::lastSeenVersion.key) && services_.historyHoldsItems
            && services_.historyHoldsItems());
    // Must come before the limit and retention are read: it only writes to the defaults, and the
    // reads below bring those values into the fields.
    if (lostItsSettingsFile_)
        keepHistoryOfLostSettings();
    historyLimit_ = read.read(Schema::historyLimit);
    historyRetention_ = read.read(Schema::historyRetention);
    fontSize_ = read.read(Schema::fontSize);
    codeTheme_ = read.read(Schema::codeTheme);
    captureResumesAt_ = read.read(Schema::captureResumesAt);
    useLiquidGlass_ = read.read(Schema::useLiquidGlass);
    detectCode_ = read.read(Schema::detectCode);
    filterAdultContent_ = read.read(Schema::filterAdultContent);
    filterPasswords_ = read.read(Schema::filterPasswords);
    filterSecrets_ = read.read(Schema::filterSecrets);
    clearSecretsFromClipboard_ = read.read(Schema::clearSecretsFromClipboard);
    removeTrackingParameters_ = read.read(Schema::removeTrackingParameters);
    excludedURLPatterns_ = read.read(Schema::excludedURLPatterns);
    excludedAppBundleIDs_ = read.read(Schema::excludedAppBundleIDs);
    codeFontFamily_ = read.read(Schema::codeFontFamily);
    hasExplainedPasteAccess_ = read.read(Schema::hasExplainedPasteAccess);
    // Can write as well as read, and may consult services_, which the constructor has already
    // initialised by then.
    activationMode_ = readActivationMode();
    doubleTapModifier_ = read.read(Schema::doubleTapModifier);
    filesViewMode_ = read.read(Schema::filesViewMode);
    mediaViewMode_ = read.read(Schema::mediaViewMode);
    colorsViewMode_ = read.read(Schema::colorsViewMode);
    colorFormatOrder_ = read.read(Schema::colorFormatOrder);
    disabledColorFormats_ = read.read(Schema::disabledColorFormats);
    lastSeenVersion_ = read.read(Schema::lastSeenVersion);
    updatePending_ = read.read(Schema::updatePending);
    openPanelAfterUpdate_ = read.read(Schema::openPanelAfterUpdate);
}

void AppSettings::keepHistoryOfLostSettings()
{
    // Defaults that stand in for lost settings must not prune a history the
    // lost limit and retention allowed: keep as many items as the largest
    // limit, for ever, until the user chooses (stored, so that the next
    // start keeps as many too).
    namespace Schema = SettingsSchema;
    // Only a missing key is filled in, so a value that survived, or that the user has chosen
    // since, is left alone on this and later starts.
    if (!defaults_.contains(Schema::historyLimit.key))
        write(Schema::historyLimit, Schema::historyLimit.maximum);
    if (!defaults_.contains(Schema::historyRetention.key))
        write(Schema::historyRetention, HistoryRetention::never);
}

AppSettings::ActivationMode AppSettings::readActivationMode()
{
    if (const auto mode = SettingsReader(defaults_).storedChoice(SettingsSchema::activationMode))
        return *mode;
    // The one repair the reads make: the chosen mode is stored at once, so
    // it stays the same when the keyboard set-up changes later.
    const ActivationMode chosen = defaultActivationMode();
    // write() instead of setActivationMode(), so choosing a default during construction posts no
    // activationModeChanged notification. The caller puts the returned mode into the field.
    write(SettingsSchema::activationMode, chosen);
    return chosen;
}

template <typename Setting, typename T> void AppSettings::write(const Setting& setting, const T& value)
{
    // The schema supplies both the key and the conversion to the stored form, so reads and writes
    // of a setting share one description.
    defaults_.setValue(setting.key, SettingsSchema::stored(value));
}

template <typename T, typename Setting>
void AppSettings::assign(
    T& field, const T& value, const Setting& setting, Signal changed, const std::function<void()>& sideEffect)
{
    // A NaN never equals itself, so it always counts as a change.
    const bool different = !(field == value);
    // The comparison above has to precede this line, and the side effect has to follow it:
    // updateRowMetrics(), for one, reads fontSize_ and would otherwise compute the height of the
    // old size.
    field = value;
    write(setting, value);
    if (sideEffect)
        sideEffect();
    // Comes last, so a slot finds the side effect done, such as the row height recomputed or the
    // font cache emptied. Assigning 13 over 13 writes and runs the side effect but stops short of
    // this signal.
    if (different)
        emit(this->*changed)();
}

template <typename T> void AppSettings::assignUnpersisted(T& field, const T& value, Signal changed)
{
    // Same compare-then-store order as assign(), but with no write and no side effect, so an equal
    // value leaves no trace at all.
    const bool different = !(field == value);
    field = value;
    if (different)
        emit(this->*changed)();
}

void AppSettings::post(const QString& name)
{
    // Static, so the side-effect lambdas that capture nothing can call it. Listeners register with
    // the default centre and need no pointer to the settings object.
    NotificationCenter::defaultCenter().post(name);
}

void AppSettings::setHistoryLimit(qint64 value)
{
    const auto& setting = SettingsSchema::historyLimit;
    // Clamped before assign(), so the comparison, the field and the stored value all see the
    // bounded number. With the range 50 to 200, a request for 500 while the limit is 200 emits no
    // signal.
    assign(historyLimit_, std::clamp(value, setting.minimum, setting.maximum), setting, &AppSettings::historyLimitChanged);
}

void AppSettings::setHistoryRetention(HistoryRetention value)
{
    assign(historyRetention_, value, SettingsSchema::historyRetention, &AppSettings::historyRetentionChanged);
}

void AppSettings::setFontSize(double value)
{
    assign(fontSize_, value, SettingsSchema::fontSize, &AppSettings::fontSizeChanged, [this] { updateRowMetrics(); });
}

void AppSettings::setCodeTheme(const QString& value)
{
    // An unknown name leaves before assign(), so it neither writes, resets the cache nor posts.
    if (!codeThemeNames().contains(value))
        return;
    assign(codeTheme_, value, SettingsSchema::codeTheme, &AppSettings::codeThemeChanged, [this] {
        // The reset precedes the post, so a listener that highlights again on the notification
        // does not pick up lines cached for the old theme.
        if (resetHighlightLineCache_)
            resetHighlightLineCache_();
        post(NotificationName::codeThemeChanged);
    });
}

void AppSettings::setUseLiquidGlass(bool value)
{
    assign(useLiquidGlass_, value, SettingsSchema::useLiquidGlass, &AppSettings::useLiquidGlassChanged,
        [] { post(NotificationName::liquidGlassSettingChanged); });
}

void AppSettings::setDetectCode(bool value)
{
    assign(detectCode_, value, SettingsSchema::detectCode, &AppSettings::detectCodeChanged,
        [] { post(NotificationName::detectCodeSettingChanged); });
}

void AppSettings::setFilterAdultContent(bool value)
{
    assign(filterAdultContent_, value, SettingsSchema::filterAdultContent, &AppSettings::filterAdultContentChanged);
}

void AppSettings::setFilterPasswords(bool value)
{
    assign(filterPasswords_, value, SettingsSchema::filterPasswords, &AppSettings::filterPasswordsChanged);
}

void AppSettings::setFilterSecrets(bool value)
{
    assign(filterSecrets_, value, SettingsSchema::filterSecrets, &AppSettings::filterSecretsChanged);
}

void AppSettings::setClearSecretsFromClipboard(bool value)
{
    assign(clearSecretsFromClipboard_, value, SettingsSchema::clearSecretsFromClipboard,
        &AppSettings::clearSecretsFromClipboardChanged);
}

void AppSettings::setRemoveTrackingParameters(bool value)
{
    assign(removeTrackingParameters_, value, SettingsSchema::removeTrackingParameters,
        &AppSettings::removeTrackingParametersChanged);
}

void AppSettings::setExcludedURLPatterns(const QString& value)
{
    assign(excludedURLPatterns_, value, SettingsSchema::excludedURLPatterns, &AppSettings::excludedURLPatternsChanged);
}

void AppSettings::setExcludedAppBundleIDs(const QStringList& value)
{
    assign(excludedAppBundleIDs_, value, SettingsSchema::excludedAppBundleIDs, &AppSettings::excludedAppBundleIDsChanged);
}

void AppSettings::editExcludedAppBundleIDs(const std::function<void(QStringList&)>& edit)
{
    // Edits the live list, so no old value remains to compare with; the write and the signal
    // follow even if edit changed nothing. The function passed must not be empty, as calling an
    // empty std::function throws.
    edit(excludedAppBundleIDs_);
    write(SettingsSchema::excludedAppBundleIDs, excludedAppBundleIDs_);
    emit excludedAppBundleIDsChanged();
}

void AppSettings::setCodeFontFamily(const QString& value)
{
    // Cached fonts are kept per size, so without the clear a size already used would go on
    // returning the old family.
    assign(codeFontFamily_, value, SettingsSchema::codeFontFamily, &AppSettings::codeFontFamilyChanged,
        [this] { codeFontCache_.clear(); });
}

void AppSettings::setHasExplainedPasteAccess(bool value)
{
    assign(hasExplainedPasteAccess_, value, SettingsSchema::hasExplainedPasteAccess,
        &AppSettings::hasExplainedPasteAccessChanged);
}

void AppSettings::setActivationMode(ActivationMode value)
{
    assign(activationMode_, value, SettingsSchema::activationMode, &AppSettings::activationModeChanged,
        [] { post(NotificationName::activationModeChanged); });
}

void AppSettings::setDoubleTapModifier(DoubleTapModifier value)
{
    // Shares its notification with setActivationMode(), so one listener covers both parts of how
    // the panel is summoned. Only the Qt signals tell the two apart.
    assign(doubleTapModifier_, value, SettingsSchema::doubleTapModifier, &AppSettings::doubleTapModifierChanged,
        [] { post(NotificationName::activationModeChanged); });
}

void AppSettings::setFilesViewMode(ColumnViewMode value)
{
    assign(filesViewMode_, value, SettingsSchema::filesViewMode, &AppSettings::filesViewModeChanged);
}

void AppSettings::setMediaViewMode(ColumnViewMode value)
{
    assign(mediaViewMode_, value, SettingsSchema::mediaViewMode, &AppSettings::mediaViewModeChanged);
}

void AppSettings::setColorsViewMode(ColumnViewMode value)
{
    assign(colorsViewMode_, value, SettingsSchema::colorsViewMode, &AppSettings::colorsViewModeChanged);
}

void AppSettings::setColorFormatOrder(const QStringList& value)
{
    assign(colorFormatOrder_, value, SettingsSchema::colorFormatOrder, &AppSettings::colorFormatOrderChanged);
}

void AppSettings::editColorFormatOrder(const std::function<void(QStringList&)>& edit)
{
    edit(colorFormatOrder_);
    write(SettingsSchema::colorFormatOrder, colorFormatOrder_);
    emit colorFormatOrderChanged();
}

void AppSettings::setDisabledColorFormats(const QSet<QString>& value)
{
    assign(disabledColorFormats_, value, SettingsSchema::disabledColorFormats, &AppSettings::disabledColorFormatsChanged);
}

void AppSettings::editDisabledColorFormats(const std::function<void(QSet<QString>&)>& edit)
{
    edit(disabledColorFormats_);
    write(SettingsSchema::disabledColorFormats, disabledColorFormats_);
    emit disabledColorFormatsChanged();
}

void AppSettings::setLastSeenVersion(const QString& value)
{
    // The stored key doubles as proof of an earlier start: if it is missing while the history
    // holds items, readPersistedSettings() takes the settings for lost.
    assign(lastSeenVersion_, value, SettingsSchema::lastSeenVersion, &AppSettings::lastSeenVersionChanged);
}

void AppSettings::setUpdatePending(bool value)
{
    assign(updatePending_, value, SettingsSchema::updatePending, &AppSettings::updatePendingChanged);
}

void AppSettings::setOpenPanelAfterUpdate(bool value)
{
    assign(openPanelAfterUpdate_, value, SettingsSchema::openPanelAfterUpdate, &AppSettings::openPanelAfterUpdateChanged);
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
    assign(debugShowTimestamps_, value, SettingsSchema::debugShowTimestamps, &AppSettings::debugShowTimestampsChanged);
}

void AppSettings::setDebugShowCodeConfidenceLabels(bool value)
{
    assign(debugShowCodeConfidenceLabels_, value, SettingsSchema::debugShowCodeConfidenceLabels,
        &AppSettings::debugShowCodeConfidenceLabelsChanged);
}

void AppSettings::setMinRowContentHeight(double value)
{
    assignUnpersisted(minRowContentHeight_, value, &AppSettings::minRowContentHeightChanged);
}

void AppSettings::updateRowMetrics()
{
    // Goes through assignUnpersisted(), so two font sizes that give the same row height cause no
    // height signal.
    setMinRowContentHeight(RowMetrics::minRowContentHeight(fontSize_));
}

bool AppSettings::adjustFontSize(double delta)
{
    // With the range 10 to 16, 15.5 plus 1 becomes 16 and returns true; a further step clamps to
    // 16 again and returns false, with nothing written or signalled. The exact comparison works
    // because the clamp returns the bound itself.
    const double next = std::clamp(fontSize_ + delta, SettingsSchema::fontSize.minimum, SettingsSchema::fontSize.maximum);
    if (next == fontSize_)
        return false;
    setFontSize(next);
    return true;
}

QFont AppSettings::codeFont(double size)
{
    // Not const, because a lookup may add to the cache.
    return codeFontCache_.font(codeFontFamily_, size);
}

QStringList AppSettings::excludedURLPatternList() const
{
    return ExcludedURLPatterns::list(excludedURLPatterns_);
}

bool AppSettings::matchesExcludedURLPattern(const QString& text, const QStringList& patterns)
{
    // Takes the patterns already split, so one excludedURLPatternList() result can serve many
    // texts.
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
        // QSet::remove() reports whether the name was there, so one call both tests and enables.
        // With "rgb" disabled, toggling "rgb" empties the set, while toggling "hex" leaves both
        // disabled.
        if (!disabled.remove(format))
            disabled.insert(format);
    });
}

void AppSettings::moveColorFormats(const QList<int>& fromOffsets, int toOffset)
{
    // Offsets count in the completed order, not in the raw stored list, which may lack names or
    // hold unknown ones. Moving offset 0 to 2 in "hex", "rgb", and so on puts "hex" just after
    // "rgb", and the whole completed order is stored.
    setColorFormatOrder(ColorFormatOrder::moved(orderedColorFormats(), fromOffsets, toOffset));
}
