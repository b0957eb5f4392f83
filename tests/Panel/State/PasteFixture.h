#pragma once

#include "Capture/ClipboardMonitor.h"
#include "Model/AppSettings.h"
#include "Model/ClipboardItem.h"
#include "Panel/State/Paste/PasteService.h"
#include "Panel/State/Drag/DragTemporaryFiles.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Store/ObjectStore.h"
#include "Platform/Core/UserDefaults.h"
#include "support/FakeActiveWindow.h"
#include "support/FakeClock.h"
#include "support/FakeInputSources.h"
#include "support/FakeKeyEventPoster.h"
#include "support/FakeLoginItem.h"
#include "support/FakePasteboard.h"
#include "support/TempDir.h"

#include <QMimeData>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

inline void PrintTo(const QString& value, std::ostream* out)
{
    *out << '"' << value.toStdString() << '"';
}

inline void PrintTo(const QByteArray& value, std::ostream* out)
{
    *out << '"' << value.left(200).toStdString() << '"';
}

// Items in a history store in memory, with the clock, clipboard, windows and
// keystrokes faked, settings over temporary files, and drag files in a
// temporary folder.
class PasteFixture : public ::testing::Test {
protected:
    PasteFixture()
    {
        UserDefaults::setStandardFilePath(dir.file(QStringLiteral("standard.json")));
        defaults = std::make_unique<UserDefaults>(dir.file(QStringLiteral("settings.json")));
        AppSettings::Services services;
        services.loginItem = &loginItem;
        services.inputSources = &inputSources;
        settings = std::make_unique<AppSettings>(*defaults, services);
        AppSettings::setShared(settings.get());
        store = ObjectStore::openInMemory({&ClipboardItem::entityDescription()});
    }

    ~PasteFixture() override { AppSettings::setShared(nullptr); }

    std::shared_ptr<ClipboardItem> insert(ClipboardItemType type, const std::optional<QString>& text = std::nullopt)
    {
        auto item = ClipboardItem::create(type);
        if (text)
            item->setTextContent(*text);
        store->mainContext().insert(item);
        return item;
    }

    // A file in the fixture's folder, with the given bytes.
    QUrl writeFile(const QString& name, const QByteArray& bytes)
    {
        QFile file(dir.file(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return QUrl::fromLocalFile(file.fileName());
    }

    // The active window asks for the clipboard we own, as a target does
    // when the paste keystroke reaches it.
    void activeWindowAsks() const { pasteboard.request(windows.activeId.value_or(0)); }

    // What a paste service of the fixture works with: its fakes, and the
    // capture engine a test started.
    PasteService::Services pasteServices()
    {
        return {clock, pasteboard, windows, keys, *settings, *defaults, [] { return ClipboardMonitor::shared(); }};
    }

    // Lets every paste of the fixture's services finish (its restore included)
    // while the fakes it uses are still there.
    void finishPastes() { clock.advance(PasteService::deliveryBound + std::chrono::seconds(1)); }

    QString clipboardText() const
    {
        const QMimeData* mime = pasteboard.contents();
        return mime ? mime->text() : QString();
    }

    TempDir dir;
    FakeClock clock;
    FakePasteboard pasteboard;
    FakeActiveWindow windows;
    FakeKeyEventPoster keys;
    FakeLoginItem loginItem;
    FakeInputSources inputSources;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<AppSettings> settings;
    std::shared_ptr<ObjectStore> store;
    DragTemporaryFiles dragFiles{dir.file(QStringLiteral("drag")), clock};
};
