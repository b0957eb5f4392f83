/*
 * Lets the user edit the history limit and retention, and clear the stored history. The limit's
 * text lives in SettingsViewState: typing updates it, leaving the field commits it to AppSettings,
 * and a change of the setting writes it back. Clearing runs from the button through a confirmation
 * to HistoryClearer, then to the failure report if needed and the follow-up callback. The button's
 * enabled state comes from counting the store's items, repeated on each save while the tab is
 * shown.
 */
#include "Settings/HistoryTab.h"

#include "Model/AppSettings.h"
#include "Platform/Core/Log.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Store/ObjectStore.h"
#include "Settings/HistoryClearer.h"
#include "Settings/HistoryLimitRule.h"
#include "Settings/SettingsBindings.h"
#include "Settings/SettingsServices.h"
#include "Settings/SettingsTextField.h"
#include "Settings/SettingsViewState.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>

namespace {
// The default failure report. exec blocks until the box is closed, so clearHistory does not go on
// to its follow-up callback before then.
void showClearFailure(const QString& error)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Stovary"),
        QStringLiteral("The clipboard history could not be cleared."), QMessageBox::Ok, QApplication::activeWindow());
    box.setInformativeText(error);
    box.exec();
}

QToolButton* arrowButton(Qt::ArrowType arrow, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setFixedSize(18, 12);
    // Holding the arrow down repeats clicked, so the limit keeps stepping.
    button->setAutoRepeat(true);
    return button;
}
} // namespace

HistoryTab::HistoryTab(SettingsServices& services, SettingsViewState& state, QWidget* parent)
    : FormPage(parent)
    , services_(services)
    , state_(state)
    , settings_(*services.settings)
    , reportFailure_(showClearFailure)
{
    // Must come before addLimitSection, which fills the field from this text.
    state_.setHistoryLimitText(QString::number(settings_.historyLimit()));
    addLimitSection();
    addClearSection();
}

QString HistoryTab::retentionTitle(int seconds)
{
    switch (seconds) {
    case 1800:
        return QStringLiteral("30 minutes");
    case 28800:
        return QStringLiteral("8 hours");
    case 604800:
        return QStringLiteral("7 days");
    // Any other number of seconds also reads as "Never".
    default:
        return QStringLiteral("Never");
    }
}

// For example, typing "7" while the limit is 100 stores 50, and the field then shows "50".
void HistoryTab::commitHistoryLimit()
{
    const QString text = state_.historyLimitText();
    if (!text.isEmpty())
        settings_.setHistoryLimit(HistoryLimitRule::committedLimit(text, settings_.historyLimit()));
    // Needed even when nothing was stored: empty text skips the setter, so no change signal would
    // refill the field.
    state_.setHistoryLimitText(QString::number(settings_.historyLimit()));
}

void HistoryTab::addLimitSection()
{
    FormSection* section = addSection(QStringLiteral("History Limit"));
    auto* editor = new QWidget;
    auto* line = new QHBoxLayout(editor);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(2);
    limitField_ = new HistoryLimitTextField(editor);
    limitField_->setFixedSize(70, 24);
    limitField_->setText(state_.historyLimitText());
    limitField_->setOnTextChanged([this](const QString& text) { state_.setHistoryLimitText(text); });
    limitField_->setOnBlur([this] { commitHistoryLimit(); });
    // Typing comes back through this signal with text the field already has; the comparison stops
    // it from being set again.
    connect(&state_, &SettingsViewState::historyLimitTextChanged, limitField_, [this] {
        if (limitField_->text() != state_.historyLimitText())
            limitField_->setText(state_.historyLimitText());
    });
    line->addWidget(limitField_);
    auto* stepper = new QWidget(editor);
    auto* arrows = new QVBoxLayout(stepper);
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    QToolButton* up = arrowButton(Qt::UpArrow, stepper);
    QToolButton* down = arrowButton(Qt::DownArrow, stepper);
    up->setAccessibleName(QStringLiteral("Increase maximum items"));
    down->setAccessibleName(QStringLiteral("Decrease maximum items"));
    arrows->addWidget(up);
    arrows->addWidget(down);
    // Steps start from the stored limit, not from text still being typed. The handler below then
    // replaces that text with the new limit.
    connect(up, &QToolButton::clicked, this,
        [this] { settings_.setHistoryLimit(HistoryLimitRule::stepped(settings_.historyLimit(), true)); });
    connect(down, &QToolButton::clicked, this,
        [this] { settings_.setHistoryLimit(HistoryLimitRule::stepped(settings_.historyLimit(), false)); });
    line->addWidget(stepper);
    connect(&settings_, &AppSettings::historyLimitChanged, this,
        [this] { state_.setHistoryLimitText(QString::number(settings_.historyLimit())); });
    section->addLabeledRow(QStringLiteral("Maximum items"), editor);
    section->setFooter(QStringLiteral("Items beyond this limit will be automatically deleted."));
}

void HistoryTab::addClearSection()
{
    FormSection* section = addSection(QStringLiteral("Clear History"));
    // The type is spelled out because picker deduces its enumeration from a std::function, which a
    // bare lambda would not match.
    const std::function<QString(AppSettings::HistoryRetention)> title = [](AppSettings::HistoryRetention value) {
        return retentionTitle(static_cast<int>(AppSettings::rawValue(value)));
    };
    QComboBox* retention = SettingsBindings::picker(AppSettings::allHistoryRetentions, title, settings_,
        &AppSettings::historyRetention, &AppSettings::setHistoryRetention, &AppSettings::historyRetentionChanged);
    section->addLabeledRow(QStringLiteral("Delete items after"), retention);

    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addStretch(1);
    clearButton_ = new QPushButton(QStringLiteral("Clear Clipboard History"), row);
    // The colour is limited to the enabled state, so a disabled button keeps its usual look.
    clearButton_->setStyleSheet(QStringLiteral("QPushButton:enabled { color: #E5484D; }"));
    connect(clearButton_, &QPushButton::clicked, this, &HistoryTab::requestClear);
    line->addWidget(clearButton_);
    section->addRow(row);
    section->setFooter(QStringLiteral("Pinned items are never deleted. With Never, the oldest items are removed only "
                                      "once the history limit is reached."));
    // Has to follow the creation of clearButton_, which refreshItemCount uses without a check.
    refreshItemCount();
}

// A show event can arrive with no hide before it, so the old connection is dropped first;
// otherwise each save would trigger several refreshes.
void HistoryTab::showEvent(QShowEvent* event)
{
    FormPage::showEvent(event);
    // While shown, the clear button follows each save of the store by any of
    // its contexts (a copy captured, an item the panel deleted on the
    // database actor, the history pruned).
    QObject::disconnect(storeWatch_);
    if (ModelContext* context = services_.modelContext ? services_.modelContext() : nullptr)
        storeWatch_ =
            connect(&context->store().saveNotifier(), &StoreSaveNotifier::saved, this, &HistoryTab::refreshItemCount);
    // Catches up with saves made while the tab was hidden and not watching.
    refreshItemCount();
}

void HistoryTab::hideEvent(QHideEvent* event)
{
    FormPage::hideEvent(event);
    QObject::disconnect(storeWatch_);
}

void HistoryTab::refreshItemCount()
{
    ModelContext* context = services_.modelContext ? services_.modelContext() : nullptr;
    // With no context the button is disabled, just as for an empty store.
    clearButton_->setEnabled(context && HistoryClearer::itemCount(*context) > 0);
}

void HistoryTab::requestClear()
{
    if (confirmation_.confirm(this, true, std::nullopt))
        clearHistory();
    // Runs after a refusal or a failed clear as well, so the button matches the store whatever
    // happened.
    refreshItemCount();
}

bool HistoryTab::clearHistory()
{
    ModelContext* context = services_.modelContext ? services_.modelContext() : nullptr;
    // Without a context nothing is attempted: there is no alert, and the follow-up callback is not
    // run.
    if (!context)
        return false;
    const HistoryClearer::Outcome outcome = HistoryClearer::clear(*context);
    if (!outcome.cleared) {
        Log::standardOutput(QStringLiteral("[Settings] Clearing the history failed: ") + outcome.error);
        // setReportFailure may have installed an empty function; the failure is then just logged.
        if (reportFailure_)
            reportFailure_(outcome.error);
    }
    // Releasing caches and compacting the file are right either way.
    if (services_.afterHistoryCleared)
        services_.afterHistoryCleared();
    return outcome.cleared;
}
