#pragma once

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class Clock;

// Answers "openSettingsRequest" by opening the settings window. The settings
// window installs how it opens (setOpenAction); until one is installed a
// request is only logged.
class SettingsOpener : public QObject {
    Q_OBJECT
public:
    explicit SettingsOpener(QObject* parent = nullptr);
    ~SettingsOpener() override;

    static void setOpenAction(std::function<void()> open);

private:
    quint64 observer_ = 0;
};

// Opens the settings from anywhere (the status menu, a colour item's menu),
// optionally on a given tab. Main thread only.
class SettingsLinkHelper {
public:
    static constexpr std::chrono::milliseconds tabSelectionDelay{100};

    // The tab selection waits on clock's timer.
    explicit SettingsLinkHelper(Clock& clock);

    // Posts "openSettingsRequest"; with a tab, "settingsSelectTab" ("tab")
    // follows 0.1 s later so the window exists when it arrives.
    void openSettings(std::optional<int> tab = std::nullopt);
    // Makes the opener on first use; start-up calls it so the first request
    // needs no set-up.
    void installOpener();

    bool isSetup() const { return opener_ != nullptr; }
    SettingsOpener* opener() const { return opener_.get(); }

private:
    Clock& clock_;
    std::unique_ptr<SettingsOpener> opener_;
};
