/*
 * Builds the settings window and keeps three views of the chosen tab in step: the strip buttons,
 * the tab widget and the shared state. A click on the strip goes to the tab widget, which tells
 * the state; a request from the notification centre goes to the state first, which then moves the
 * tab widget. The window also clears stray keyboard focus, mostly through zero-delay timers that
 * run after Qt has finished its own focus handling.
 */
#include "Settings/SettingsWindow.h"

#include "Model/AppSettings.h"
#include "Model/NotificationNames.h"
#include "Platform/Core/NotificationCenter.h"
#include "Platform/Shell/Symbols.h"
#include "Settings/AcknowledgementsView.h"
#include "Settings/AppearanceTab.h"
#include "Settings/ColorsTab.h"
#include "Settings/ExclusionsTab.h"
#include "Settings/GeneralTab.h"
#include "Settings/HistoryTab.h"
#include "Settings/ShortcutsTab.h"

#include <QApplication>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QEvent>
#include <QIcon>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int symbolSize = 20;
} // namespace

SettingsWindow::SettingsWindow(SettingsServices services, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , services_(std::move(services))
{
    // The window level helper recognises the settings window by this name.
    setObjectName(QStringLiteral("settings"));
    setWindowTitle(windowTitle);
    setFixedSize(frameSize);
    // A missing callback counts as no permission. This comes before the tabs are built because
    // ShortcutsTab reads the value in its constructor.
    state_.setCanPostEvents(services_.canPostEvents && services_.canPostEvents());

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    // The tabs are chosen from a strip of symbols over their titles; the
    // tab widget's own bar would not fit six titles with symbols.
    auto* strip = new QHBoxLayout;
    strip->setSpacing(2);
    strip->addStretch(1);
    stripButtons_ = new QButtonGroup(this);
    column->addLayout(strip);
    tabs_ = new QTabWidget(this);
    tabs_->setDocumentMode(true);
    tabs_->tabBar()->hide();
    column->addWidget(tabs_);

    general_ = new GeneralTab(services_);
    appearance_ = new AppearanceTab(services_);
    // The pointers in SettingsServices default to null but are dereferenced here and below, so
    // settings and clock must be set before the window is made.
    colors_ = new ColorsTab(*services_.settings, state_, services_.isCompositing);
    history_ = new HistoryTab(services_, state_);
    shortcuts_ = new ShortcutsTab(services_, state_);
    exclusions_ = new ExclusionsTab(*services_.settings, *services_.clock, state_);
    // The order of these calls must match SettingsViewState::Tab and the symbol list in
    // paintTabSymbols(), because the index is all that links them.
    tabs_->addTab(general_, QStringLiteral("General"));
    tabs_->addTab(appearance_, QStringLiteral("Appearance"));
    tabs_->addTab(colors_, QStringLiteral("Colors"));
    tabs_->addTab(history_, QStringLiteral("History"));
    tabs_->addTab(shortcuts_, QStringLiteral("Shortcuts"));
    tabs_->addTab(exclusions_, QStringLiteral("Exclusions"));
    for (int tab = 0; tab < tabs_->count(); ++tab) {
        auto* button = new QToolButton(this);
        button->setText(tabs_->tabText(tab));
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setIconSize(QSize(symbolSize, symbolSize));
        button->setMinimumWidth(66);
        // The button's id is its tab index, so idClicked can be connected straight to
        // setCurrentIndex().
        stripButtons_->addButton(button, tab);
        strip->addWidget(button);
    }
    strip->addStretch(1);
    // The tab widget chose its first tab before currentChanged was connected, so the first button
    // is checked by hand.
    stripButtons_->button(0)->setChecked(true);
    connect(stripButtons_, &QButtonGroup::idClicked, tabs_, &QTabWidget::setCurrentIndex);
    // setChecked() does not emit idClicked, so this does not lead back to the tab widget. The
    // button is tested because an empty tab widget reports index -1.
    connect(tabs_, &QTabWidget::currentChanged, stripButtons_, [this](int tab) {
        if (QAbstractButton* button = stripButtons_->button(tab))
            button->setChecked(true);
    });
    paintTabSymbols();

    connect(general_, &GeneralTab::acknowledgementsRequested, this, &SettingsWindow::showAcknowledgements);
    // This connection and the next one form a circle that stops by itself. A request for tab 3
    // sets the state, the state moves the tab widget, and the tab widget reports 3 back, which
    // setSelectedTab() drops as unchanged.
    connect(tabs_, &QTabWidget::currentChanged, &state_, &SettingsViewState::setSelectedTab);
    connect(&state_, &SettingsViewState::selectedTabChanged, this, [this](int tab) {
        tabs_->setCurrentIndex(tab);
        // After the new tab's widgets are in place.
        QTimer::singleShot(0, this, &SettingsWindow::clearFocus);
    });
    selectTabObserver_ = NotificationCenter::defaultCenter().addObserver(NotificationName::settingsSelectTab, this,
        [this](const QVariantMap& userInfo) { state_.handleSelectTab(userInfo); });
}

SettingsWindow::~SettingsWindow()
{
    // The observer's lambda uses state_, so it is removed here in the body, while the members
    // still exist.
    NotificationCenter::defaultCenter().removeObserver(selectTabObserver_);
}

void SettingsWindow::paintTabSymbols()
{
    // One symbol for each tab, in tab order; a new tab needs an entry here and a higher tabCount.
    static const QString symbols[SettingsViewState::tabCount]{QStringLiteral("gearshape"), QStringLiteral("paintbrush"),
        QStringLiteral("paintpalette"), QStringLiteral("clock"), QStringLiteral("keyboard"), QStringLiteral("nosign")};
    const QColor color = palette().color(QPalette::WindowText);
    for (int tab = 0; tab < tabs_->count(); ++tab)
        stripButtons_->button(tab)->setIcon(QIcon(Symbols::pixmap(symbols[tab], symbolSize, color, devicePixelRatioF())));
}

void SettingsWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The icons are made with a fixed text colour, so a new palette needs new ones.
    if (event->type() == QEvent::PaletteChange)
        paintTabSymbols();
    // The store may have gained or lost items while another window was in front.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        history_->refreshItemCount();
}

void SettingsWindow::open()
{
    show();
    // Only the minimised flag is removed and the active one added; the other state flags stay as
    // they were.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    raise();
    activateWindow();
}

void SettingsWindow::clearFocus()
{
    // The call goes through a QWidget pointer to QWidget's own clearFocus(), which is not virtual,
    // so this method does not call itself. A text field that loses the focus ends its editing, and
    // a ShortcutRecorder its recording.
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
}

void SettingsWindow::showAcknowledgements()
{
    AcknowledgementsView sheet(Acknowledgements::components(), this);
    // exec() runs its own event loop until the sheet is closed, so the sheet can live on the
    // stack.
    sheet.exec();
}

void SettingsWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // After the window's first layout, which may hand the focus to a field.
    QTimer::singleShot(0, this, &SettingsWindow::clearFocus);
}

void SettingsWindow::mousePressEvent(QMouseEvent* event)
{
    // A click that no control took for itself: the empty area of a form.
    clearFocus();
    QWidget::mousePressEvent(event);
}
