#pragma once

#include "Settings/FormPage.h"

#include <optional>

class AppSettings;
class QPushButton;
struct SettingsServices;

// The General tab: start at login, updates, code detection, link cleaning,
// the web pages, the acknowledgements and the version line.
class GeneralTab : public FormPage {
    Q_OBJECT
public:
    static inline const QString privacyPolicyAddress = QStringLiteral("https://stovary.app/privacy");
    static inline const QString supportAddress = QStringLiteral("https://stovary.app/support");

    explicit GeneralTab(SettingsServices& services, QWidget* parent = nullptr);

    // "Restart to Update" while an update waits, else "Check for Updates...".
    static QString updateButtonTitle(bool isUpdateReady);
    // The Updates section's footer, with or without an update feed.
    static QString updatesFooter(bool configured);
    // "Stovary v<short> (<build>)"; nothing when either part is missing.
    static std::optional<QString> versionText(const QString& shortVersion, const QString& build);
    // Opens address when it forms a URL; nothing otherwise.
    static void openAddress(const QString& address, const std::function<void(const QUrl&)>& open);

signals:
    void acknowledgementsRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void addStartupSection();
    void addUpdatesSection();
    void addDetectionSections();
    void addAboutSection();

    SettingsServices& services_;
    AppSettings& settings_;
};
