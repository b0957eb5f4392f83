/*
 * Builds the page's four sections and ties them to the settings and the view state. User actions
 * write to one of those two objects, and their change signals lead back to functions that refresh
 * the widgets, so a change made elsewhere takes the same path. Removing a listed row, for example,
 * edits the setting, whose signal starts a new load of that list. The text being entered and its
 * error message live in the view state, from which a newly built page takes them over.
 */
#include "Settings/ExclusionsTab.h"

#include "Model/AppSettings.h"
#include "Platform/Core/Clock.h"
#include "Platform/Desktop/Linux/DesktopEntries.h"
#include "Settings/ApplicationPicker.h"
#include "Settings/CapturePauseCaption.h"
#include "Model/ExcludedURLPatterns.h"
#include "Settings/ExcludedURLEditor.h"
#include "Settings/ExclusionList.h"
#include "Settings/SettingsBindings.h"
#include "Settings/SettingsTextField.h"
#include "Settings/SettingsViewState.h"

#include <QHBoxLayout>
#include <QPushButton>

ExclusionsTab::ExclusionsTab(AppSettings& settings, Clock& clock, SettingsViewState& state, QWidget* parent)
    : FormPage(parent)
    , settings_(settings)
    , clock_(clock)
    , state_(state)
    , pickApps_([this] { return ApplicationPicker::pick(this); })
{
    // Each section is added below the previous one, so the order of these calls is the order on
    // the page.
    addCaptureSection();
    addPrivacySection();
    addURLSection();
    addAppsSection();
}

void ExclusionsTab::addCaptureSection()
{
    capture_ = addSection(QStringLiteral("Capture"));
    pauseToggle_ = new QCheckBox(QStringLiteral("Pause clipboard capture"));
    // clicked is emitted for the user's clicks but not for setChecked, so refreshing the box from
    // the setting cannot pause or resume capture.
    connect(pauseToggle_, &QCheckBox::clicked, &settings_, [this](bool on) {
        if (on)
            settings_.pauseCapture(std::nullopt);
        else
            settings_.resumeCapture();
        // The click has already flipped the box; this sets it and the caption again from what the
        // settings now hold.
        showPause();
    });
    connect(&settings_, &AppSettings::captureResumesAtChanged, this, &ExclusionsTab::showPause);
    capture_->addRow(pauseToggle_);
    showPause();
}

QString ExclusionsTab::pauseCaptionText() const
{
    return CapturePauseCaption::caption(
        settings_.pauseStatusText(), settings_.captureResumesAt(), AppSettings::distantFuture());
}

void ExclusionsTab::showPause()
{
    // Keeps the box from emitting toggled while it is brought in line with the settings; the block
    // ends with this function.
    const QSignalBlocker blocker(pauseToggle_);
    // Whether the box is on is worked out from the resume time and the current time, not kept as a
    // flag of its own, so the result depends on when this runs.
    pauseToggle_->setChecked(CapturePauseCaption::isToggleOn(settings_.captureResumesAt(), clock_.now()));
    capture_->setFooter(pauseCaptionText());
}

void ExclusionsTab::addPrivacySection()
{
    FormSection* privacy = addSection(QStringLiteral("Privacy"));
    privacy->addRow(SettingsBindings::toggle(QStringLiteral("Filter adult content"), settings_,
        &AppSettings::filterAdultContent, &AppSettings::setFilterAdultContent, &AppSettings::filterAdultContentChanged));
    privacy->addRow(SettingsBindings::toggle(QStringLiteral("Password exclusion"), settings_, &AppSettings::filterPasswords,
        &AppSettings::setFilterPasswords, &AppSettings::filterPasswordsChanged));
    privacy->addRow(SettingsBindings::toggle(QStringLiteral("API key exclusion"), settings_, &AppSettings::filterSecrets,
        &AppSettings::setFilterSecrets, &AppSettings::filterSecretsChanged));
    QCheckBox* clear = SettingsBindings::toggle(QStringLiteral("Clear keys from clipboard after 90 seconds"), settings_,
        &AppSettings::clearSecretsFromClipboard, &AppSettings::setClearSecretsFromClipboard,
        &AppSettings::clearSecretsFromClipboardChanged);
    // Clearing follows a detected key, so it means nothing without detection.
    clear->setEnabled(settings_.filterSecrets());
    // Just the box's availability changes here. The clearing setting keeps its value, so the
    // user's earlier choice is still there when detection is switched on again. With the box as
    // context, the connection ends when the box is destroyed.
    connect(&settings_, &AppSettings::filterSecretsChanged, clear,
        [this, clear] { clear->setEnabled(settings_.filterSecrets()); });
    privacy->addRow(clear);
    privacy->setFooter(QStringLiteral(
        "Prevents content from password managers, and anything containing an API key or private key, from "
        "appearing in clipboard history. Detected keys can also be cleared from the clipboard itself, so they do "
        "not linger after you paste them."));
}

void ExclusionsTab::addURLSection()
{
    FormSection* section = addSection(QStringLiteral("Excluded URLs"));
    auto* entry = new QWidget;
    auto* line = new QHBoxLayout(entry);
    line->setContentsMargins(0, 0, 0, 0);
    line->setAlignment(Qt::AlignTop);
    auto* fieldColumn = new QVBoxLayout;
    fieldColumn->setSpacing(4);
    urlField_ = new ExclusionTextField(QStringLiteral("e.g. mybank.example.com"), entry);
    urlField_->setFixedHeight(26);
    urlField_->setText(state_.newExclusionPattern());
    // Typing goes into the view state rather than staying in the field, and drops the message
    // about the previous attempt, which no longer fits the text.
    urlField_->setOnChange([this](const QString& text) {
        state_.setNewExclusionPattern(text);
        state_.setExclusionError(std::nullopt);
    });
    urlField_->setOnSubmit([this] { addExcludedURL(); });
    fieldColumn->addWidget(urlField_);
    urlError_ = new ToneLabel(QString(), 1.0, entry);
    QFont small = urlError_->font();
    small.setPointSizeF(small.pointSizeF() - 2);
    urlError_->setFont(small);
    urlError_->setStyleSheet(QStringLiteral("color: #E5484D;"));
    urlError_->hide();
    fieldColumn->addWidget(urlError_);
    line->addLayout(fieldColumn, 1);
    addURL_ = new QPushButton(QStringLiteral("Add"), entry);
    connect(addURL_, &QPushButton::clicked, this, &ExclusionsTab::addExcludedURL);
    line->addWidget(addURL_, 0, Qt::AlignTop);
    section->addRow(entry);

    // Brings the field, the button and the message in line with the view state. It serves both of
    // the state's signals, so it must cope with being called when just one of the values has
    // changed.
    const auto showEntry = [this] {
        // While the user types, the state already equals the field. Writing the text just when it
        // differs keeps this round trip from resetting the field under the user's hands.
        if (urlField_->text() != state_.newExclusionPattern())
            urlField_->setText(state_.newExclusionPattern());
        // An entry of nothing but spaces or tabs leaves the button disabled. Submitting from the
        // field bypasses the button, but the editor then returns an empty outcome and nothing is
        // stored.
        addURL_->setEnabled(!ExcludedURLEditor::trimmed(state_.newExclusionPattern()).isEmpty());
        urlError_->setText(state_.exclusionError().value_or(QString()));
        urlError_->setVisible(state_.exclusionError().has_value());
    };
    connect(&state_, &SettingsViewState::newExclusionPatternChanged, this, showEntry);
    connect(&state_, &SettingsViewState::exclusionErrorChanged, this, showEntry);
    // Nothing has been emitted yet, so the first call fills the widgets with a draft or an error
    // kept from before.
    showEntry();

    patterns_ = new ExclusionList([this](const QString& pattern) { removeExcludedURL(pattern); }, true);
    section->addRow(patterns_);
    connect(&settings_, &AppSettings::excludedURLPatternsChanged, this, &ExclusionsTab::showPatterns);
    // The signal reports later changes; the list as it is now has to be loaded explicitly.
    showPatterns();
    section->setFooter(QStringLiteral("These URLs will not be saved to clipboard history."));
}

void ExclusionsTab::addAppsSection()
{
    FormSection* section = addSection(QStringLiteral("Excluded Apps"));
    auto* add = new QPushButton(QStringLiteral("Add App…"));
    add->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The picker is looked up at each click, so one installed after the page was built is used. An
    // empty function counts as choosing nothing.
    connect(add, &QPushButton::clicked, this, [this] { addExcludedApps(pickApps_ ? pickApps_() : QStringList()); });
    section->addRow(add);
    apps_ = new ExclusionList([this](const QString& id) { removeExcludedApp(id); }, false);
    section->addRow(apps_);
    connect(&settings_, &AppSettings::excludedAppBundleIDsChanged, this, &ExclusionsTab::showApps);
    showApps();
    section->setFooter(QStringLiteral("Nothing you copy in these apps is saved to clipboard history."));
}

void ExclusionsTab::addExcludedURL()
{
    // Reads the draft from the view state, not from the field, so it works the same from the
    // button, the field or a direct call.
    const auto outcome = ExcludedURLEditor::add(state_.newExclusionPattern(), settings_.excludedURLPatternList());
    if (outcome.patternsToStore)
        settings_.setExcludedURLPatterns(*outcome.patternsToStore);
    // Set on each attempt, so a successful one also removes an old message. An invalid entry gets
    // its message and stays in the field to be corrected; a duplicate gets no message and is
    // cleared.
    state_.setExclusionError(outcome.error);
    if (outcome.clearField)
        state_.setNewExclusionPattern(QString());
}

void ExclusionsTab::removeExcludedURL(const QString& pattern)
{
    settings_.setExcludedURLPatterns(ExcludedURLEditor::remove(pattern, settings_.excludedURLPatternList()));
}

void ExclusionsTab::addExcludedApps(const QStringList& ids)
{
    // An empty choice returns before the setting is written.
    if (ids.isEmpty())
        return;
    QStringList list = settings_.excludedAppBundleIDs();
    // The check runs against the growing list, so repeats within the choice are caught too: with
    // "a" stored, choosing "b", "", "a", "b" stores "a", "b".
    for (const QString& id : ids)
        if (!id.isEmpty() && !list.contains(id))
            list << id;
    settings_.setExcludedAppBundleIDs(list);
}

void ExclusionsTab::removeExcludedApp(const QString& id)
{
    // Takes out each occurrence, so an id that was stored twice disappears with one removal.
    settings_.editExcludedAppBundleIDs([&id](QStringList& list) { list.removeAll(id); });
}

QString ExclusionsTab::excludedAppName(const QString& id)
{
    // Static and without page state, because the worker that builds the application rows calls it
    // as well.
    const auto entry = DesktopEntries::system().entry(id);
    return entry ? entry->name : id;
}

QStringList ExclusionsTab::shownPatterns() const
{
    return patterns_->values();
}

QStringList ExclusionsTab::shownApps() const
{
    // These are the stored ids and not the names on display, since a row's value is what removing
    // it needs.
    return apps_->values();
}

// The text is copied into the row maker, so the worker thread reads neither the settings nor this
// page.
void ExclusionsTab::showPatterns()
{
    // A stored list may be of any length: it is split off the GUI thread.
    patterns_->load([text = settings_.excludedURLPatterns()] {
        QList<ExclusionList::Row> rows;
        for (const QString& pattern : ExcludedURLPatterns::list(text))
            rows.append({pattern, pattern, std::nullopt});
        return rows;
    });
}

void ExclusionsTab::showApps()
{
    // The desktop entries are looked up off the GUI thread.
    apps_->load([ids = settings_.excludedAppBundleIDs()] {
        QList<ExclusionList::Row> rows;
        rows.reserve(ids.size());
        for (const QString& id : ids) {
            const auto entry = DesktopEntries::system().entry(id);
            // Without a desktop entry the row shows the id itself and an empty icon name, which
            // the list turns into the generic icon. The id remains the row's value in either case,
            // so removal does not depend on the name.
            rows.append({id, ExclusionsTab::excludedAppName(id), entry ? entry->icon : QString()});
        }
        return rows;
    });
}
