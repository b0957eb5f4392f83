/*
 * Builds a settings page whose sections are created once, in the constructor, and then kept
 * current by change signals from AppSettings. Toggles write straight to the settings object, while
 * the update check and the opening of web pages go through callbacks held in SettingsServices.
 * Both objects are held by reference, so they must outlive the tab, and services.settings must not
 * be null when the tab is constructed.
 */
#include "Settings/GeneralTab.h"

#include "Model/AppSettings.h"
#include "Platform/Shell/SoftwareUpdater.h"
#include "Settings/SettingsBindings.h"
#include "Settings/SettingsServices.h"

#include <QPushButton>
#include <QUrl>

GeneralTab::GeneralTab(SettingsServices& services, QWidget* parent)
    : FormPage(parent)
    , services_(services)
    , settings_(*services.settings)
{
    // The order of these calls is the order of the sections on the page.
    addStartupSection();
    addUpdatesSection();
    addDetectionSections();
    addAboutSection();
}

QString GeneralTab::updatesFooter(bool configured)
{
    // Stovary never installs what it finds: the footer says how an update arrives.
    if (!configured)
        return SoftwareUpdater::notConfiguredText;
    return QStringLiteral("Stovary will check for updates automatically. New versions are installed with your "
                          "package manager or from the release page.");
}

QString GeneralTab::updateButtonTitle(bool isUpdateReady)
{
    return isUpdateReady ? QStringLiteral("Restart to Update") : QStringLiteral("Check for Updates...");
}

// For example, "1.2" and "34" give "Stovary v1.2 (34)".
std::optional<QString> GeneralTab::versionText(const QString& shortVersion, const QString& build)
{
    if (shortVersion.isEmpty() || build.isEmpty())
        return std::nullopt;
    return QStringLiteral("Stovary v") + shortVersion + QStringLiteral(" (") + build + u')';
}

void GeneralTab::openAddress(const QString& address, const std::function<void(const QUrl&)>& open)
{
    // A relative text such as "privacy" still parses as a valid QUrl, so the scheme is tested
    // separately. An empty open callback is caught here too, which lets callers pass theirs
    // unchecked.
    const QUrl url(address, QUrl::StrictMode);
    if (address.isEmpty() || !url.isValid() || url.scheme().isEmpty() || !open)
        return;
    open(url);
}

void GeneralTab::showEvent(QShowEvent* event)
{
    FormPage::showEvent(event);
    // A change made outside (the autostart file edited or removed) shows each time.
    settings_.refreshLaunchAtLoginStatus();
}

void GeneralTab::addStartupSection()
{
    FormSection* startup = addSection(QStringLiteral("Startup"));
    startup->addRow(SettingsBindings::toggle(QStringLiteral("Start at login"), settings_, &AppSettings::launchAtLogin,
        &AppSettings::setLaunchAtLogin, &AppSettings::launchAtLoginChanged));
    // The desktop has no approval step; the row follows the flag all the same.
    QPushButton* approve = linkButton(QStringLiteral("Approve in System Settings"));
    // The signal below reports later changes only, so the first state has to be set by hand.
    approve->setVisible(settings_.launchAtLoginNeedsApproval());
    // With the button as context object, the connection ends when the button is destroyed.
    connect(&settings_, &AppSettings::launchAtLoginNeedsApprovalChanged, approve,
        [this, approve] { approve->setVisible(settings_.launchAtLoginNeedsApproval()); });
    startup->addRow(approve);
}

void GeneralTab::addUpdatesSection()
{
    FormSection* updates = addSection(QStringLiteral("Updates"));
    auto* button = new QPushButton(updateButtonTitle(settings_.isUpdateReady()));
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&settings_, &AppSettings::isUpdateReadyChanged, button,
        [this, button] { button->setText(updateButtonTitle(settings_.isUpdateReady())); });
    // The callback is looked up at each click, so one assigned after construction still works and
    // an empty one makes the click do nothing.
    connect(button, &QPushButton::clicked, this, [this] {
        if (services_.checkForUpdates)
            services_.checkForUpdates();
    });
    updates->addRow(button);
    // Unlike the button's title, this text is worked out once, at construction; an empty
    // updatesConfigured counts as not configured.
    updates->setFooter(updatesFooter(services_.updatesConfigured && services_.updatesConfigured()));
}

void GeneralTab::addDetectionSections()
{
    FormSection* code = addSection(QStringLiteral("Code Detection"));
    code->addRow(SettingsBindings::toggle(QStringLiteral("Auto-detect programming languages"), settings_,
        &AppSettings::detectCode, &AppSettings::setDetectCode, &AppSettings::detectCodeChanged));
    code->setFooter(QStringLiteral("Adds detected code snippets to the Code column."));

    FormSection* links = addSection(QStringLiteral("Link Cleaning"));
    links->addRow(SettingsBindings::toggle(QStringLiteral("Remove tracking parameters"), settings_,
        &AppSettings::removeTrackingParameters, &AppSettings::setRemoveTrackingParameters,
        &AppSettings::removeTrackingParametersChanged));
    links->setFooter(QStringLiteral("Strips tracking parameters (fbclid, utm_, gclid…) from copied links."));
}

void GeneralTab::addAboutSection()
{
    FormSection* about = addSection();
    QPushButton* privacy = linkButton(QStringLiteral("Privacy Policy"));
    // The callback is read from services_ at the click, not captured when the page is built.
    connect(privacy, &QPushButton::clicked, this, [this] { openAddress(privacyPolicyAddress, services_.openUrl); });
    QPushButton* support = linkButton(QStringLiteral("Support"));
    connect(support, &QPushButton::clicked, this, [this] { openAddress(supportAddress, services_.openUrl); });
    QPushButton* acknowledgements = linkButton(QStringLiteral("Acknowledgements"));
    // The tab just passes the click on as its own signal; showing the acknowledgements is left to
    // whoever connects to it.
    connect(acknowledgements, &QPushButton::clicked, this, &GeneralTab::acknowledgementsRequested);
    for (QPushButton* button : {privacy, support, acknowledgements})
        about->addRow(button);
    // Without both version parts the section gets no footer at all, rather than half a version
    // line.
    if (const auto version = versionText(services_.shortVersion, services_.buildNumber)) {
        about->setFooter(*version);
        // Selectable text lets the user copy the version.
        about->footer()->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
}
