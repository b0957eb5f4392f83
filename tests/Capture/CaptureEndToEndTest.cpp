// The whole capture road against a real X server: copies made by another
// program (xclip) on a private Xvfb display are read through the X11
// clipboard layer, classified with the real recognisers, de-duplicated and
// stored in a real store file. The parent test starts Xvfb and runs this
// binary again on it (CaptureEndToEndChild.*), since the Qt application
// object of a test binary exists before any test runs.
#include "Capture/CapturePipeline.h"
#include "Capture/ClipboardMonitor.h"
#include "Model/AppSettings.h"
#include "Model/ClipboardItem.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Store/ObjectStore.h"
#include "Platform/Desktop/Pasteboard.h"
#include "Platform/Core/UserDefaults.h"
#include "support/TempDir.h"
#include "support/XvfbChildRun.h"
#include "support/TestPng.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Its presence alone marks the child run: the parent passes the name on, and isChild() does not
// look at the value.
const char* const childMarker = "STOVARY_CAPTURE_E2E_CHILD";

bool isChild()
{
    return qEnvironmentVariableIsSet(childMarker);
}

TEST(CaptureEndToEnd, CopiesUnderXvfbBecomeStoredItems)
{
    if (isChild())
        GTEST_SKIP() << "the parent test runs only outside the X server";
    // The child's copy() runs xclip and asserts an exit code of 0, so a machine without it is
    // skipped here instead of failing there.
    if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
        GTEST_SKIP() << "xclip is not installed";
    const XvfbServer server;
    if (!server.isRunning())
        GTEST_SKIP() << server.skipReason().toStdString();

    // The filter goes by suite name: a new test in the CaptureEndToEndChild fixture is picked up
    // by this run, while a fixture with another name would not be run on the server.
    const XvfbChildRun child =
        XvfbChildRun::start(server, QStringLiteral("CaptureEndToEndChild.*"), QString::fromLatin1(childMarker));
    child.expectEveryTestPassed();
}

// Settings over a temporary defaults file, a store file in a temporary
// folder, and the real monitor with the real pipeline installed.
class CaptureEndToEndChild : public ::testing::Test {
protected:
    // Builds from the bottom up and starts monitoring last, so that the counting handler is
    // connected before a first copy can be taken. A skip here leaves out the test body, but
    // GoogleTest still calls TearDown, which therefore has to cope with members that were not
    // created.
    void SetUp() override
    {
        if (!isChild())
            GTEST_SKIP() << "run on Xvfb by CaptureEndToEnd.CopiesUnderXvfbBecomeStoredItems";
        UserDefaults::setStandardFilePath(dir.file(QStringLiteral("standard.json")));
        defaults = std::make_unique<UserDefaults>(dir.file(QStringLiteral("settings.json")));
        settings = std::make_unique<AppSettings>(*defaults, AppSettings::Services{});
        // The shared settings are a plain pointer to an object this fixture owns, so TearDown has
        // to clear it before the members are destroyed.
        AppSettings::setShared(settings.get());
        StoreConfiguration configuration;
        configuration.name = QStringLiteral("default.store");
        configuration.filePath = dir.file(QStringLiteral("default.store"));
        store = ObjectStore::open({&ClipboardItem::entityDescription()}, configuration);
        ASSERT_TRUE(store);
        monitor = std::make_unique<ClipboardMonitor>(store);
        CapturePipeline& pipeline = CapturePipeline::install(*monitor, [] { return false; });
        // handled grows with each report, storedCount just with those whose flag is true, so
        // copy() also returns for a capture that was reported but not stored.
        QObject::connect(&pipeline, &CapturePipeline::captureHandled, &pipeline, [this](bool stored) {
            ++handled;
            storedCount += stored ? 1 : 0;
        });
        monitor->startMonitoring();
        QTest::qWait(300);
    }

    void TearDown() override
    {
        monitor.reset();
        store.reset();
        AppSettings::setShared(nullptr);
    }

    // Offers bytes as one target of the CLIPBOARD selection, as another
    // application does, and waits until the pipeline has handled the copy.
    void copy(const QString& target, const QByteArray& bytes)
    {
        const QString path = dir.file(QStringLiteral("offer.bin"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        // Closing flushes the buffered bytes; xclip is another process and could otherwise find an
        // empty or short file.
        file.close();
        const int before = handled;
        // xclip moves to the background to serve the selection and its first process exits, so
        // execute() returns while the offer stays alive. A failed ASSERT leaves just this helper,
        // not the calling test, which goes on to its own checks.
        ASSERT_EQ(QProcess::execute(QStringLiteral("xclip"),
                      {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"), target,
                          QStringLiteral("-i"), path}),
            0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return handled > before; }, 20000)) << target.toStdString();
        // Changes closer together than the monitor's spacing are taken later.
        QTest::qWait(300);
    }

    // The store file's items, newest first, through a connection of its own.
    std::vector<std::shared_ptr<ClipboardItem>> saved()
    {
        // A new context for each call reads the store's present state instead of objects loaded
        // earlier. It is kept in a member so that it lives on while the caller uses the items, and
        // the next call replaces it. A failed fetch comes back as an empty list.
        reader = std::make_unique<ModelContext>(store);
        FetchDescriptor descriptor;
        descriptor.sortBy = {{ClipboardItem::Key::timestamp, false}};
        return reader->fetch<ClipboardItem>(descriptor).value_or(std::vector<std::shared_ptr<ClipboardItem>>{});
    }

    std::shared_ptr<ClipboardItem> newest()
    {
        const auto items = saved();
        return items.empty() ? nullptr : items.front();
    }

    // Members are destroyed in reverse order, so the folder, declared first, outlasts the
    // defaults, settings and store that keep their files in it, and the defaults outlast the
    // settings built on them.
    TempDir dir;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<AppSettings> settings;
    std::shared_ptr<ObjectStore> store;
    std::unique_ptr<ModelContext> reader;
    std::unique_ptr<ClipboardMonitor> monitor;
    int handled = 0;
    int storedCount = 0;
};

TEST_F(CaptureEndToEndChild, TextsCodeLinksColoursImagesAndFilesAreStoredByKind)
{
    copy(QStringLiteral("UTF8_STRING"), "Meet me at the station at noon, then we walk to the harbour.");
    auto item = newest();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->itemType(), QStringLiteral("text"));
    EXPECT_EQ(item->textContent(), QStringLiteral("Meet me at the station at noon, then we walk to the harbour."));
    EXPECT_TRUE(item->codeConfidence()) << "the text went through code detection";
    EXPECT_FALSE(item->codeLanguage());

    const QByteArray code = "#!/usr/bin/env python3\n"
                            "import sys\n\n"
                            "def main(argv):\n"
                            "    for index, value in enumerate(argv):\n"
                            "        print(f\"{index}: {value}\")\n"
                            "    return 0\n\n"
                            "if __name__ == \"__main__\":\n"
                            "    sys.exit(main(sys.argv))\n";
    copy(QStringLiteral("UTF8_STRING"), code);
    item = newest();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->itemType(), QStringLiteral("code"));
    // The script is kept byte for byte, its last newline included, unlike the link further down,
    // which loses its leading spaces and newline.
    EXPECT_EQ(item->textContent(), QString::fromUtf8(code));
    EXPECT_EQ(item->codeLanguage().value_or(QString()).toLower(), QStringLiteral("python"));
    EXPECT_TRUE(item->codeConfidence());
    EXPECT_FALSE(item->codeAsText());

    copy(QStringLiteral("UTF8_STRING"), "  https://docs.stovary-e2e.invalid/guide?page=2\n");
    item = newest();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->itemType(), QStringLiteral("link"));
    EXPECT_EQ(item->textContent(), QStringLiteral("https://docs.stovary-e2e.invalid/guide?page=2"));
    EXPECT_FALSE(item->codeConfidence()) << "links skip code detection";

    copy(QStringLiteral("UTF8_STRING"), "#FF8800");
    item = newest();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->itemType(), QStringLiteral("color"));
    EXPECT_EQ(item->textContent(), QStringLiteral("#FF8800"));
    EXPECT_EQ(item->colorHex(), QStringLiteral("#FF8800"));
    EXPECT_EQ(item->originalColorFormat(), QStringLiteral("hex"));

    // A colour object: four 16-bit channels in the machine's byte order.
    const quint16 channels[4] = {0xFFFF, 0x8888, 0x0000, 0xFFFF};
    // channels is an array, so sizeof gives its full 8 bytes. The 16-bit values come down to 8
    // bits: 0xFFFF, 0x8888 and 0x0000 become FF, 88 and 00. That is the same #FF8800 as the text
    // copy, yet it is stored as an item of its own, without text.
    copy(QStringLiteral("application/x-color"), QByteArray(reinterpret_cast<const char*>(channels), sizeof channels));
    item = newest();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->itemType(), QStringLiteral("color"));
    EXPECT_FALSE(item->textContent());
    EXPECT_EQ(item->colorHex(), QStringLiteral("#FF8800"));
    EXPECT_EQ(item->originalColorFormat(), QStringLiteral("native"));

    copy(QStringLiteral("image/png"), testPng(640, 320, QColor(255, 136, 0), QImage::Format_RGB32));
    item = newest();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->itemType(), QStringLiteral("media"));
    EXPECT_EQ(item->mediaSubtypeRaw(), QStringLiteral("image"));
    EXPECT_FALSE(item->fileURLString());
    ASSERT_TRUE(item->mediaImageData());
    EXPECT_EQ(QImage::fromData(*item->mediaImageData()).size(), QSize(640, 320));
    // The scaled pictures keep the 2:1 shape: 640x320 divided by 8 is 80x40, and divided by 1.6 it
    // is the 400x200 expected of the preview.
    EXPECT_EQ(QImage::fromData(item->mediaThumbnailData().value_or(QByteArray())).size(), QSize(80, 40));
    // \z accepts nothing after the 64 digits, where $ would let a trailing newline through; a
    // missing hash becomes an empty string and fails.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\\A[0-9a-f]{64}\\z"))
                    .match(item->mediaImageHash().value_or(QString()))
                    .hasMatch());
    EXPECT_EQ(item->previewText(), QStringLiteral("Image"));
    const qint64 imageId = *item->persistentIdentifier();
    // The preview follows after the save.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // Each try opens a new context to see what has been saved, and qWaitFor runs the event
            // loop between tries, which lets the preview work proceed.
            const auto stored = ModelContext(store).model<ClipboardItem>(imageId);
            return stored && stored->mediaPreviewData();
        },
        10000));
    const auto withPreview = ModelContext(store).model<ClipboardItem>(imageId);
    EXPECT_EQ(QImage::fromData(withPreview->mediaPreviewData().value_or(QByteArray())).size(), QSize(400, 200));

    // The space in the first name shows both forms: %20 in the stored address, a plain space in
    // the preview text.
    const QString first = dir.file(QStringLiteral("notes one.txt"));
    const QString second = dir.file(QStringLiteral("notes-two.txt"));
    for (const QString& path : {first, second}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("notes");
    }
    const QUrl firstUrl = QUrl::fromLocalFile(first);
    const QUrl secondUrl = QUrl::fromLocalFile(second);
    copy(QStringLiteral("text/uri-list"), firstUrl.toEncoded() + "\r\n" + secondUrl.toEncoded() + "\r\n");
    item = newest();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->itemType(), QStringLiteral("file"));
    EXPECT_EQ(item->fileURLString(), firstUrl.toString(QUrl::FullyEncoded));
    EXPECT_EQ(item->additionalFileURLStrings(), QStringList{secondUrl.toString(QUrl::FullyEncoded)});
    EXPECT_EQ(item->previewText(), QStringLiteral("notes one.txt"));

    EXPECT_EQ(saved().size(), 7u);
    EXPECT_EQ(storedCount, 7);
}

// That something is not stored can be shown only once it had its chance, so the test waits until
// the monitor has passed the secret offer and then sends an ordinary copy down the whole road.
TEST_F(CaptureEndToEndChild, TextOfferedWithThePasswordManagerHintIsNeverStored)
{
    Pasteboard& general = Pasteboard::general();
    const qint64 before = general.changeCount();
    QProcess owner;
    // A helper program owns the clipboard here because copy() offers a single target, and this
    // test needs text and hint in one offer.
    owner.start(QStringLiteral(STOVARY_CLIPBOARD_OWNER),
        {QStringLiteral("text/plain=my bank login for the weekend trip"),
            QStringLiteral("x-kde-passwordManagerHint=secret")});
    ASSERT_TRUE(owner.waitForReadyRead(10000)) << owner.readAllStandardError().toStdString();
    ASSERT_EQ(owner.readLine().trimmed(), QByteArray("ready"));
    // The monitor has looked at the offer once its count caught up.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return general.changeCount() > before && monitor->lastChangeCount() == general.changeCount(); }, 10000));
    EXPECT_TRUE(general.types().contains(QStringLiteral("x-kde-passwordManagerHint")))
        << general.types().join(u' ').toStdString();

    copy(QStringLiteral("UTF8_STRING"), "an ordinary copy after it");
    owner.kill();
    owner.waitForFinished();
    const auto items = saved();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items.front()->textContent(), QStringLiteral("an ordinary copy after it"));
    EXPECT_EQ(storedCount, 1);
}

TEST_F(CaptureEndToEndChild, CopyingTheSameTextTwiceLeavesOneNewerItem)
{
    const QByteArray words = "the same words, copied twice";
    copy(QStringLiteral("UTF8_STRING"), words);
    const auto first = newest();
    ASSERT_TRUE(first);
    const QUuid id = first->id();
    const QDateTime firstTime = first->timestamp();

    copy(QStringLiteral("UTF8_STRING"), "something else in between");
    // More than a second passes, so the new time is later even if times are kept in whole seconds.
    QTest::qWait(1100);
    copy(QStringLiteral("UTF8_STRING"), words);

    const auto items = saved();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items.front()->textContent(), QString::fromUtf8(words));
    // The id is unchanged while the time has moved on: the existing item was renewed and put in
    // front, not joined by a second one.
    EXPECT_EQ(items.front()->id(), id);
    EXPECT_GT(items.front()->timestamp(), firstTime);
    EXPECT_EQ(items.back()->textContent(), QStringLiteral("something else in between"));
}

} // namespace
