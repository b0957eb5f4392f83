#include "Settings/ExclusionsTab.h"

#include "Model/AppSettings.h"
#include "Platform/Core/Clock.h"
#include "Platform/Desktop/Linux/DesktopEntries.h"
#include "Platform/Shell/Symbols.h"
#include "Settings/ApplicationPicker.h"
#include "Settings/CapturePauseCaption.h"
#include "Settings/ExcludedURLEditor.h"
#include "Settings/SettingsBindings.h"
#include "Settings/SettingsTextField.h"
#include "Settings/SettingsViewState.h"

#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>
#include <QToolButton>

namespace {
constexpr int appIconSize = 18;

QToolButton* removeButton(const QString& what, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    QColor secondary = parent->palette().color(QPalette::WindowText);
    secondary.setAlphaF(ToneLabel::secondary);
    button->setIcon(QIcon(Symbols::pixmap(QStringLiteral("xmark.circle.fill"), 14, secondary, parent->devicePixelRatioF())));
    button->setAutoRaise(true);
    button->setAccessibleName(QStringLiteral("Remove ") + what);
    button->setToolTip(QStringLiteral("Remove"));
    return button;
}

void clearRows(QVBoxLayout* rows)
{
    // Later: a row's own remove button may be the sender of this change.
    while (QLayoutItem* item = rows->takeAt(0)) {
        if (QWidget* row = item->widget()) {
            row->hide();
            row->deleteLater();
        }
        delete item;
    }
}

QVBoxLayout* rowList(FormSection* section)
{
    auto* holder = new QWidget;
    auto* rows = new QVBoxLayout(holder);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(6);
    section->addRow(holder);
    return rows;
}
} // namespace

ExclusionsTab::ExclusionsTab(AppSettings& settings, SettingsViewState& state, QWidget* parent)
    : FormPage(parent)
    , settings_(settings)
    , state_(state)
    , pickApps_([this] { return ApplicationPicker::pick(this); })
{
    addCaptureSection();
    addPrivacySection();
    addURLSection();
    addAppsSection();
}

void ExclusionsTab::changeEvent(QEvent* event)
{
    FormPage::changeEvent(event);
    // The remove symbols are painted in the text colour of the moment.
    if (event->type() == QEvent::PaletteChange && patternRows_ && appRows_) {
        showPatterns();
        showApps();
    }
}

void ExclusionsTab::addCaptureSection()
{
    capture_ = addSection(QStringLiteral("Capture"));
    pauseToggle_ = new QCheckBox(QStringLiteral("Pause clipboard capture"));
    connect(pauseToggle_, &QCheckBox::clicked, &settings_, [this](bool on) {
        if (on)
            settings_.pauseCapture(std::nullopt);
        else
            settings_.resumeCapture();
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
    const QSignalBlocker blocker(pauseToggle_);
    pauseToggle_->setChecked(CapturePauseCaption::isToggleOn(settings_.captureResumesAt(), Clock::shared().now()));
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

    const auto showEntry = [this] {
        if (urlField_->text() != state_.newExclusionPattern())
            urlField_->setText(state_.newExclusionPattern());
        addURL_->setEnabled(!ExcludedURLEditor::trimmed(state_.newExclusionPattern()).isEmpty());
        urlError_->setText(state_.exclusionError().value_or(QString()));
        urlError_->setVisible(state_.exclusionError().has_value());
    };
    connect(&state_, &SettingsViewState::newExclusionPatternChanged, this, showEntry);
    connect(&state_, &SettingsViewState::exclusionErrorChanged, this, showEntry);
    showEntry();

    patternRows_ = rowList(section);
    connect(&settings_, &AppSettings::excludedURLPatternsChanged, this, &ExclusionsTab::showPatterns);
    showPatterns();
    section->setFooter(QStringLiteral("These URLs will not be saved to clipboard history."));
}

void ExclusionsTab::addAppsSection()
{
    FormSection* section = addSection(QStringLiteral("Excluded Apps"));
    auto* add = new QPushButton(QStringLiteral("Add App…"));
    add->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(add, &QPushButton::clicked, this, [this] { addExcludedApps(pickApps_ ? pickApps_() : QStringList()); });
    section->addRow(add);
    appRows_ = rowList(section);
    connect(&settings_, &AppSettings::excludedAppBundleIDsChanged, this, &ExclusionsTab::showApps);
    showApps();
    section->setFooter(QStringLiteral("Nothing you copy in these apps is saved to clipboard history."));
}

void ExclusionsTab::addExcludedURL()
{
    const auto outcome = ExcludedURLEditor::add(state_.newExclusionPattern(), settings_.excludedURLPatternList());
    if (outcome.patternsToStore)
        settings_.setExcludedURLPatterns(*outcome.patternsToStore);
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
    if (ids.isEmpty())
        return;
    QStringList list = settings_.excludedAppBundleIDs();
    for (const QString& id : ids)
        if (!id.isEmpty() && !list.contains(id))
            list << id;
    settings_.setExcludedAppBundleIDs(list);
}

void ExclusionsTab::removeExcludedApp(const QString& id)
{
    settings_.editExcludedAppBundleIDs([&id](QStringList& list) { list.removeAll(id); });
}

QString ExclusionsTab::excludedAppName(const QString& id)
{
    const auto entry = DesktopEntries::system().entry(id);
    return entry ? entry->name : id;
}

QStringList ExclusionsTab::shownPatterns() const
{
    QStringList shown;
    for (int i = 0; i < patternRows_->count(); ++i)
        shown << patternRows_->itemAt(i)->widget()->objectName();
    return shown;
}

QStringList ExclusionsTab::shownApps() const
{
    QStringList shown;
    for (int i = 0; i < appRows_->count(); ++i)
        shown << appRows_->itemAt(i)->widget()->objectName();
    return shown;
}

void ExclusionsTab::showPatterns()
{
    clearRows(patternRows_);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSizeF(font().pointSizeF());
    for (const QString& pattern : settings_.excludedURLPatternList()) {
        auto* row = new QWidget;
        row->setObjectName(pattern);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        auto* text = new QLabel(row);
        text->setFont(mono);
        text->setText(QFontMetrics(mono).elidedText(pattern, Qt::ElideMiddle, 300));
        text->setToolTip(pattern);
        line->addWidget(text, 1);
        QToolButton* remove = removeButton(pattern, row);
        connect(remove, &QToolButton::clicked, this, [this, pattern] { removeExcludedURL(pattern); });
        line->addWidget(remove);
        patternRows_->addWidget(row);
    }
}

void ExclusionsTab::showApps()
{
    clearRows(appRows_);
    for (const QString& id : settings_.excludedAppBundleIDs()) {
        auto* row = new QWidget;
        row->setObjectName(id);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        const auto entry = DesktopEntries::system().entry(id);
        const QIcon generic = QIcon::fromTheme(QStringLiteral("application-x-executable"));
        auto* icon = new QLabel(row);
        icon->setPixmap((entry ? QIcon::fromTheme(entry->icon, generic) : generic).pixmap(appIconSize, appIconSize));
        icon->setFixedSize(appIconSize, appIconSize);
        line->addWidget(icon);
        line->addWidget(new QLabel(excludedAppName(id), row), 1);
        QToolButton* remove = removeButton(id, row);
        connect(remove, &QToolButton::clicked, this, [this, id] { removeExcludedApp(id); });
        line->addWidget(remove);
        appRows_->addWidget(row);
    }
}
