/*
 * Builds an onboarding window controller over fakes, so that a test can steer its surroundings and
 * see what it does to them. The constructor prepares settings and shortcuts; the controller itself
 * comes only when a test calls makeController. What the controller asks is answered from plain
 * fields of the fixture, and what it does is recorded in others.
 */
#pragma once

#include "Panel/State/PanelHost.h"
#include "Model/AppSettings.h"
#include "Onboarding/OnboardingWindowController.h"
#include "Platform/Core/UserDefaults.h"
#include "Platform/Core/FrameClock.h"
#include "Platform/Desktop/GlobalShortcut.h"
#include "Platform/Desktop/WindowHints.h"
#include "support/ExpectLog.h"
#include "support/FakeKeyGrabber.h"
#include "support/FakeLoginItem.h"
#include "support/FakeWorkspace.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

// A panel whose visibility, warm-up and hides the test sees.
class RecordingPanel final : public PanelHost {
public:
    void setUpPanel() override { }
    void togglePanel() override { }
    // Keeps each call's restoreFocus in order, so a test can check both how often the panel was
    // hidden and whether focus was to go back.
    void hidePanel(bool restoreFocus) override
    {
        visible = false;
        hides.push_back(restoreFocus);
    }
    bool isPanelVisible() const override { return visible; }
    bool isWarmingUpPanel() const override { return warming; }
    Qt::KeyboardModifiers residualHotkeyModifiers() const override { return {}; }
    void updateNumberShortcutBadges(std::optional<Qt::KeyboardModifiers>) override { }
    void rebuildBackground() override { }
    void prepareForItemDrag() override { }
    void itemDragMoved(QPointF) override { }
    void restoreAfterItemDrag() override { }
    void itemDragEnded() override { }
    std::optional<RunningApplication> previousApp() const override { return std::nullopt; }
    bool installUpdateNow() override { return false; }

    bool visible = false;
    bool warming = false;
    std::vector<bool> hides;
};

// Settings, shortcuts and a workspace over fakes, and a controller that
// records its close and the program it gives the keyboard back to.
class OnboardingFixture : public ::testing::Test {
protected:
    // Members are initialised in declaration order, so the folder, the defaults and the grabber
    // exist before the shortcuts that use them.
    OnboardingFixture()
        : defaults(dir.file(QStringLiteral("settings.json")))
        , shortcuts(defaults, &grabber)
    {
        AppSettings::Services services;
        services.loginItem = &loginItem;
        settings = std::make_unique<AppSettings>(defaults, services);
        shortcuts.declare(
            QString::fromLatin1(GlobalShortcut::togglePanel), QKeyCombination(Qt::ControlModifier, Qt::Key_Space));
    }

    OnboardingWindowController& makeController()
    {
        OnboardingWindowController::Dependencies d;
        d.settings = settings.get();
        d.shortcuts = &shortcuts;
        d.frames = &FrameClock::shared();
        d.windowHints = &WindowHints::shared();
        d.panel = &panel;
        // This and the other callbacks capture the fixture, not a value, so a flag changed after
        // makeController counts from the next call.
        d.isPanelPinned = [this] { return pinned; };
        d.workspace = &workspace;
        d.activate = [this](const RunningApplication& app) { activated << app.bundleIdentifier; };
        d.bundleIdentifier = QStringLiteral("stovary");
        // The last of these drops the function it is given, so work handed to it never runs in
        // these tests.
        d.pasteAccess = {
            [this] { return trusted; }, [] { return true; }, [] {}, [](std::chrono::milliseconds, std::function<void()>) {}};
        d.reduceMotion = [this] { return reduceMotion; };
        // A second call replaces the controller and leaves the earlier reference dangling.
        controller = std::make_unique<OnboardingWindowController>(d, [this] { ++closes; });
        return *controller;
    }

    // The offscreen platform cannot stack windows; bringing ours forward says so.
    ExpectLog noRaise{QStringLiteral("^This plugin does not support raise\\(\\)$")};
    TempDir dir;
    UserDefaults defaults;
    FakeKeyGrabber grabber;
    GlobalShortcut shortcuts;
    FakeLoginItem loginItem;
    std::unique_ptr<AppSettings> settings;
    FakeWorkspace workspace;
    RecordingPanel panel;
    bool pinned = false;
    bool trusted = true;
    // These tests page faster than a video player starts up without the
    // event loop turning; the videos have tests of their own.
    bool reduceMotion = true;
    QStringList activated;
    int closes = 0;
    // Declared last and so destroyed first, while the fakes it holds pointers to are still alive.
    std::unique_ptr<OnboardingWindowController> controller;
};
