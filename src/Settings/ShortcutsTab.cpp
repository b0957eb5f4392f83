/*
 * Builds the Shortcuts page: the choice of activation method, a list of the panel's keys and notes
 * on what cannot be used. Clicks on the method buttons only write to AppSettings; its change
 * signal then updates the page, so a change made elsewhere shows in the same way. The footer
 * depends on both the method and the paste permission, and is rebuilt when either changes. While
 * the page is visible and the permission is missing, a timer asks for it again and again and puts
 * a grant into the shared state.
 */
#include "Settings/ShortcutsTab.h"

#include "Model/AppSettings.h"
#include "Platform/Core/KeyNames.h"
#include "Platform/Desktop/GlobalShortcut.h"
#include "Settings/SettingsBindings.h"
#include "Settings/SettingsServices.h"
#include "Settings/SettingsViewState.h"
#include "Settings/ShortcutRecorder.h"
#include "Settings/ShortcutsFooter.h"

#include <QButtonGroup>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>

namespace {
constexpr int modeRowHeight = 30;
constexpr int keysColumnWidth = 100;

QString modifierTitle(AppSettings::DoubleTapModifier modifier)
{
    return KeyNames::modifier(AppSettings::modifierKey(modifier)).name;
}

} // namespace

const QList<ShortcutsTab::Reference>& ShortcutsTab::panelShortcuts()
{
    // These texts are for display only, and this class binds none of the keys. A change to a panel
    // shortcut has to be repeated here by hand.
    static const QList<Reference> list{
        {QStringLiteral("Ctrl+K"), QStringLiteral("Clear history")},
        {QStringLiteral("Ctrl+P"), QStringLiteral("Pin the app panel")},
        {QStringLiteral("Ctrl+B / Ctrl+."), QStringLiteral("Toggle History column (Expanded view)")},
        {QStringLiteral("Super+1–7"), QStringLiteral("Switch tabs (Tab view)")},
        {QStringLiteral("Tab"), QStringLiteral("Next tab (Tab view)")},
        {QStringLiteral("Shift+Tab / Super+Tab"), QStringLiteral("Previous tab (Tab view)")},
        {QStringLiteral("Ctrl+1–9"), QStringLiteral("Paste item 1–9 (current tab, or History column)")},
        {QStringLiteral("↑ ↓ ← →"), QStringLiteral("Navigate items")},
        {QStringLiteral("Return"), QStringLiteral("Paste selected item")},
    };
    return list;
}

ShortcutsTab::ShortcutsTab(SettingsServices& services, SettingsViewState& state, QWidget* parent)
    : FormPage(parent)
    , services_(services)
    , state_(state)
    , settings_(*services.settings)
{
    // The timer is only prepared here; restartPoll() starts it when the page is shown.
    poll_.setInterval(pollInterval);
    connect(&poll_, &QTimer::timeout, this, &ShortcutsTab::watchAccessibilityTrust);
    // This section makes the buttons, the stacked rows and the Allow link that
    // showActivationMode() and refreshFooter() use, so it has to be built before either is called.
    addQuickAccessSection();
    addReferenceSection();
    addLimitationsSection();
    connect(&settings_, &AppSettings::activationModeChanged, this, [this] {
        showActivationMode();
        refreshFooter();
        restartPoll();
    });
    connect(&state_, &SettingsViewState::canPostEventsChanged, this, &ShortcutsTab::refreshFooter);
    // The signals report changes only, so the starting values are shown by direct calls.
    showActivationMode();
    refreshFooter();
}

void ShortcutsTab::addQuickAccessSection()
{
    quickAccess_ = addSection(QStringLiteral("Quick access"));
    auto* segments = new QWidget;
    auto* line = new QHBoxLayout(segments);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(0);
    auto* group = new QButtonGroup(segments);
    // showActivationMode() takes button 0 for double tap and button 1 for the shortcut, so
    // allActivationModes must list them in that order.
    for (AppSettings::ActivationMode mode : AppSettings::allActivationModes) {
        auto* button = new QPushButton(
            mode == AppSettings::ActivationMode::doubleTap ? QStringLiteral("Double tap") : QStringLiteral("Shortcut"));
        button->setCheckable(true);
        // A segmented control: the chosen segment in the selection colour.
        button->setStyleSheet(QStringLiteral(
            "QPushButton { padding: 3px 10px; border: 1px solid rgba(128, 128, 128, 120); background: palette(button); }"
            "QPushButton:checked { background: palette(highlight); color: palette(highlighted-text); "
            "border-color: palette(highlight); }"));
        group->addButton(button);
        line->addWidget(button);
        modeButtons_ << button;
        // The button does not update the rest of the page itself; that follows from
        // activationModeChanged.
        connect(button, &QPushButton::clicked, &settings_, [this, mode] { settings_.setActivationMode(mode); });
    }
    quickAccess_->addLabeledRow(QStringLiteral("Activation method"), segments);

    modeRow_ = new QStackedWidget;
    // Both rows share one fixed height, so the rows below stay in place when the method changes.
    modeRow_->setFixedHeight(modeRowHeight);
    auto* shortcutRow = new QWidget;
    auto* shortcutLine = new QHBoxLayout(shortcutRow);
    shortcutLine->setContentsMargins(0, 0, 0, 0);
    shortcutLine->addWidget(new QLabel(QStringLiteral("Custom shortcut")));
    shortcutLine->addStretch(1);
    // The recorder takes a reference, so the shortcuts service must not be null when this page is
    // built.
    recorder_ = new ShortcutRecorder(*services_.shortcuts, QString::fromLatin1(GlobalShortcut::togglePanel));
    shortcutLine->addWidget(recorder_);
    // The order of the pages matters: showActivationMode() expects the recorder at index 0 and the
    // modifier picker at index 1.
    modeRow_->addWidget(shortcutRow);

    auto* modifierRow = new QWidget;
    auto* modifierLine = new QHBoxLayout(modifierRow);
    modifierLine->setContentsMargins(0, 0, 0, 0);
    modifierLine->addWidget(new QLabel(QStringLiteral("Modifier key")));
    modifierLine->addStretch(1);
    // The picker is given the getter, the setter and the change signal of the setting, so nothing
    // else in this class has to handle the modifier.
    modifierLine->addWidget(SettingsBindings::picker(AppSettings::allDoubleTapModifiers,
        std::function<QString(AppSettings::DoubleTapModifier)>(modifierTitle), settings_, &AppSettings::doubleTapModifier,
        &AppSettings::setDoubleTapModifier, &AppSettings::doubleTapModifierChanged));
    modeRow_->addWidget(modifierRow);
    quickAccess_->addRow(modeRow_);

    // Why a recorded combination was refused, under the recorder.
    recorderMessage_ = new ToneLabel(QString(), 1.0);
    recorderMessage_->setWordWrap(true);
    recorderMessage_->setStyleSheet(QStringLiteral("color: #E5484D;"));
    recorderMessage_->hide();
    connect(recorder_, &ShortcutRecorder::messageChanged, recorderMessage_, [this](const QString& message) {
        recorderMessage_->setText(message);
        // ShortcutRecorder sends an empty message after a success or a removal, which hides the
        // label again.
        recorderMessage_->setVisible(!message.isEmpty());
    });
    quickAccess_->addRow(recorderMessage_);

    // The text stays empty until refreshFooter() fills it at the end of the constructor.
    quickAccess_->setFooter(QString());
    allow_ = linkButton(QStringLiteral("Allow"));
    // The request gives no result back. A grant is noticed later by the timer, through
    // watchAccessibilityTrust().
    connect(allow_, &QPushButton::clicked, this, [this] {
        if (services_.requestPasteAccess)
            services_.requestPasteAccess();
    });
    quickAccess_->footerLayout()->addWidget(allow_);
}

void ShortcutsTab::addReferenceSection()
{
    FormSection* section = addSection(QStringLiteral("Keyboard Shortcuts"));
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSizeF(font().pointSizeF());
    // The keys column is as wide as its longest keys in this font, at least
    // keysColumnWidth: "Shift+Tab / Super+Tab" is wider than that.
    const QFontMetrics metrics(mono);
    int keysWidth = keysColumnWidth;
    // One average character is added as a gap before the description. If each character is 8
    // pixels wide, the 21 characters of "Shift+Tab / Super+Tab" need 168 + 8 = 176 pixels, while
    // "Return" needs 56 and would not widen the column beyond 100.
    for (const Reference& reference : panelShortcuts())
        keysWidth = std::max(keysWidth, metrics.horizontalAdvance(reference.keys) + metrics.averageCharWidth());
    for (const Reference& reference : panelShortcuts()) {
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        auto* keys = new QLabel(reference.keys);
        keys->setFont(mono);
        // Each row has its own layout, so the same fixed width is what lines the descriptions up.
        keys->setFixedWidth(keysWidth);
        line->addWidget(keys);
        auto* description = new ToneLabel(reference.description, ToneLabel::secondary);
        description->setWordWrap(true);
        line->addWidget(description, 1);
        section->addRow(row);
    }
}

void ShortcutsTab::addLimitationsSection()
{
    FormSection* section = addSection();
    auto* block = new QWidget;
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(8);
    auto* title = new QLabel(QStringLiteral("Shortcut limitations"));
    QFont headline = title->font();
    headline.setBold(true);
    title->setFont(headline);
    column->addWidget(title);
    for (const QString& text :
        {QStringLiteral("Application shortcuts (e.g., Ctrl+C, Ctrl+V, Ctrl+Q) are reserved and cannot be used."),
            QStringLiteral("Desktop-wide shortcuts (e.g., Alt+Tab, Super+L) must be freed in the desktop's keyboard "
                           "settings before use."),
            QStringLiteral("Super+1 and Super+2 often switch workspaces or start applications on the desktop. If they "
                           "do on yours, use Tab / Super+Tab to change tabs instead.")}) {
        auto* label = new ToneLabel(text, ToneLabel::secondary);
        label->setWordWrap(true);
        column->addWidget(label);
    }
    // The callback is tested once, when the page is built, and the click handler calls it without
    // a test. It must therefore stay set as long as the page exists.
    if (services_.openKeyboardSettings) {
        QPushButton* open = linkButton(QStringLiteral("Open Keyboard Shortcuts"));
        connect(open, &QPushButton::clicked, this, [this] { services_.openKeyboardSettings(); });
        column->addWidget(open);
    }
    section->addRow(block);
}

void ShortcutsTab::showActivationMode()
{
    const bool shortcut = settings_.activationMode() == AppSettings::ActivationMode::shortcut;
    // The buttons and the stacked rows are in opposite order: shortcut mode is button 1 and row 0,
    // double tap is button 0 and row 1. setChecked() does not emit clicked, so the setting is not
    // written back.
    modeButtons_[shortcut ? 1 : 0]->setChecked(true);
    modeRow_->setCurrentIndex(shortcut ? 0 : 1);
}

void ShortcutsTab::refreshFooter()
{
    // Both inputs are read afresh, so it does not matter which of the two signals led here.
    const ShortcutsFooter footer = ShortcutsFooter::make(state_.canPostEvents(), settings_.activationMode());
    quickAccess_->setFooter(footer.text);
    allow_->setVisible(footer.offersAllow);
}

void ShortcutsTab::watchAccessibilityTrust()
{
    // The shared state may have been set by other code since the last tick; then there is nothing
    // left to wait for.
    if (state_.canPostEvents()) {
        poll_.stop();
        return;
    }
    if (services_.canPostEvents && services_.canPostEvents()) {
        // The state's signal runs refreshFooter(), which hides the Allow button, so nothing more
        // is needed here. Without a canPostEvents callback this point is not reached and the
        // footer stays as it is.
        state_.setCanPostEvents(true);
        poll_.stop();
    }
}

void ShortcutsTab::restartPoll()
{
    // Stopping first gives a clean start: the timer runs afterwards only if both conditions hold
    // at this moment, and then with a full interval before the first check.
    poll_.stop();
    if (isVisible() && !state_.canPostEvents())
        poll_.start();
}

void ShortcutsTab::showEvent(QShowEvent* event)
{
    FormPage::showEvent(event);
    // Qt marks a widget visible before it sends the show event, so the isVisible() test in
    // restartPoll() already succeeds here.
    restartPoll();
}

void ShortcutsTab::hideEvent(QHideEvent* event)
{
    FormPage::hideEvent(event);
    // A hidden page does not poll. Showing it again goes through restartPoll(), which takes up the
    // wait if the permission is still missing.
    poll_.stop();
}
