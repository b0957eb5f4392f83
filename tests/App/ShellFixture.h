#pragma once

#include "App/DoubleTapService.h"
#include "Model/SettingsFixture.h"
#include "Platform/Desktop/GlobalShortcut.h"
#include "Platform/Desktop/KeyGrabber.h"
#include "Platform/Desktop/ModifierTapSource.h"
#include "support/FakeClock.h"

#include <set>

// Grabs every combination unless refuseGrabs is set.
class ScriptedGrabber final : public KeyGrabber {
public:
    bool refuseGrabs = false;
    std::set<int> held;
    bool grab(QKeyCombination c) override
    {
        if (refuseGrabs)
            return false;
        held.insert(c.toCombined());
        return true;
    }
    void ungrab(QKeyCombination c) override { held.erase(c.toCombined()); }
};

// A session-key source whose start succeeds only while allowStart is set.
class ScriptedTapSource final : public ModifierTapSource {
public:
    bool allowStart = false;
    int starts = 0;
    bool running = false;
    bool start() override
    {
        ++starts;
        running = allowStart;
        return running;
    }
    void stop() override { running = false; }
    bool isRunning() const override { return running; }
};

// Settings over a temporary defaults file (installed as the shared ones),
// a fake clock, the shortcut library over a scripted grabber and a scripted
// modifier source.
class ShellFixture : public SettingsFixture {
protected:
    void SetUp() override
    {
        start();
        AppSettings::setShared(settings.get());
        shortcutDefaults = std::make_unique<UserDefaults>(dir.file(QStringLiteral("shortcuts.json")));
        shortcuts = std::make_unique<GlobalShortcut>(*shortcutDefaults, &grabber);
        shortcuts->declare(panelName, QKeyCombination(Qt::MetaModifier, Qt::Key_Space));
    }
    void TearDown() override { AppSettings::setShared(nullptr); }

    bool shortcutEnabled() const { return shortcuts->isEnabled(panelName); }
    std::unique_ptr<DoubleTapService> makeService(std::function<void()> onDoubleTap)
    {
        return std::make_unique<DoubleTapService>(&tapSource, *settings, clock, std::move(onDoubleTap));
    }

    const QString panelName = QString::fromLatin1(GlobalShortcut::togglePanel);
    FakeClock clock;
    ScriptedGrabber grabber;
    ScriptedTapSource tapSource;
    std::unique_ptr<UserDefaults> shortcutDefaults;
    std::unique_ptr<GlobalShortcut> shortcuts;
};
