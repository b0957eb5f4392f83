#pragma once

#include "Model/CodeFontCache.h"
#include "Platform/Core/Clock.h"
#include "Platform/Desktop/LoginItem.h"

#include <QDateTime>
#include <QFont>
#include <QJsonValue>
#include <QKeyCombination>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <chrono>
#include <functional>
#include <optional>

class InputSources;
class UserDefaults;

// Every user preference plus a little application-wide state (capture
// pause, update flags, login item, row metrics). Main thread only.
//
// The persisted settings are read once at construction from the user
// defaults, each under a key named like its property, falling back to a
// fixed default when the key is missing or holds a value of the wrong type.
// Every assignment writes the value back and runs the setting's side effect,
// even when the value is unchanged; the <property>Changed signal is emitted
// only when the value really changed. An in-place edit of a collection
// setting (edit... below) always counts as a change.
class AppSettings : public QObject {
    Q_OBJECT

public:
    // Maximum age of unpinned history items, in seconds; never means no limit.
    enum class HistoryRetention { thirtyMinutes = 1800, eightHours = 28800, sevenDays = 604800, never = 0 };
    Q_ENUM(HistoryRetention)
    // How the panel is summoned: a double press of a modifier key, or the
    // global shortcut. Raw values "doubleTap", "shortcut".
    enum class ActivationMode { doubleTap, shortcut };
    Q_ENUM(ActivationMode)
    // The modifier whose double press opens the panel. Raw values "option",
    // "command", "control", "shift": the Alt, Ctrl, Super and Shift keys
    // (modifierKey says which for the detector, the menus and the texts).
    enum class DoubleTapModifier { option, command, control, shift };
    Q_ENUM(DoubleTapModifier)
    // How a category column shows its items. Raw values "list", "grid".
    enum class ColumnViewMode { list, grid };
    Q_ENUM(ColumnViewMode)

    static constexpr std::array allHistoryRetentions{
        HistoryRetention::thirtyMinutes, HistoryRetention::eightHours, HistoryRetention::sevenDays, HistoryRetention::never};
    static constexpr std::array allActivationModes{ActivationMode::doubleTap, ActivationMode::shortcut};
    static constexpr std::array allDoubleTapModifiers{
        DoubleTapModifier::option, DoubleTapModifier::command, DoubleTapModifier::control, DoubleTapModifier::shift};
    static constexpr std::array allColumnViewModes{ColumnViewMode::list, ColumnViewMode::grid};

    // Raw values, and back: only an exact (case-sensitive) raw value gives a case.
    static qint64 rawValue(HistoryRetention value);
    static QString rawValue(ActivationMode value);
    static QString rawValue(DoubleTapModifier value);
    static QString rawValue(ColumnViewMode value);
    static std::optional<HistoryRetention> historyRetentionFromRawValue(qint64 raw);
    static std::optional<ActivationMode> activationModeFromRawValue(const QString& raw);
    static std::optional<DoubleTapModifier> doubleTapModifierFromRawValue(const QString& raw);
    static std::optional<ColumnViewMode> columnViewModeFromRawValue(const QString& raw);
    // The key of a double-tap modifier, as a Qt modifier: command is Ctrl,
    // control is Super (Qt's Meta), option is Alt.
    static Qt::KeyboardModifier modifierKey(DoubleTapModifier value);

    // The syntax highlighter's theme names that codeTheme accepts, in the
    // highlighter's order; "GitHub" is the default.
    static const QStringList& codeThemeNames();
    static QString defaultCodeTheme();
    // The raw names of the eleven colour output formats in declaration order
    // ("hex", "rgb", ..., "uiColor"); the colour formatter maps them to its
    // own format type.
    static const QStringList& colorFormatNames();
    // The instant that stands for "paused until resumed by hand":
    // 4001-01-01 00:00:00 UTC.
    static QDateTime distantFuture();

    // What the global-shortcut library reports about the panel shortcut
    // ("togglePanel"); the shell installs the library's own answers.
    struct PanelShortcutProbe {
        // The shortcut held under "togglePanel"; nullopt when none is set.
        // Empty: read the "togglePanel" entry of the user defaults (absent
        // means the library's default is in force).
        std::function<std::optional<QKeyCombination>()> current;
        // The library's default for "togglePanel": Space with Control alone
        // (Control is Meta on Linux).
        QKeyCombination defaultShortcut{Qt::MetaModifier, Qt::Key_Space};
    };

    // The platform services the settings consult. A null login item reads
    // as "not found"; null input sources read as unreadable.
    struct Services {
        LoginItem* loginItem = nullptr;
        InputSources* inputSources = nullptr;
        PanelShortcutProbe panelShortcut;
        // Whether the history store already holds items, which proves an
        // earlier start whatever the settings file says; empty: it does not.
        std::function<bool()> historyHoldsItems;
    };

    // Reads every persisted setting from defaults (see the class comment).
    AppSettings(UserDefaults& defaults, Services services, QObject* parent = nullptr);
    ~AppSettings() override;

    // The one instance, created on first use over UserDefaults::standard(),
    // the XDG autostart login item and the X11 input sources.
    static AppSettings& shared();
    // Services for the shared instance; takes effect only before its first use.
    static void setSharedServices(Services services);
    // Installs settings as the shared instance (tests); nullptr returns to
    // the lazily created one.
    static void setShared(AppSettings* settings);

    // Called on every codeTheme assignment before "codeThemeChanged" is
    // posted; the highlight cache installs its in-memory line-cache reset.
    void setHighlightLineCacheReset(std::function<void()> reset);

    // --- persisted settings (key = property name; default in brackets) ---

    Q_PROPERTY(qint64 historyLimit READ historyLimit WRITE setHistoryLimit NOTIFY historyLimitChanged)
    Q_PROPERTY(
        HistoryRetention historyRetention READ historyRetention WRITE setHistoryRetention NOTIFY historyRetentionChanged)
    Q_PROPERTY(double fontSize READ fontSize WRITE setFontSize NOTIFY fontSizeChanged)
    Q_PROPERTY(QString codeTheme READ codeTheme WRITE setCodeTheme NOTIFY codeThemeChanged)
    Q_PROPERTY(bool useLiquidGlass READ useLiquidGlass WRITE setUseLiquidGlass NOTIFY useLiquidGlassChanged)
    Q_PROPERTY(bool detectCode READ detectCode WRITE setDetectCode NOTIFY detectCodeChanged)
    Q_PROPERTY(bool filterAdultContent READ filterAdultContent WRITE setFilterAdultContent NOTIFY filterAdultContentChanged)
    Q_PROPERTY(bool filterPasswords READ filterPasswords WRITE setFilterPasswords NOTIFY filterPasswordsChanged)
    Q_PROPERTY(bool filterSecrets READ filterSecrets WRITE setFilterSecrets NOTIFY filterSecretsChanged)
    Q_PROPERTY(bool clearSecretsFromClipboard READ clearSecretsFromClipboard WRITE setClearSecretsFromClipboard NOTIFY
            clearSecretsFromClipboardChanged)
    Q_PROPERTY(bool removeTrackingParameters READ removeTrackingParameters WRITE setRemoveTrackingParameters NOTIFY
            removeTrackingParametersChanged)
    Q_PROPERTY(
        QString excludedURLPatterns READ excludedURLPatterns WRITE setExcludedURLPatterns NOTIFY excludedURLPatternsChanged)
    Q_PROPERTY(QStringList excludedAppBundleIDs READ excludedAppBundleIDs WRITE setExcludedAppBundleIDs NOTIFY
            excludedAppBundleIDsChanged)
    Q_PROPERTY(QString codeFontFamily READ codeFontFamily WRITE setCodeFontFamily NOTIFY codeFontFamilyChanged)
    Q_PROPERTY(bool hasExplainedPasteAccess READ hasExplainedPasteAccess WRITE setHasExplainedPasteAccess NOTIFY
            hasExplainedPasteAccessChanged)
    Q_PROPERTY(ActivationMode activationMode READ activationMode WRITE setActivationMode NOTIFY activationModeChanged)
    Q_PROPERTY(DoubleTapModifier doubleTapModifier READ doubleTapModifier WRITE setDoubleTapModifier NOTIFY
            doubleTapModifierChanged)
    Q_PROPERTY(ColumnViewMode filesViewMode READ filesViewMode WRITE setFilesViewMode NOTIFY filesViewModeChanged)
    Q_PROPERTY(ColumnViewMode mediaViewMode READ mediaViewMode WRITE setMediaViewMode NOTIFY mediaViewModeChanged)
    Q_PROPERTY(ColumnViewMode colorsViewMode READ colorsViewMode WRITE setColorsViewMode NOTIFY colorsViewModeChanged)
    Q_PROPERTY(QStringList colorFormatOrder READ colorFormatOrder WRITE setColorFormatOrder NOTIFY colorFormatOrderChanged)
    Q_PROPERTY(QSet<QString> disabledColorFormats READ disabledColorFormats WRITE setDisabledColorFormats NOTIFY
            disabledColorFormatsChanged)
    Q_PROPERTY(QString lastSeenVersion READ lastSeenVersion WRITE setLastSeenVersion NOTIFY lastSeenVersionChanged)
    Q_PROPERTY(bool updatePending READ updatePending WRITE setUpdatePending NOTIFY updatePendingChanged)
    Q_PROPERTY(
        bool openPanelAfterUpdate READ openPanelAfterUpdate WRITE setOpenPanelAfterUpdate NOTIFY openPanelAfterUpdateChanged)
    // --- not read at start ---
    Q_PROPERTY(double minRowContentHeight READ minRowContentHeight NOTIFY minRowContentHeightChanged)
    Q_PROPERTY(bool showUpdateSuccessBanner READ showUpdateSuccessBanner WRITE setShowUpdateSuccessBanner NOTIFY
            showUpdateSuccessBannerChanged)
    Q_PROPERTY(bool isUpdateReady READ isUpdateReady WRITE setIsUpdateReady NOTIFY isUpdateReadyChanged)
    Q_PROPERTY(
        bool debugShowTimestamps READ debugShowTimestamps WRITE setDebugShowTimestamps NOTIFY debugShowTimestampsChanged)
    Q_PROPERTY(bool debugShowCodeConfidenceLabels READ debugShowCodeConfidenceLabels WRITE setDebugShowCodeConfidenceLabels
            NOTIFY debugShowCodeConfidenceLabelsChanged)
    Q_PROPERTY(bool launchAtLogin READ launchAtLogin WRITE setLaunchAtLogin NOTIFY launchAtLoginChanged)
    Q_PROPERTY(bool launchAtLoginNeedsApproval READ launchAtLoginNeedsApproval WRITE setLaunchAtLoginNeedsApproval NOTIFY
            launchAtLoginNeedsApprovalChanged)

    // [50] Number of unpinned items kept, always within the settings
    // window's range 50...200: stored values and assignments are clamped
    // into it. While the settings are lost (see lostItsSettingsFile) and no
    // limit was chosen since, it is 200.
    qint64 historyLimit() const { return historyLimit_; }
    void setHistoryLimit(qint64 value);
    // True when the defaults stand in for settings the user had: neither the
    // settings file nor its last-good copy could be read, or they hold no
    // trace of an earlier start (lastSeenVersion) while the history holds
    // items. Such a start prunes nothing: the limit and the retention the
    // settings do not hold are the loosest ones, stored.
    bool lostItsSettingsFile() const { return lostItsSettingsFile_; }
    // [eightHours] Stored as its integer raw value.
    HistoryRetention historyRetention() const { return historyRetention_; }
    void setHistoryRetention(HistoryRetention value);
    // [13] Panel text size in points. A stored value reads clamped to 10...16.
    // Side effect: updateRowMetrics().
    double fontSize() const { return fontSize_; }
    void setFontSize(double value);
    // ["GitHub"] One of codeThemeNames(); other names are ignored. Side
    // effect: resets the highlight line cache, then posts "codeThemeChanged".
    QString codeTheme() const { return codeTheme_; }
    void setCodeTheme(const QString& value);
    // [true] Side effect: posts "liquidGlassSettingChanged".
    bool useLiquidGlass() const { return useLiquidGlass_; }
    void setUseLiquidGlass(bool value);
    // [true] Side effect: posts "detectCodeSettingChanged".
    bool detectCode() const { return detectCode_; }
    void setDetectCode(bool value);
    // [true] Capture filters, read by the capture engine at each capture.
    bool filterAdultContent() const { return filterAdultContent_; }
    void setFilterAdultContent(bool value);
    // [true]
    bool filterPasswords() const { return filterPasswords_; }
    void setFilterPasswords(bool value);
    // [true]
    bool filterSecrets() const { return filterSecrets_; }
    void setFilterSecrets(bool value);
    // [true]
    bool clearSecretsFromClipboard() const { return clearSecretsFromClipboard_; }
    void setClearSecretsFromClipboard(bool value);
    // [false]
    bool removeTrackingParameters() const { return removeTrackingParameters_; }
    void setRemoveTrackingParameters(bool value);
    // [""] One pattern per line; read through excludedURLPatternList().
    QString excludedURLPatterns() const { return excludedURLPatterns_; }
    void setExcludedURLPatterns(const QString& value);
    // [empty] Desktop-file ids of applications whose copies are not captured.
    QStringList excludedAppBundleIDs() const { return excludedAppBundleIDs_; }
    void setExcludedAppBundleIDs(const QStringList& value);
    void editExcludedAppBundleIDs(const std::function<void(QStringList&)>& edit);
    // [""] Font family for code; empty means the system monospaced font.
    // Side effect: empties the code font cache.
    QString codeFontFamily() const { return codeFontFamily_; }
    void setCodeFontFamily(const QString& value);
    // [false]
    bool hasExplainedPasteAccess() const { return hasExplainedPasteAccess_; }
    void setHasExplainedPasteAccess(bool value);
    // [defaultActivationMode(), written back at start when nothing valid is
    // stored] Side effect: posts "activationModeChanged".
    ActivationMode activationMode() const { return activationMode_; }
    void setActivationMode(ActivationMode value);
    // [option] Side effect: posts "activationModeChanged".
    DoubleTapModifier doubleTapModifier() const { return doubleTapModifier_; }
    void setDoubleTapModifier(DoubleTapModifier value);
    // [list] each; only the exact text "grid" reads as grid.
    ColumnViewMode filesViewMode() const { return filesViewMode_; }
    void setFilesViewMode(ColumnViewMode value);
    ColumnViewMode mediaViewMode() const { return mediaViewMode_; }
    void setMediaViewMode(ColumnViewMode value);
    ColumnViewMode colorsViewMode() const { return colorsViewMode_; }
    void setColorsViewMode(ColumnViewMode value);
    // [colorFormatNames()] Raw format names as stored (an empty stored list
    // stays empty); read through orderedColorFormats().
    QStringList colorFormatOrder() const { return colorFormatOrder_; }
    void setColorFormatOrder(const QStringList& value);
    void editColorFormatOrder(const std::function<void(QStringList&)>& edit);
    // [empty] Raw names of the formats left out of the paste-as menu.
    QSet<QString> disabledColorFormats() const { return disabledColorFormats_; }
    void setDisabledColorFormats(const QSet<QString>& value);
    void editDisabledColorFormats(const std::function<void(QSet<QString>&)>& edit);
    // [""] The version seen at the last start; empty on first launch.
    QString lastSeenVersion() const { return lastSeenVersion_; }
    void setLastSeenVersion(const QString& value);
    // [false] key "updatePending"
    bool updatePending() const { return updatePending_; }
    void setUpdatePending(bool value);
    // [false]
    bool openPanelAfterUpdate() const { return openPanelAfterUpdate_; }
    void setOpenPanelAfterUpdate(bool value);

    // --- not read at start ---

    // Minimum content height of an item row, derived from fontSize (>= 32).
    double minRowContentHeight() const { return minRowContentHeight_; }
    // [false] not persisted
    bool showUpdateSuccessBanner() const { return showUpdateSuccessBanner_; }
    void setShowUpdateSuccessBanner(bool value);
    // [false] not persisted
    bool isUpdateReady() const { return isUpdateReady_; }
    void setIsUpdateReady(bool value);
    // [false at every start] written under their names, never read back.
    bool debugShowTimestamps() const { return debugShowTimestamps_; }
    void setDebugShowTimestamps(bool value);
    bool debugShowCodeConfidenceLabels() const { return debugShowCodeConfidenceLabels_; }
    void setDebugShowCodeConfidenceLabels(bool value);
    // Mirrors the login item; every assignment brings the registration in
    // line and then corrects the flag to the real status.
    bool launchAtLogin() const { return launchAtLogin_; }
    void setLaunchAtLogin(bool value);
    // Never true on Linux (no approval step), kept for the views.
    bool launchAtLoginNeedsApproval() const { return launchAtLoginNeedsApproval_; }
    void setLaunchAtLoginNeedsApproval(bool value);
    // Re-reads the login item's status into both flags.
    void refreshLaunchAtLoginStatus();
    // doubleTap when the panel shortcut is its default, there are at least two
    // keyboard layouts, and the desktop holds the same key combination (or
    // that cannot be examined); otherwise shortcut.
    ActivationMode defaultActivationMode() const;

    // --- capture pause ---

    // Absent: capture runs. Present: paused until then; distantFuture()
    // means until resumed by hand. Stored under "captureResumesAt" as seconds
    // since 2001-01-01 00:00:00 UTC; absent removes the key.
    std::optional<QDateTime> captureResumesAt() const { return captureResumesAt_; }
    void setCaptureResumesAt(const std::optional<QDateTime>& value);
    bool hasCaptureResumeTimer() const { return captureResumeTimer_.has_value(); }
    // Pauses for duration, or until resumed when no duration is given;
    // posts "capturePauseChanged".
    void pauseCapture(std::optional<std::chrono::duration<double>> duration);
    // Ends a stored pause (also an expired one) and posts "capturePauseChanged".
    void resumeCapture();
    // Re-arms the one-shot timer that ends a timed pause; posts nothing.
    void scheduleResumeTimer();
    // Once at launch: clears an expired pause or arms the timer of a future
    // one; posts "capturePauseChanged" when a pause was stored.
    void restoreCapturePause();
    bool isCapturePaused() const;
    // "Paused until resumed", "Paused until <short local time>", or nullopt.
    std::optional<QString> pauseStatusText() const;

    // --- row metrics and code font ---

    // Recomputes minRowContentHeight from fontSize.
    void updateRowMetrics();
    // fontSize + delta clamped to 10...16; true when fontSize changed.
    bool adjustFontSize(double delta);
    // The code font at size: codeFontFamily when installed, else the
    // system monospaced font; cached per size until the family is assigned.
    QFont codeFont(double size);
    // How many sizes the code font cache holds now.
    int cachedCodeFontCount() const { return codeFontCache_.count(); }

    // --- colour formats and exclusion lists ---

    // The trimmed, non-blank lines of excludedURLPatterns, in order.
    QStringList excludedURLPatternList() const;
    // Whether text contains any of patterns, ignoring letter case.
    static bool matchesExcludedURLPattern(const QString& text, const QStringList& patterns);
    // Every known format name once, in the user's order, unknown names
    // dropped and missing ones appended in declaration order.
    QStringList orderedColorFormats() const;
    // Disables an enabled format or enables a disabled one; unknown names are ignored.
    void toggleColorFormat(const QString& format);
    // Moves the formats at fromOffsets of orderedColorFormats() to just
    // before toOffset (the count moves them to the end) and stores the
    // result in colorFormatOrder. Offsets out of range are ignored.
    void moveColorFormats(const QList<int>& fromOffsets, int toOffset);

signals:
    void historyLimitChanged();
    void historyRetentionChanged();
    void fontSizeChanged();
    void codeThemeChanged();
    void captureResumesAtChanged();
    void captureResumeTimerChanged();
    void useLiquidGlassChanged();
    void detectCodeChanged();
    void filterAdultContentChanged();
    void filterPasswordsChanged();
    void filterSecretsChanged();
    void clearSecretsFromClipboardChanged();
    void removeTrackingParametersChanged();
    void excludedURLPatternsChanged();
    void excludedAppBundleIDsChanged();
    void codeFontFamilyChanged();
    void hasExplainedPasteAccessChanged();
    void activationModeChanged();
    void doubleTapModifierChanged();
    void filesViewModeChanged();
    void mediaViewModeChanged();
    void colorsViewModeChanged();
    void colorFormatOrderChanged();
    void disabledColorFormatsChanged();
    void lastSeenVersionChanged();
    void updatePendingChanged();
    void openPanelAfterUpdateChanged();
    void minRowContentHeightChanged();
    void showUpdateSuccessBannerChanged();
    void isUpdateReadyChanged();
    void debugShowTimestampsChanged();
    void debugShowCodeConfidenceLabelsChanged();
    void launchAtLoginChanged();
    void launchAtLoginNeedsApprovalChanged();

private:
    using Signal = void (AppSettings::*)();

    void readPersistedSettings();
    // Stores the loosest limit and retention where the lost settings hold none.
    void keepHistoryOfLostSettings();
    ActivationMode readActivationMode();
    // The setter rule: store, write, run the side effect, then signal when changed.
    template <typename T, typename Setting>
    void assign(
        T& field, const T& value, const Setting& setting, Signal changed, const std::function<void()>& sideEffect = {});
    template <typename Setting, typename T> void write(const Setting& setting, const T& value);
    template <typename T> void assignUnpersisted(T& field, const T& value, Signal changed);
    void writeCaptureResumesAt();
    void setCaptureResumeTimer(std::optional<Clock::TimerId> timer);
    void cancelCaptureResumeTimer();
    void captureResumeTimerFired();
    void applyLaunchAtLogin();
    LoginItem::Status loginItemStatus() const;
    std::optional<QKeyCombination> currentPanelShortcut() const;
    void setMinRowContentHeight(double value);
    static void post(const QString& name);

    UserDefaults& defaults_;
    Services services_;
    std::function<void()> resetHighlightLineCache_;
    CodeFontCache codeFontCache_;

    bool lostItsSettingsFile_ = false;
    qint64 historyLimit_ = 50;
    HistoryRetention historyRetention_ = HistoryRetention::eightHours;
    double fontSize_ = 13;
    QString codeTheme_;
    std::optional<QDateTime> captureResumesAt_;
    std::optional<Clock::TimerId> captureResumeTimer_;
    bool useLiquidGlass_ = true;
    bool detectCode_ = true;
    bool filterAdultContent_ = true;
    bool filterPasswords_ = true;
    bool filterSecrets_ = true;
    bool clearSecretsFromClipboard_ = true;
    bool removeTrackingParameters_ = false;
    QString excludedURLPatterns_;
    QStringList excludedAppBundleIDs_;
    QString codeFontFamily_;
    bool hasExplainedPasteAccess_ = false;
    ActivationMode activationMode_ = ActivationMode::shortcut;
    DoubleTapModifier doubleTapModifier_ = DoubleTapModifier::option;
    ColumnViewMode filesViewMode_ = ColumnViewMode::list;
    ColumnViewMode mediaViewMode_ = ColumnViewMode::list;
    ColumnViewMode colorsViewMode_ = ColumnViewMode::list;
    QStringList colorFormatOrder_;
    QSet<QString> disabledColorFormats_;
    QString lastSeenVersion_;
    bool updatePending_ = false;
    bool openPanelAfterUpdate_ = false;

    double minRowContentHeight_ = 32;
    bool showUpdateSuccessBanner_ = false;
    bool isUpdateReady_ = false;
    bool debugShowTimestamps_ = false;
    bool debugShowCodeConfidenceLabels_ = false;
    bool launchAtLogin_ = false;
    bool launchAtLoginNeedsApproval_ = false;
};
