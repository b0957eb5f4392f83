/*
 * Gives each test a fresh set of settings, fakes and store, with one settings window on top that
 * is built on the first call of window(). A test can therefore prepare settings or fakes first and
 * have the window start from them. services() connects the window's callbacks to counters and
 * lists in the fixture, which the test reads afterwards. The order of the members matters, as
 * later ones hold addresses of earlier ones.
 */
#pragma once

#include "Model/AppSettings.h"
#include "Model/ClipboardItem.h"
#include "Platform/Core/Clock.h"
#include "Platform/Desktop/GlobalShortcut.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Store/ObjectStore.h"
#include "Platform/Core/UserDefaults.h"
#include "Settings/SettingsServices.h"
#include "Settings/SettingsWindow.h"
#include "support/FakeInputSources.h"
#include "support/FakeKeyGrabber.h"
#include "support/FakeLoginItem.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>

// The real settings window over settings in a temporary defaults file, a
// shortcut library with a fake grabber and an in-memory history store.
class SettingsWindowFixture : public ::testing::Test {
protected:
    static inline const QString panelShortcut = QString::fromLatin1(GlobalShortcut::togglePanel);
    static constexpr QKeyCombination defaultShortcut{Qt::MetaModifier, Qt::Key_Space};

    // Members are initialised in the order they are declared below, not in the order of this list,
    // so a new one must be declared after whatever it uses.
    SettingsWindowFixture()
        : defaults(dir.file(QStringLiteral("defaults.json")))
        , settings(defaults, AppSettings::Services{&loginItem, &inputSources, {}})
        , shortcuts(defaults, &grabber)
        , store(ObjectStore::openInMemory({&ClipboardItem::entityDescription()}))
    {
        shortcuts.declare(panelShortcut, defaultShortcut);
        shortcuts.enable({panelShortcut});
        AppSettings::setShared(&settings);
    }

    // The body runs before any member is destroyed, so the shared pointer is gone before the
    // settings are.
    ~SettingsWindowFixture() override { AppSettings::setShared(nullptr); }

    // Returns a new value on each call, so a test can change one entry and build a second window
    // from it. No highlighter and no updatesConfigured are set here; tests rely on both gaps.
    SettingsServices services()
    {
        SettingsServices s;
        s.settings = &settings;
        s.shortcuts = &shortcuts;
        s.clock = &Clock::shared();
        s.modelContext = [this] { return &store->mainContext(); };
        s.afterHistoryCleared = [this] { ++followUps; };
        // Reads the flag when asked, so a test can grant the permission while the window is open.
        s.canPostEvents = [this] { return trusted; };
        s.openUrl = [this](const QUrl& url) { opened << url; };
        s.checkForUpdates = [this] { ++updateChecks; };
        s.shortVersion = QStringLiteral("1.4");
        s.buildNumber = QStringLiteral("77");
        return s;
    }

    SettingsWindow& window()
    {
        if (!window_)
            window_ = std::make_unique<SettingsWindow>(services());
        return *window_;
    }

    // Saves at once and returns the item, so that a test can remove it later. The check is an
    // EXPECT because a fatal assertion can't be used in a function that returns a value.
    std::shared_ptr<ClipboardItem> addItem(const QString& text, bool pinned)
    {
        auto item = ClipboardItem::create(ClipboardItemType::text);
        item->setTextContent(text);
        item->setIsPinned(pinned);
        store->mainContext().insert(item);
        EXPECT_TRUE(store->mainContext().save());
        return item;
    }

    // A failed count gives -1, which can't be mistaken for an empty store.
    int storedItems() { return store->mainContext().count<ClipboardItem>().value_or(-1); }

    TempDir dir;
    UserDefaults defaults;
    FakeLoginItem loginItem;
    FakeInputSources inputSources;
    AppSettings settings;
    FakeKeyGrabber grabber;
    GlobalShortcut shortcuts;
    std::shared_ptr<ObjectStore> store;
    bool trusted = true;
    int followUps = 0;
    int updateChecks = 0;
    QList<QUrl> opened;
    // Declared last and so destroyed first, while the settings, shortcuts and store it points to
    // still exist.
    std::unique_ptr<SettingsWindow> window_;
};
