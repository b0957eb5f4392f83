#include "Settings/SettingsWindow.h"

#include "Model/AppSettings.h"
#include "Model/NotificationNames.h"
#include "Platform/Core/NotificationCenter.h"
#include "Settings/AcknowledgementsView.h"
#include "Settings/AppearanceTab.h"
#include "Settings/ColorsTab.h"
#include "Settings/ExclusionsTab.h"
#include "Settings/GeneralTab.h"
#include "Settings/HistoryTab.h"
#include "Settings/ShortcutsTab.h"

#include <QApplication>
#include <QIcon>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

SettingsWindow::SettingsWindow(SettingsServices services, QWidget* parent)
    : QWidget(parent, Qt::Window), services_(std::move(services))
{
    // The window level helper recognises the settings window by this name.
    setObjectName(QStringLiteral("settings"));
    setWindowTitle(windowTitle);
    setFixedSize(frameSize);
    state_.setCanPostEvents(services_.canPostEvents && services_.canPostEvents());

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    tabs_ = new QTabWidget(this);
    tabs_->setDocumentMode(true);
    tabs_->setUsesScrollButtons(false);
    tabs_->tabBar()->setExpanding(true);
    tabs_->tabBar()->setElideMode(Qt::ElideNone);
    // Six titles fit the fixed width only with tight tabs.
    tabs_->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 5px 7px; min-width: 0px; }"));
    column->addWidget(tabs_);

    general_ = new GeneralTab(services_);
    appearance_ = new AppearanceTab(services_);
    colors_ = new ColorsTab(*services_.settings, state_);
    history_ = new HistoryTab(services_, state_);
    shortcuts_ = new ShortcutsTab(services_, state_);
    exclusions_ = new ExclusionsTab(*services_.settings, state_);
    addTab(general_, QStringLiteral("General"), {QStringLiteral("preferences-system"), QStringLiteral("configure")});
    addTab(appearance_, QStringLiteral("Appearance"),
        {QStringLiteral("preferences-desktop-theme"), QStringLiteral("applications-graphics")});
    addTab(colors_, QStringLiteral("Colors"), {QStringLiteral("preferences-desktop-color"), QStringLiteral("color-management")});
    addTab(history_, QStringLiteral("History"), {QStringLiteral("document-open-recent"), QStringLiteral("appointment-soon")});
    addTab(shortcuts_, QStringLiteral("Shortcuts"),
        {QStringLiteral("preferences-desktop-keyboard"), QStringLiteral("input-keyboard")});
    addTab(exclusions_, QStringLiteral("Exclusions"), {QStringLiteral("action-unavailable"), QStringLiteral("dialog-error")});

    connect(general_, &GeneralTab::acknowledgementsRequested, this, &SettingsWindow::showAcknowledgements);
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
    NotificationCenter::defaultCenter().removeObserver(selectTabObserver_);
}

void SettingsWindow::addTab(QWidget* tab, const QString& title, const QStringList& iconNames)
{
    QIcon icon;
    for (const QString& name : iconNames) {
        icon = QIcon::fromTheme(name);
        if (!icon.isNull())
            break;
    }
    tabs_->addTab(tab, icon, title);
}

void SettingsWindow::open()
{
    show();
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    raise();
    activateWindow();
}

void SettingsWindow::clearFocus()
{
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
}

void SettingsWindow::showAcknowledgements()
{
    AcknowledgementsView sheet(Acknowledgements::components(), this);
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
