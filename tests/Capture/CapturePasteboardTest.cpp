/*
 * Checks how the clipboard monitor reads a copy and whether it hands it on, with a pasteboard, a
 * frontmost application and a clock that the tests control. A test puts an offer on the pasteboard
 * and advances the clock; the poll notices the change, reads the offer and either adds an entry to
 * captured, drops the copy or reads again later. Moving time by hand lets the ninety-second
 * clearing and the two hundred re-reads be checked to the step. Where the number of reads or the
 * timing of a transfer matters, a counting offer or held transfers take the place of a plain copy.
 */
#include "MonitorFixture.h"

#include "SecretTokens.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QMimeData>
#include <QSet>
#include <QThread>

namespace {

// Content that records what a reader asks of it: on X11 each of these
// questions is a blocking round trip to the clipboard's owner.
class CountingMimeData final : public QMimeData {
public:
    explicit CountingMimeData(const QList<std::pair<QString, QByteArray>>& offer)
    {
        for (const auto& [format, bytes] : offer)
            setData(format, bytes);
    }
    QStringList formats() const override
    {
        ++formatLists;
        return QMimeData::formats();
    }
    bool hasFormat(const QString& format) const override
    {
        ++formatTests;
        // The base class answers from formats(), which is virtual, so a format test adds to
        // formatLists as well.
        return QMimeData::hasFormat(format);
    }
    mutable int formatLists = 0;
    mutable int formatTests = 0;
    mutable QStringList fetched;
    mutable int fetchedOnGuiThread = 0;

protected:
    // QMimeData's getters, such as data() and text(), fetch their bytes through this function, so
    // one override sees the fetches whichever getter a reader uses.
    QVariant retrieveData(const QString& format, QMetaType type) const override
    {
        if (QThread::currentThread() == QCoreApplication::instance()->thread())
            ++fetchedOnGuiThread;
        fetched.append(format);
        return QMimeData::retrieveData(format, type);
    }
};

QByteArray bmpBytes()
{
    // One case needs a picture that can really be decoded; the PNG cases get by with plain words
    // because their bytes are passed on as they are.
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

class CapturePasteboardTest : public MonitorFixture {
protected:
    // The monitor is already running when a test body changes a setting, so the tests rely on
    // settings being looked up at the copy, not at the start.
    CapturePasteboardTest() { startMonitor(); }

    // Copies, then lets the poll take the copy (spaced after any earlier one).
    void copyAndPoll(const QList<std::pair<QString, QByteArray>>& data)
    {
        clock.advance(ms(300));
        pasteboard.copy(data);
        clock.advance(ms(100));
    }
    void copyTextAndPoll(const QString& text) { copyAndPoll({{PasteboardType::string, text.toUtf8()}}); }
};

TEST_F(CapturePasteboardTest, TextOfferedOnlyInANamedEncodingIsRead)
{
    const QString text = QStringLiteral("Grüße, 世界");
    // FF FE marks little-endian UTF-16. The text's own units are appended in the machine's byte
    // order, so the mark fits on a little-endian machine; the second case cuts the two bytes off
    // because its format names the order itself.
    QByteArray utf16("\xff\xfe", 2);
    utf16 += QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    struct Case {
        const char* format;
        QByteArray bytes;
        std::optional<QString> read;
    };
    // Latin-1 has no room for the two Chinese characters, so toLatin1() turns them into question
    // marks and the expected text has the same loss. The charset name is matched in either case.
    // The last bytes are D800 and 0041, given with their length because they contain zeros, and
    // are expected to read as an empty string.
    const Case cases[] = {
        {"text/plain;charset=utf-16", utf16, text},
        {"text/plain;charset=UTF-16LE", utf16.mid(2), text},
        {"text/plain;charset=iso-8859-1", text.toLatin1(), QString::fromLatin1(text.toLatin1())},
        // a lone surrogate: no valid text in that encoding
        {"text/plain;charset=utf-16le", QByteArray("\x00\xd8\x41\x00", 4), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        pasteboard.copy({{QString::fromLatin1(c.format), c.bytes}});
        EXPECT_EQ(pasteboard.string(PasteboardType::string), c.read);
    }
}

TEST_F(CapturePasteboardTest, RelativeFileLinksAreDropped)
{
    // A relative file address names no folder to start from, so just the absolute one is kept; a
    // list with nothing but relative ones gives an empty result.
    pasteboard.copy({{QStringLiteral("text/uri-list"), "file:notes.txt\r\nfile:///tmp/kept.txt\r\nfile:../up.txt\r\n"}});
    EXPECT_EQ(pasteboard.fileURLs(), QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/kept.txt"))});
    pasteboard.copy({{QStringLiteral("text/uri-list"), "file:notes.txt\r\n"}});
    EXPECT_EQ(pasteboard.fileURLs(), QList<QUrl>());
}

TEST_F(CapturePasteboardTest, SnapshotCarriesWhatWasReadAndTheSettings)
{
    settings->setDetectCode(false);
    settings->setRemoveTrackingParameters(true);
    // One pattern stands on each line: the spaces around it are cut off and the blank line is
    // dropped, which leaves two.
    settings->setExcludedURLPatterns(QStringLiteral("  intranet.example \n\n  tracking "));
    workspace.setFrontmost(QStringLiteral("org.gnome.TextEditor"), QStringLiteral("Text Editor"));
    copyAndPoll({{PasteboardType::string, "<svg viewBox='0 0 1 1'/>"}, {PasteboardType::png, "PNG"},
        {QStringLiteral("chromium/x-source-url"), "https://example.com/a"}});

    ASSERT_EQ(captured.size(), 1u);
    const CaptureInputs& inputs = captured.front();
    EXPECT_EQ(inputs.string, QStringLiteral("<svg viewBox='0 0 1 1'/>"));
    EXPECT_TRUE(inputs.textIsSVGMarkup);
    EXPECT_EQ(inputs.rawImageBytes, QByteArray("PNG"));
    EXPECT_FALSE(inputs.imageBytesAreStorageReady);
    EXPECT_EQ(inputs.bundleId, QStringLiteral("org.gnome.TextEditor"));
    EXPECT_EQ(inputs.appName, QStringLiteral("Text Editor"));
    EXPECT_EQ(inputs.sourceURL, QStringLiteral("https://example.com/a"));
    EXPECT_FALSE(inputs.isFromPasswordManager);
    EXPECT_FALSE(inputs.detectCode);
    EXPECT_TRUE(inputs.filterAdultContent);
    EXPECT_TRUE(inputs.removeTrackingParameters);
    EXPECT_EQ(inputs.excludedURLPatterns, (QStringList{QStringLiteral("intranet.example"), QStringLiteral("tracking")}));
}

TEST_F(CapturePasteboardTest, DroppedCopiesLeaveNoTrace)
{
    settings->setExcludedAppBundleIDs({QStringLiteral("org.example.Private")});
    const struct {
        const char* name;
        QList<std::pair<QString, QByteArray>> data;
        const char* frontmost;
    } cases[] = {
        {"transient", {{PasteboardType::string, "t"}, {PasteboardType::transient, ""}}, nullptr},
        {"auto-generated", {{PasteboardType::string, "a"}, {PasteboardType::autoGenerated, ""}}, nullptr},
        {"password hint", {{PasteboardType::string, "p"}, {PasteboardType::passwordManagerHint, "secret"}}, nullptr},
        {"password manager app", {{PasteboardType::string, "p"}}, "org.keepassxc.KeePassXC"},
        {"secret", {{PasteboardType::string, SecretTokens::hubToken().toUtf8()}}, nullptr},
        {"excluded app", {{PasteboardType::string, "e"}}, "org.example.Private"},
        {"adult source",
            {{PasteboardType::string, "caption"}, {QStringLiteral("chromium/x-source-url"), "https://www.xvideos.com/v"}},
            nullptr},
    };
    for (const auto& c : cases) {
        // Without this the application of an earlier case would stay in front and could be the
        // reason why a later copy is dropped.
        workspace.frontmost.reset();
        if (c.frontmost)
            workspace.setFrontmost(QString::fromUtf8(c.frontmost));
        copyAndPoll(c.data);
        // captured is not emptied between cases, so after one failure the later cases fail too;
        // the first name reported is the one to look at.
        EXPECT_TRUE(captured.empty()) << c.name;
    }
}

TEST_F(CapturePasteboardTest, PasswordCopyIsKeptAndMarkedWhenItsFilterIsOff)
{
    settings->setFilterPasswords(false);
    copyAndPoll({{PasteboardType::string, "hunter2"}, {PasteboardType::passwordManagerHint, "secret"}});
    ASSERT_EQ(captured.size(), 1u);
    EXPECT_TRUE(captured.front().isFromPasswordManager);
}

TEST_F(CapturePasteboardTest, SecretIsClearedNinetySecondsLaterIfStillThere)
{
    // The token stands behind other text, so the filter has to find a secret inside a copy and not
    // just a copy that is nothing else.
    const QString secret = QStringLiteral("key=") + SecretTokens::shopToken();
    copyTextAndPoll(secret);
    EXPECT_TRUE(captured.empty());
    EXPECT_TRUE(monitor->hasPendingSecretClear());
    clock.advance(ms(89000));
    EXPECT_EQ(pasteboard.clearCount(), 0);
    clock.advance(ms(1000));
    EXPECT_EQ(pasteboard.clearCount(), 1);
    EXPECT_TRUE(pasteboard.types().isEmpty());
    // The clearing is not taken as a copy.
    EXPECT_EQ(monitor->lastChangeCount(), pasteboard.changeCount());
    clock.advance(ms(1000));
    EXPECT_TRUE(captured.empty());
}

TEST_F(CapturePasteboardTest, SecretIsNotClearedAfterAnotherCopy)
{
    copyTextAndPoll(SecretTokens::cloudAccessKey());
    clock.advance(ms(30000));
    copyTextAndPoll(QStringLiteral("something else"));
    // By now 120 s have passed since the secret, well beyond its ninety, so a clearing that
    // ignored the newer copy would have struck.
    clock.advance(ms(90000));
    EXPECT_EQ(pasteboard.clearCount(), 0);
    EXPECT_EQ(pasteboard.string(PasteboardType::string), QStringLiteral("something else"));
}

TEST_F(CapturePasteboardTest, OnlyTheNewestSecretIsClearedNinetySecondsAfterItsCopy)
{
    const QString secret = SecretTokens::cloudAccessKey();
    copyTextAndPoll(secret);
    clock.advance(ms(60000));
    // The text is the same as before, so comparing text alone would not do: a clearing left over
    // from the first copy would strike about 30 s into the next wait.
    copyTextAndPoll(secret);
    clock.advance(ms(89000));
    EXPECT_EQ(pasteboard.clearCount(), 0); // 149 s after the first copy
    clock.advance(ms(1000));
    EXPECT_EQ(pasteboard.clearCount(), 1);
}

TEST_F(CapturePasteboardTest, SecretFilterOffCapturesAndClearingOffLeavesThePasteboard)
{
    settings->setClearSecretsFromClipboard(false);
    copyTextAndPoll(SecretTokens::cloudAccessKey());
    EXPECT_FALSE(monitor->hasPendingSecretClear());
    clock.advance(ms(100000));
    EXPECT_EQ(pasteboard.clearCount(), 0);

    settings->setFilterSecrets(false);
    copyTextAndPoll(SecretTokens::cloudAccessKey());
    // One entry after two secret copies: the first was still held back with clearing switched off,
    // so the two settings work independently.
    EXPECT_EQ(captured.size(), 1u);
}

TEST_F(CapturePasteboardTest, BrowserWithoutTypesYetIsReadAgainUntilTheyAppear)
{
    workspace.setFrontmost(QStringLiteral("google-chrome"), QStringLiteral("Google Chrome"));
    // An empty offer from a browser is not taken as final: the monitor keeps reading the same copy
    // until a type appears, then captures it once. The last second of the test shows that the
    // reading has stopped.
    copyAndPoll({});
    clock.advance(ms(1000));
    EXPECT_TRUE(captured.empty());
    pasteboard.addLazily(PasteboardType::string, "arrived late");
    clock.advance(ms(100));
    EXPECT_EQ(capturedTexts(), QStringList{QStringLiteral("arrived late")});
    clock.advance(ms(1000));
    EXPECT_EQ(captured.size(), 1u);
}

TEST_F(CapturePasteboardTest, ReReadsEndWhenThePasteboardChanges)
{
    workspace.setFrontmost(QStringLiteral("google-chrome"));
    copyAndPoll({});
    clock.advance(ms(200));
    workspace.setFrontmost(QStringLiteral("org.gnome.TextEditor"));
    pasteboard.copyText(QStringLiteral("newer copy"));
    clock.advance(ms(100));
    EXPECT_EQ(capturedTexts(), QStringList{QStringLiteral("newer copy")});
    // This outlasts two hundred re-reads at 100 ms, 20 s in all, so re-reads still running for the
    // browser's copy would have had time to add a second entry.
    clock.advance(ms(25000));
    EXPECT_EQ(captured.size(), 1u);
}

TEST_F(CapturePasteboardTest, ImageThatNeverArrivesIsClassifiedAfterTwoHundredReReads)
{
    // The type announces an image but no usable bytes follow. The copy is read again every 100 ms:
    // 199 times after 19.9 s, with the 200th at 20 s. Then it is handed on without image bytes,
    // and not a second time.
    copyAndPoll({{QStringLiteral("image/x-unreadable"), "?"}});
    clock.advance(ms(19900)); // 199 re-reads
    EXPECT_TRUE(captured.empty());
    clock.advance(ms(100));
    ASSERT_EQ(captured.size(), 1u);
    EXPECT_FALSE(captured.front().rawImageBytes);
    clock.advance(ms(1000));
    EXPECT_EQ(captured.size(), 1u);
}

TEST_F(CapturePasteboardTest, LazyImageBytesAreTakenWhenTheyArrive)
{
    copyAndPoll({{QStringLiteral("image/x-announced"), ""}});
    clock.advance(ms(500));
    pasteboard.addLazily(PasteboardType::png, "PNG-BYTES");
    clock.advance(ms(100));
    ASSERT_EQ(captured.size(), 1u);
    EXPECT_EQ(captured.front().rawImageBytes, QByteArray("PNG-BYTES"));
}

TEST_F(CapturePasteboardTest, ACopyIsReadWithOneFormatListAndOnlyTheDataClassificationUses)
{
    const QString hint(PasteboardType::passwordManagerHint);
    // fetched names the formats whose bytes are read for the offer. A format left out must not be
    // touched, such as the bitmap beside a PNG or the second browser's page address.
    const struct {
        const char* name;
        QList<std::pair<QString, QByteArray>> offer;
        QStringList fetched;
    } cases[] = {
        {"text among formats nobody reads",
            {{QStringLiteral("TIMESTAMP"), "1"}, {QStringLiteral("application/x-editor-state"), "{}"},
                {PasteboardType::string, "git status"}},
            {PasteboardType::string}},
        {"a browser paragraph",
            {{PasteboardType::string, "Words"}, {PasteboardType::html, "<p>Words</p>"},
                {QStringLiteral("text/_moz_htmlcontext"), "<html/>"}, {QStringLiteral("text/_moz_htmlinfo"), "0,0"},
                {QStringLiteral("text/x-moz-url-priv"), "https://example.com/page"}},
            {PasteboardType::string, PasteboardType::html, QStringLiteral("text/x-moz-url-priv")}},
        {"both browsers' page addresses: the first one found only",
            {{PasteboardType::string, "Words"}, {QStringLiteral("chromium/x-source-url"), "https://a.example/"},
                {QStringLiteral("text/x-moz-url-priv"), "https://b.example/"}},
            {PasteboardType::string, QStringLiteral("chromium/x-source-url")}},
        {"an image in two formats: the bytes of the first, nothing decoded",
            {{PasteboardType::png, "PNG-BYTES"}, {QStringLiteral("image/bmp"), bmpBytes()}, {PasteboardType::html, "<img>"}},
            {PasteboardType::html, PasteboardType::png}},
        {"an image only in a format decoded here", {{QStringLiteral("image/bmp"), bmpBytes()}},
            {QStringLiteral("image/bmp")}},
        {"files with GNOME's list beside the URI list",
            {{PasteboardType::fileURL, "file:///tmp/a.txt\r\n"}, {PasteboardType::string, "/tmp/a.txt"},
                {QStringLiteral("x-special/gnome-copied-files"), "copy\nfile:///tmp/a.txt"}},
            {PasteboardType::string, PasteboardType::fileURL}},
        {"a colour", {{PasteboardType::color, QByteArray(8, '\x40')}}, {PasteboardType::color}},
        {"a password manager's hint that is no secret: read once",
            {{PasteboardType::string, "shared note"}, {hint, "public"}}, {hint, PasteboardType::string}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clock.advance(ms(300));
        // The pointer is kept so that the counters can be read while the object is still the
        // pasteboard's content.
        auto* mime = new CountingMimeData(c.offer);
        pasteboard.setContents(mime);
        const int readsBefore = pasteboard.contentsReads();
        const std::size_t capturedBefore = captured.size();
        clock.advance(ms(100));
        ASSERT_EQ(captured.size(), capturedBefore + 1);
        EXPECT_EQ(pasteboard.contentsReads() - readsBefore, 1);
        EXPECT_EQ(mime->formatLists, 1);
        // The list of formats is asked for once and then reused, so no separate format tests are
        // needed.
        EXPECT_EQ(mime->formatTests, 0);
        EXPECT_EQ(
            QSet<QString>(mime->fetched.begin(), mime->fetched.end()), QSet<QString>(c.fetched.begin(), c.fetched.end()));
        // The sets above ignore order and repeats; comparing the lengths catches a format that was
        // fetched twice.
        EXPECT_EQ(mime->fetched.size(), c.fetched.size()) << mime->fetched.join(u' ').toStdString();
        // Decoding and filtering, whose cost grows with the copy, happen on
        // the pasteboard's worker.
        EXPECT_EQ(mime->fetchedOnGuiThread, 0);
    }
}

TEST_F(CapturePasteboardTest, ACopyReplacedDuringItsTransferIsDroppedAndTheNewerOneTaken)
{
    pasteboard.holdTransfers = true;
    copyTextAndPoll(QStringLiteral("a large copy, still on its way"));
    ASSERT_EQ(pasteboard.heldTransfers(), 1);
    // The pasteboard changes while the first transfer is still held, so its data belong to a copy
    // that is no longer there when it ends.
    pasteboard.copyText(QStringLiteral("the newer copy"));
    pasteboard.finishTransfers();
    EXPECT_TRUE(captured.empty()) << "the replaced copy is dropped";

    // The poll takes the newer copy once the spacing after the first allows.
    clock.advance(ms(300));
    ASSERT_EQ(pasteboard.heldTransfers(), 1);
    pasteboard.finishTransfers();
    EXPECT_EQ(capturedTexts(), QStringList{QStringLiteral("the newer copy")});
}

TEST_F(CapturePasteboardTest, ACopyTakenWhileAnEarlierOneIsOnItsWayIsTheOneCaptured)
{
    // Both transfers are open at once, since copyTextAndPoll() moves the clock past the spacing
    // before the second copy. When they finish, the first result is already out of date and just
    // the second may be captured.
    pasteboard.holdTransfers = true;
    copyTextAndPoll(QStringLiteral("first"));
    copyTextAndPoll(QStringLiteral("second"));
    ASSERT_EQ(pasteboard.heldTransfers(), 2) << "the second change was taken before the first transfer ended";
    pasteboard.finishTransfers();
    EXPECT_EQ(capturedTexts(), QStringList{QStringLiteral("second")});
}

} // namespace
