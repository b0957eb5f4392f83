// Classification of capture records, the merge of both code detectors, the
// image functions and the finishing step (preview and search text). No
// display and no store: every record is built from a CaptureInputs value.
#include "Capture/CaptureClassifier.h"
#include "Capture/CaptureImages.h"
#include "Capture/CapturedItemCompletion.h"
#include "Capture/CodeDetectionMerge.h"
#include "Capture/LinkDetector.h"
#include "Recognition/Color/ColorFormatter.h"
#include "QtPrinters.h"
#include "support/TempDir.h"
#include "support/TestPng.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPromise>
#include <QSet>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Gives a future that already holds its result, so waiting on it returns at once. The promise has
// to be finished before it is destroyed here, because an unfinished one cancels its future. The
// result lives on in the state that the future shares.
template <typename T> QFuture<T> ready(T value)
{
    QPromise<T> promise;
    promise.start();
    promise.addResult(std::move(value));
    promise.finish();
    return promise.future();
}

// Lays out four 16-bit channels in the machine's own byte order, red first and alpha last, 8 bytes
// in all. The byte array copies them, so the local array may go.
QByteArray colorObjectData(quint16 red, quint16 green, quint16 blue, quint16 alpha)
{
    const quint16 channels[4] = {red, green, blue, alpha};
    return QByteArray(reinterpret_cast<const char*>(channels), sizeof channels);
}

QString writeFile(const TempDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.file(name);
    // The name may contain a folder, such as ".Trash/old.png", which must exist before the file
    // can be opened.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
    // The file object closes on return, so the bytes are on disk before a caller uses the path.
    return path;
}

// A classifier with the real colour parsers and stand-ins for the store,
// the detectors and the adult-domain list.
class Classification : public ::testing::Test {
protected:
    // The services are built by a lambda that is called on the spot. Those that keep a log or look
    // up pins capture this, so they work on the fixture's own members, and a test can change the
    // pins after the classifier has been made.
    Classification()
        : classifier([this] {
            CaptureClassifier::Services services;
            services.parseColor = [](const QString& text) { return ColorFormatter::parse(text); };
            services.parseBareHex = [](const QString& text) { return ColorFormatter::parseBareHex(text); };
            services.hasPinnedText = [this](const QString& text) {
                // The size is logged before the answer is given, so a lookup that finds nothing is
                // seen as well.
                pinnedLookUps.append(text.size());
                return pinnedTexts.contains(text);
            };
            services.detectCode = [this](const QString& normalised, const std::optional<QString>& html,
                                      const std::optional<QString>& bundleId, const std::optional<QString>& appName) {
                detectedTexts.append(normalised);
                CapturedItem item;
                // The scripted detector calls a text code when it begins with "def ", with
                // confidence 90, and otherwise text, with confidence 10. Both verdicts carry the
                // label "python", so a test can see that a rejected text keeps the detector's
                // findings.
                const bool code = normalised.startsWith(QLatin1String("def "));
                item.type = code ? ClipboardItemType::code : ClipboardItemType::text;
                if (code)
                    item.codeLanguage = QStringLiteral("python");
                item.codeConfidence = code ? 90 : 10;
                item.magikaTopLabel = QStringLiteral("python");
                item.textContent = normalised;
                item.htmlContent = html;
                item.sourceAppBundleIdentifier = bundleId;
                item.sourceAppName = appName;
                return item;
            };
            // Only this exact host counts as adult, so a test can tell a link's own host from the
            // target inside its query.
            services.isAdultURL = [](const QString& url) { return QUrl(url).host() == QLatin1String("adult.example"); };
            return services;
        }())
    {
    }

    // Sets nothing but the copied string; the other inputs keep their defaults.
    static CaptureInputs text(const QString& string)
    {
        CaptureInputs inputs;
        inputs.string = string;
        return inputs;
    }

    // An empty result means that the copy is not captured at all, which differs from being stored
    // as plain text.
    std::optional<CapturedItem> classify(const CaptureInputs& inputs) const { return classifier.buildCapturedItem(inputs); }

    QSet<QString> pinnedTexts;
    QList<qsizetype> pinnedLookUps; // the size of each text looked up among the pins
    QStringList detectedTexts;
    TempDir dir;
    // Declared last, so that the lists its services write to exist before it and are destroyed
    // after it.
    CaptureClassifier classifier;
};

TEST(LinkDetector, RecognisesATextThatIsOneLinkAndNothingElse)
{
    struct Case {
        const char* text;
        const char* link; // nullptr: no link
    };
    const Case cases[] = {
        {"https://example.com/a?b=1#c", "https://example.com/a?b=1#c"},
        {"ftp://files.example.com/pub", "ftp://files.example.com/pub"},
        {"example.com", "http://example.com"},
        {"docs.example.org/guide?x=1", "http://docs.example.org/guide?x=1"},
        {"shop.example.co.uk:8080/cart", "http://shop.example.co.uk:8080/cart"},
        {"someone@example.com", "mailto:someone@example.com"},
        // bare hosts a person reads as web addresses
        {"www.example.org", "http://www.example.org"},
        {"github.com/user/repo", "http://github.com/user/repo"},
        {"bücher.de", "http://bücher.de"},
        {"news.bbc.co.uk/path", "http://news.bbc.co.uk/path"},
        {"GitHub.com", "http://github.com"},
        {"www.example.app", "http://www.example.app"},
        {"example.app/pricing", "http://example.app/pricing"},
        // file names, dotted identifiers, versions and abbreviations are text
        {"README.md", nullptr},
        {"main.py", nullptr},
        {"setup.py", nullptr},
        {"app.rs", nullptr},
        {"script.sh", nullptr},
        {"lib.so", nullptr},
        {"main.pl", nullptr},
        {"model.pt", nullptr},
        {"user.name", nullptr},
        {"self.id", nullptr},
        {"window.top", nullptr},
        {"foo.bar", nullptr},
        {"config.app", nullptr},
        {"user.email", nullptr},
        {"logger.info", nullptr},
        {"java.io", nullptr},
        {"System.Net", nullptr},
        {"README.md#usage", nullptr},
        {"main.py:12", nullptr},
        {"1.2.3", nullptr},
        {"e.g.", nullptr},
        {"i.e.", nullptr},
        // a top-level domain that is not a real one, and texts that only contain a link
        {"example.notadomain", nullptr},
        {"visit example.com today", nullptr},
        {"https://example.com and more", nullptr},
        {"localhost", nullptr},
        {"3.14", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        // Read as UTF-8 because one host contains an umlaut.
        const auto link = LinkDetector::wholeTextLink(QString::fromUtf8(c.text));
        if (c.link) {
            // Asserted, not just expected, because the next step dereferences the result.
            ASSERT_TRUE(link) << c.text;
            EXPECT_EQ(link->toString(), QString::fromUtf8(c.link)) << c.text;
        } else {
            EXPECT_FALSE(link) << c.text << " gave " << link->toString().toStdString();
        }
    }
}

TEST_F(Classification, LinksAreWholeWebLinksOnly)
{
    struct Case {
        const char* copied;
        ClipboardItemType type;
        const char* textContent;
    };
    // The link detector itself accepts ftp and mail addresses; the classifier then keeps only web
    // links. A trimmed link is stored without its blanks, so the stored text can differ from the
    // copied one.
    const Case cases[] = {
        // surrounding blanks and a trailing line break are trimmed away
        {"  https://example.com/path?q=1 \n", ClipboardItemType::link, "https://example.com/path?q=1"},
        {"http://example.com", ClipboardItemType::link, "http://example.com"},
        // a bare domain takes the scheme the detector supplies
        {"example.com/docs", ClipboardItemType::link, "http://example.com/docs"},
        // only part of the text is a link: plain text
        {"read example.com/docs first", ClipboardItemType::text, "read example.com/docs first"},
        // other schemes are no links; they go on as text
        {"ftp://example.com/file.txt", ClipboardItemType::text, "ftp://example.com/file.txt"},
        {"someone@example.com", ClipboardItemType::text, "someone@example.com"},
        {"https://example.com\nsecond line", ClipboardItemType::text, "https://example.com\nsecond line"},
    };
    for (const Case& c : cases) {
        // Code detection stays on here, but no text in the table begins with "def ", so whatever
        // is not a link comes back as plain text.
        const auto item = classify(text(QString::fromUtf8(c.copied)));
        ASSERT_TRUE(item) << c.copied;
        EXPECT_EQ(item->type, c.type) << c.copied;
        EXPECT_EQ(item->textContent, QString::fromUtf8(c.textContent)) << c.copied;
    }
}

TEST_F(Classification, LinkTitleExclusionAndAdultFilter)
{
    CaptureInputs titled = text(QStringLiteral("https://example.com/"));
    titled.urlName = QStringLiteral("Example Domain");
    EXPECT_EQ(classify(titled)->linkTitle, QStringLiteral("Example Domain"));
    // A title that is present but empty counts as no title, so the record does not store an empty
    // one.
    titled.urlName = QString();
    EXPECT_FALSE(classify(titled)->linkTitle);

    // an excluded pattern anywhere in the copied text, in any letter case
    CaptureInputs excluded = text(QStringLiteral("https://intranet.example.com/Private/report"));
    // The pattern runs across the end of the host into the path and is in lower case, while the
    // copied path has a capital P.
    excluded.excludedURLPatterns = {QStringLiteral("example.com/private")};
    EXPECT_FALSE(classify(excluded));
    excluded.excludedURLPatterns = {QStringLiteral("elsewhere.example")};
    EXPECT_TRUE(classify(excluded));

    CaptureInputs adult = text(QStringLiteral("https://adult.example/video"));
    adult.filterAdultContent = true;
    EXPECT_FALSE(classify(adult));
    // The same link is captured once the filter is off, which shows that the filter, and not the
    // link's form, refused it.
    adult.filterAdultContent = false;
    ASSERT_TRUE(classify(adult));
    EXPECT_EQ(classify(adult)->type, ClipboardItemType::link);
}

TEST_F(Classification, CleanedAndUnwrappedLinksAreCheckedAgain)
{
    struct Case {
        const char* copied;
        QStringList excluded;
        const char* stored; // nullptr: not captured
    };
    const QString redirect = QStringLiteral("https://l.facebook.com/l.php?u=");
    const Case cases[] = {
        {"https://example.com/a?utm_source=mail&id=3", {}, "https://example.com/a?id=3"},
        // the target of a redirector is a new link: it must pass the filters too
        {"https://l.facebook.com/l.php?u=https%3A%2F%2Fadult.example%2Fclip", {}, nullptr},
        {"https://l.facebook.com/l.php?u=https%3A%2F%2Fhidden.example%2Fx", {QStringLiteral("hidden.example")}, nullptr},
        {"https://l.facebook.com/l.php?u=https%3A%2F%2Fshop.example%2Fitem%3Ffbclid%3D1", {}, "https://shop.example/item"},
        // a target that is no web link is not taken; the copied link stays
        {"https://l.facebook.com/l.php?u=javascript%3Aalert(1)", {}, "https://l.facebook.com/l.php?u=javascript%3Aalert(1)"},
        {"https://l.facebook.com/l.php?u=ftp%3A%2F%2Ffiles.example%2Fa", {},
            "https://l.facebook.com/l.php?u=ftp%3A%2F%2Ffiles.example%2Fa"},
        {"https://l.facebook.com/l.php?u=https%3A%2F%2F", {}, "https://l.facebook.com/l.php?u=https%3A%2F%2F"},
    };
    for (const Case& c : cases) {
        CaptureInputs inputs = text(QString::fromUtf8(c.copied));
        // Cleaning and the adult filter are on for the whole table, so a refused case shows that
        // the target was judged and not just the redirecting host.
        inputs.removeTrackingParameters = true;
        inputs.filterAdultContent = true;
        inputs.excludedURLPatterns = c.excluded;
        const auto item = classify(inputs);
        if (!c.stored) {
            EXPECT_FALSE(item) << c.copied << " stored as " << item->textContent->toStdString();
            continue;
        }
        ASSERT_TRUE(item) << c.copied;
        EXPECT_EQ(item->type, ClipboardItemType::link) << c.copied;
        EXPECT_EQ(item->textContent, QString::fromUtf8(c.stored)) << c.copied;
    }

    // With cleaning off the redirector itself is stored as copied.
    CaptureInputs off = text(QStringLiteral("https://l.facebook.com/l.php?u=https%3A%2F%2Fadult.example%2Fclip"));
    off.filterAdultContent = true;
    ASSERT_TRUE(classify(off));
    // The filter sees only the redirecting host here, since the target is not unwrapped, so the
    // link passes unchanged.
    EXPECT_EQ(classify(off)->textContent, *off.string);
}

TEST_F(Classification, ColoursFromTextAndFromAColourObject)
{
    struct Case {
        const char* copied;
        const char* bundleId;
        const char* sourceURL;
        const char* hex; // nullptr: not a colour
        const char* notation;
    };
    // The source can be recognised by the bundle identifier or by the source address, whose host
    // is matched in any letter case. An unrelated editor and site leave "FF8800" as text, while a
    // leading "#" makes it a colour without any source.
    const Case cases[] = {
        {"#FF8800", nullptr, nullptr, "#FF8800", "hex"},
        {"rgb(255, 136, 0)", nullptr, nullptr, "#FF8800", "rgb"},
        // bare digits are a colour only when copied from a design tool
        {"FF8800", nullptr, nullptr, nullptr, nullptr},
        {"FF8800", "org.gimp.GIMP", nullptr, "#FF8800", "hex"},
        {"FF8800", "com.adobe.Photoshop", nullptr, "#FF8800", "hex"},
        {"FF8800", nullptr, "https://www.Figma.com/file/abc", "#FF8800", "hex"},
        {"FF8800", "org.example.Editor", "https://example.com/", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        CaptureInputs inputs = text(QString::fromUtf8(c.copied));
        // With detection off, a text that is not a colour must come out as plain text without the
        // detector having a say.
        inputs.detectCode = false;
        if (c.bundleId)
            inputs.bundleId = QString::fromUtf8(c.bundleId);
        if (c.sourceURL)
            inputs.sourceURL = QString::fromUtf8(c.sourceURL);
        const auto item = classify(inputs);
        ASSERT_TRUE(item) << c.copied;
        if (!c.hex) {
            EXPECT_EQ(item->type, ClipboardItemType::text) << c.copied;
            EXPECT_FALSE(item->colorHex) << c.copied;
            continue;
        }
        EXPECT_EQ(item->type, ClipboardItemType::color) << c.copied;
        // The text is kept in the notation that was copied; the normalised hex value goes into a
        // field of its own.
        EXPECT_EQ(item->textContent, QString::fromUtf8(c.copied)) << c.copied;
        EXPECT_EQ(item->colorHex, QString::fromUtf8(c.hex)) << c.copied;
        EXPECT_EQ(item->originalColorFormat, QString::fromUtf8(c.notation)) << c.copied;
    }

    CaptureInputs object;
    // Each 16-bit channel is reduced to 8 bits, so 0xFFFF, 0x8888 and 0x0000 become FF, 88 and 00.
    object.colorData = colorObjectData(0xFFFF, 0x8888, 0x0000, 0xFFFF);
    object.string = QStringLiteral("ignored: the colour object wins");
    const auto color = classify(object);
    ASSERT_TRUE(color);
    EXPECT_EQ(color->type, ClipboardItemType::color);
    EXPECT_EQ(color->colorHex, QStringLiteral("#FF8800"));
    EXPECT_EQ(color->originalColorFormat, QStringLiteral("native"));
    // The accompanying string is dropped altogether, so the hex value in lower case is what a
    // search can find.
    EXPECT_FALSE(color->textContent);
    EXPECT_EQ(color->searchableText, QStringLiteral("#ff8800"));

    // The form Qt's X11 clipboard hands over: the colour's name.
    CaptureInputs named;
    named.colorData = QByteArray("#ff8800");
    ASSERT_TRUE(classify(named));
    EXPECT_EQ(classify(named)->colorHex, QStringLiteral("#FF8800"));
    EXPECT_EQ(classify(named)->originalColorFormat, QStringLiteral("native"));

    // Colour bytes that cannot be read, or of another length than four
    // channels: the next rules decide.
    object.detectCode = false;
    // The lengths are 2, 10 and 64 bytes, none of them the 8 bytes of four channels. The object
    // still has its string, so the record falls through to plain text.
    for (const QByteArray& garbage :
        {QByteArray("\x01\x02", 2), colorObjectData(1, 2, 3, 4) + QByteArray("\0\0", 2), QByteArray(64, '\x7f')}) {
        object.colorData = garbage;
        EXPECT_EQ(classify(object)->type, ClipboardItemType::text) << garbage.toHex().toStdString();
    }
}

TEST_F(Classification, FilesAndMediaFiles)
{
    // The length is given because the data starts with a zero byte, where a plain C string would
    // end. The zero byte is also what sets this content apart from text.
    const QByteArray binary("\x00\x01\x02\x03 binary", 11);
    const QString image = writeFile(dir, QStringLiteral("shot.png"), testPng(2, 2));
    const QString second = writeFile(dir, QStringLiteral("second.png"), testPng(3, 3));
    const QString video = writeFile(dir, QStringLiteral("clip.mp4"), binary);
    const QString textVideo = writeFile(dir, QStringLiteral("notes.mp4"), "just text, no zero byte");
    const QString emptyVideo = writeFile(dir, QStringLiteral("empty.mp4"), QByteArray());
    const QString audio = writeFile(dir, QStringLiteral("song.mp3"), binary);
    const QString document = writeFile(dir, QStringLiteral("letter.pdf"), binary);
    // A real picture, so only its place in the trash folder can be the reason for refusing it.
    const QString trashed = writeFile(dir, QStringLiteral(".Trash/old.png"), testPng(2, 2));

    struct Case {
        QStringList paths;
        std::optional<ClipboardItemType> type; // absent: not captured
        std::optional<MediaSubtype> subtype;
        int additional;
    };
    // A media extension decides only for a single file whose content bears it out. The same "mp4"
    // ending gives a video over binary data and a plain file over text or an empty file.
    const Case cases[] = {
        {{image}, ClipboardItemType::media, MediaSubtype::image, 0},
        {{video}, ClipboardItemType::media, MediaSubtype::video, 0},
        {{audio}, ClipboardItemType::media, MediaSubtype::audio, 0},
        // a movie extension over text, or over nothing, is a plain file
        {{textVideo}, ClipboardItemType::file, std::nullopt, 0},
        {{emptyVideo}, ClipboardItemType::file, std::nullopt, 0},
        {{document}, ClipboardItemType::file, std::nullopt, 0},
        // several files are always a file record
        {{image, second}, ClipboardItemType::file, std::nullopt, 1},
        {{document, image, second}, ClipboardItemType::file, std::nullopt, 2},
        {{trashed}, std::nullopt, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        CaptureInputs inputs;
        QList<QUrl> urls;
        for (const QString& path : c.paths)
            urls.append(QUrl::fromLocalFile(path));
        inputs.fileURLs = urls;
        // A file copy may bring its names along as text. Files are decided first, so this string
        // must not appear in the record.
        inputs.string = QStringLiteral("file names as text");
        const auto item = classify(inputs);
        const std::string label = c.paths.join(QLatin1Char(',')).toStdString();
        if (!c.type) {
            EXPECT_FALSE(item) << label;
            continue;
        }
        ASSERT_TRUE(item) << label;
        EXPECT_EQ(item->type, *c.type) << label;
        EXPECT_EQ(item->mediaSubtype, c.subtype) << label;
        // The first file in the copied order stands for the whole record and supplies the
        // thumbnail address; the others go into the additional list.
        EXPECT_EQ(item->fileURL, urls.first()) << label;
        EXPECT_EQ(item->asyncThumbnailURL, urls.first()) << label;
        EXPECT_TRUE(item->fileBookmarkData) << label;
        EXPECT_FALSE(item->textContent) << label;
        // For a single file the additional list is absent, not empty, so the two states must not
        // be mixed up.
        if (c.additional == 0) {
            EXPECT_FALSE(item->additionalFileURLStrings) << label;
        } else {
            QStringList expected;
            // Starts at 1 because the first file already has its own field. The others are kept as
            // fully encoded strings, so a blank in a path would be stored as "%20".
            for (int i = 1; i < urls.size(); ++i)
                expected.append(urls[i].toString(QUrl::FullyEncoded));
            EXPECT_EQ(item->additionalFileURLStrings, expected) << label;
        }
    }
}

TEST_F(Classification, TextAndCodeDetection)
{
    // Line endings become "\n" before anything else sees the text.
    const auto crlf = classify(text(QStringLiteral("one\r\ntwo\rthree\n")));
    ASSERT_TRUE(crlf);
    EXPECT_EQ(crlf->textContent, QStringLiteral("one\ntwo\nthree\n"));
    // The detector gets the same normalised text that is stored, not the copied bytes.
    EXPECT_EQ(detectedTexts.last(), QStringLiteral("one\ntwo\nthree\n"));

    const auto code = classify(text(QStringLiteral("def main():\n    pass")));
    EXPECT_EQ(code->type, ClipboardItemType::code);
    EXPECT_EQ(code->codeLanguage, QStringLiteral("python"));
    const auto rejected = classify(text(QStringLiteral("just words")));
    EXPECT_EQ(rejected->type, ClipboardItemType::text);
    // A text verdict still records confidence and label, so the stored item tells what the
    // detector found.
    EXPECT_EQ(rejected->codeConfidence, 10);
    EXPECT_EQ(rejected->magikaTopLabel, QStringLiteral("python"));

    // Detection off, or the same text already pinned: plain text, no detector.
    detectedTexts.clear();
    CaptureInputs off = text(QStringLiteral("def main():\n    pass"));
    off.detectCode = false;
    pinnedTexts.insert(QStringLiteral("def pinned():\n    pass"));
    // The first input has detection switched off. The second is copied with "\r\n" while the pin
    // holds "\n", so it is found only if line endings are normalised before the lookup.
    for (const CaptureInputs& inputs : {off, text(QStringLiteral("def pinned():\r\n    pass"))}) {
        const auto item = classify(inputs);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->type, ClipboardItemType::text);
        // Absent values mean that detection did not run, unlike a low confidence, which means that
        // it ran and said text.
        EXPECT_FALSE(item->codeConfidence);
        EXPECT_FALSE(item->magikaTopLabel);
        EXPECT_FALSE(item->guesslangLanguage);
    }
    // Both texts begin with "def ", so the scripted detector would have called them code had it
    // been asked.
    EXPECT_TRUE(detectedTexts.isEmpty());

    // The design tool's HTML rides along only when it is the design tool's.
    CaptureInputs fromFigma = text(QStringLiteral("Heading"));
    // Detection is off so that the HTML can reach the record only through the classifier's own
    // check; the scripted detector would copy any HTML.
    fromFigma.detectCode = false;
    fromFigma.htmlString = QStringLiteral("<meta><!--(figma)QUJD(/figma)--><span>Heading</span>");
    EXPECT_EQ(classify(fromFigma)->htmlContent, fromFigma.htmlString);
    fromFigma.htmlString = QStringLiteral("<b>Heading</b>");
    EXPECT_FALSE(classify(fromFigma)->htmlContent);
}

// A stored text holds at most 100 000 characters, so only a text that long
// or shorter can equal a pinned one; characters, not UTF-16 units, count.
TEST_F(Classification, OnlyTextsAStoredItemCanHoldAreLookedUpAmongThePins)
{
    // Written as a base letter and a combining mark, so its length in units is twice its length in
    // characters.
    const QString accented = QStringLiteral("e\u0301"); // one character, two units
    struct Case {
        const char* name;
        QString text;
        bool lookedUp;
    };
    // The second and third cases show which unit counts: 200,000 units in 100,000 characters are
    // looked up, while 100,001 units in as many characters are not.
    const Case cases[] = {
        {"as many characters as stored", QString(100000, QLatin1Char('a')), true},
        {"as many characters in twice the units", accented.repeated(100000), true},
        {"one character more", QString(100001, QLatin1Char('a')), false},
        {"one combined character more", accented.repeated(100001), false},
    };
    for (const Case& c : cases) {
        // Both logs are emptied for each case, because the checks compare their whole content.
        pinnedLookUps.clear();
        detectedTexts.clear();
        const auto item = classify(text(c.text));
        ASSERT_TRUE(item) << c.name;
        // The log holds sizes in UTF-16 units, so the accented text is logged as 200,000 and the
        // plain one as 100,000.
        EXPECT_EQ(pinnedLookUps, c.lookedUp ? QList<qsizetype>{c.text.size()} : QList<qsizetype>{}) << c.name;
        // Not pinned either way, so detection runs on the whole text.
        ASSERT_EQ(detectedTexts.size(), 1) << c.name;
        EXPECT_EQ(detectedTexts.first().size(), c.text.size()) << c.name;
    }
}

TEST_F(Classification, LongTextsSkipLinkAndColourTests)
{
    const QString longLink = QStringLiteral("https://example.com/") + QString(100001 - 20, QLatin1Char('a'));
    ASSERT_EQ(longLink.size(), 100001);
    CaptureInputs inputs = text(longLink);
    inputs.detectCode = false;
    const auto item = classify(inputs);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->type, ClipboardItemType::text);
    // Passing the limit changes the type only; the text is still kept in full.
    EXPECT_EQ(item->textContent->size(), 100001);

    // One character less puts the same address at the limit, which is still allowed, so it is a
    // link again.
    const QString limitLink = longLink.left(100000);
    EXPECT_EQ(classify(text(limitLink))->type, ClipboardItemType::link);
}

TEST_F(Classification, ImagesSvgAndDesignToolElements)
{
    const QByteArray picture = testPng(1000, 500);
    CaptureInputs image;
    image.rawImageBytes = picture;
    const auto media = classify(image);
    ASSERT_TRUE(media);
    EXPECT_EQ(media->type, ClipboardItemType::media);
    EXPECT_EQ(media->mediaSubtype, MediaSubtype::image);
    EXPECT_FALSE(media->fileURL);
    // The hash is taken over the bytes that are stored, which need not be the bytes that were
    // copied.
    EXPECT_EQ(media->mediaImageHash, CaptureImages::sha256Hex(*media->mediaImageData));
    // The longer side is brought to 80 pixels: 1000 × 500 scaled by 0.08 is 80 × 40.
    EXPECT_EQ(QImage::fromData(*media->mediaThumbnailData).size(), QSize(80, 40));
    EXPECT_EQ(media->searchableText, QStringLiteral("image"));

    // SVG markup with image data is the image; SVG markup alone is text.
    CaptureInputs svg = image;
    svg.string = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
    svg.textIsSVGMarkup = true;
    EXPECT_EQ(classify(svg)->type, ClipboardItemType::media);
    EXPECT_FALSE(classify(svg)->textContent);
    // The same inputs without the picture data, so the markup itself has to make the record.
    svg.rawImageBytes.reset();
    EXPECT_EQ(classify(svg)->type, ClipboardItemType::text);

    // Bytes that are no image are not kept as one (nor twice, as their own thumbnail).
    CaptureInputs junk;
    junk.rawImageBytes = QByteArray("not an image");
    EXPECT_FALSE(classify(junk));
    // The signature takes 8 bytes and the header chunk 25, so 40 bytes contain a readable size but
    // no picture. A check of the header alone would let this pass.
    junk.rawImageBytes = testPng(8, 8).left(40); // a PNG cut short
    EXPECT_FALSE(classify(junk));

    // Storage-ready bytes and PNG bytes are stored as copied; other formats
    // become PNG.
    QByteArray bitmap;
    {
        // The inner scope ends the buffer's hold on the byte array before the array is used.
        QBuffer buffer(&bitmap);
        buffer.open(QIODevice::WriteOnly);
        QImage(4, 4, QImage::Format_RGB32).save(&buffer, "BMP");
    }
    CaptureInputs ready;
    ready.rawImageBytes = bitmap;
    ready.imageBytesAreStorageReady = true;
    // The flag vouches for the bytes, so even a BMP is stored without being converted.
    EXPECT_EQ(classify(ready)->mediaImageData, bitmap);
    ready.imageBytesAreStorageReady = false;
    EXPECT_TRUE(CaptureImages::isPNG(*classify(ready)->mediaImageData));
    // Re-encoding would give a valid PNG without the trailing bytes, so only an exact comparison
    // shows that the copy was left alone.
    const QByteArray encoded = testPng(4, 4) + QByteArray("trailing bytes a re-encoding would drop");
    ready.rawImageBytes = encoded;
    EXPECT_EQ(classify(ready)->mediaImageData, encoded);

    CaptureInputs html;
    html.htmlString = QStringLiteral("<p>only markup</p>");
    EXPECT_FALSE(classify(html));
    // Markup alone is not captured unless it has the design tool's marker. Then the record is a
    // text with a fixed title, and the markup is kept with it.
    html.htmlString = QStringLiteral("<meta><!--(figmeta)e30=(/figmeta)-->");
    const auto element = classify(html);
    ASSERT_TRUE(element);
    EXPECT_EQ(element->type, ClipboardItemType::text);
    EXPECT_EQ(element->textContent, QStringLiteral("Figma Element"));
    EXPECT_EQ(element->htmlContent, html.htmlString);

    EXPECT_FALSE(classify(CaptureInputs{}));
    // A string that is present but empty gives no record either, just like inputs with nothing
    // set.
    EXPECT_FALSE(classify(text(QString())));
}

TEST_F(Classification, EveryRecordCarriesTheSourceApplication)
{
    const QString file = writeFile(dir, QStringLiteral("a.txt"), "a");
    // Each input reaches another rule: colour object, file, link, plain text and image. The rules
    // build their records separately, so each must be seen to copy the source fields.
    std::vector<CaptureInputs> inputs(5);
    inputs[0].colorData = colorObjectData(0, 0, 0, 0xFFFF);
    inputs[1].fileURLs = QList<QUrl>{QUrl::fromLocalFile(file)};
    inputs[2].string = QStringLiteral("https://example.com");
    inputs[3].string = QStringLiteral("plain words");
    inputs[4].rawImageBytes = testPng(2, 2);
    for (CaptureInputs& input : inputs) {
        input.bundleId = QStringLiteral("org.example.Source");
        input.appName = QStringLiteral("Source");
        const auto item = classify(input);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->sourceAppBundleIdentifier, QStringLiteral("org.example.Source"));
        EXPECT_EQ(item->sourceAppName, QStringLiteral("Source"));
    }
}

TEST(CodeDetectionMerge, DetectionText)
{
    struct Case {
        QString in;
        QString out;
    };
    // Trailing blanks and line breaks go. Leading spaces are rounded down to an even number, so
    // indents of 1, 2, 3, 4 and 5 become 0, 2, 2, 4 and 4. In the third case a tab comes first, so
    // that line keeps its indent.
    const Case cases[] = {
        {QStringLiteral("a = 1 \t\n\r\n  "), QStringLiteral("a = 1")},
        {QStringLiteral(" one\n  two\n   three\n    four\n     five"),
            QStringLiteral("one\n  two\n  three\n    four\n    five")},
        // tabs do not count as indentation; empty lines stay
        {QStringLiteral("\t x\n\n x"), QStringLiteral("\t x\n\nx")},
        {QString(), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CodeDetectionMerge::makeDetectionText(c.in), c.out) << c.in.toStdString();

    // Together 60,000 characters, over the limit of 50,000. The first and last 25,000 are kept and
    // joined by a line break, and the middle is dropped.
    const QString head(25000, QLatin1Char('h'));
    const QString middle(10000, QLatin1Char('m'));
    const QString tail(25000, QLatin1Char('t'));
    EXPECT_EQ(CodeDetectionMerge::makeDetectionText(head + middle + tail), head + QLatin1Char('\n') + tail);
    // Exactly 50,000 characters pass unchanged, with no line break put between the halves.
    const QString limit = head + tail;
    EXPECT_EQ(CodeDetectionMerge::makeDetectionText(limit), limit);
}

TEST(CodeDetectionMerge, TheCodeDetectorDecidesAndTheLanguageModelIsRecorded)
{
    using Verdict = CodeDetectionService::DetectionResult;
    using Ranking = QList<GuesslangDetection::DetectionResult>;
    struct Case {
        const char* name;
        Verdict verdict;
        Ranking ranking;
        ClipboardItemType type;
        std::optional<QString> codeLanguage;
        std::optional<QString> guesslangLanguage;
        std::optional<qint64> guesslangConfidence;
    };
    // The percentage is worked out in 32-bit arithmetic and then cut off. 0.29f is slightly below
    // 0.29, but times 100 as a float it rounds to 29; in double precision it would be 28.99… and
    // give 28. For 0.999f the product is 99.9, which is cut to 99 and not rounded up. Only the
    // first entry of a ranking is recorded, and its language is left out too when its probability
    // is not finite.
    const Case cases[] = {
        {"code, the model ranks another language first", {true, QStringLiteral("swift"), 80, QStringLiteral("swift")},
            {{QStringLiteral("Kotlin"), 0.7f}, {QStringLiteral("Swift"), 0.2f}}, ClipboardItemType::code,
            QStringLiteral("swift"), QStringLiteral("Kotlin"), 70},
        {"text, however sure the model is", {false, QStringLiteral("python"), 12, QStringLiteral("txt")},
            {{QStringLiteral("Python"), 0.999f}}, ClipboardItemType::text, std::nullopt, QStringLiteral("Python"), 99},
        {"probabilities are truncated as the model's 32-bit values", {false, std::nullopt, 0, std::nullopt},
            {{QStringLiteral("Go"), 0.29f}}, ClipboardItemType::text, std::nullopt, QStringLiteral("Go"), 29},
        {"no language model result", {true, QStringLiteral("rust"), 95, QStringLiteral("rust")}, {}, ClipboardItemType::code,
            QStringLiteral("rust"), std::nullopt, std::nullopt},
        {"a non-finite probability is not stored", {true, QStringLiteral("c"), 60, QStringLiteral("c")},
            {{QStringLiteral("C"), std::numeric_limits<float>::quiet_NaN()}}, ClipboardItemType::code, QStringLiteral("c"),
            std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        QStringList seen;
        // Both callbacks log the text they get and answer with a finished future, so the merge has
        // nothing to wait for.
        const CodeDetectionMerge merge(
            [&](const QString& text) {
                seen.append(text);
                return ready(c.verdict);
            },
            [&](const QString& text) {
                seen.append(text);
                return ready(c.ranking);
            });
        // The trailing blanks make the stored text differ from the detection text "let x = 1", so
        // the checks can tell which of the two was used.
        const QString stored = QStringLiteral("let x = 1   \n");
        const QString detection = CodeDetectionMerge::makeDetectionText(stored);
        const CapturedItem item =
            merge.merge(stored, detection, QStringLiteral("<html>"), QStringLiteral("org.example.Editor"), std::nullopt);
        EXPECT_EQ(item.type, c.type) << c.name;
        EXPECT_EQ(item.codeLanguage, c.codeLanguage) << c.name;
        EXPECT_EQ(item.codeConfidence, c.verdict.confidence) << c.name;
        EXPECT_EQ(item.magikaTopLabel, c.verdict.topLabel) << c.name;
        EXPECT_EQ(item.guesslangLanguage, c.guesslangLanguage) << c.name;
        EXPECT_EQ(item.guesslangConfidence, c.guesslangConfidence) << c.name;
        EXPECT_FALSE(item.codeAsText) << c.name;
        EXPECT_EQ(item.textContent, stored) << c.name;
        EXPECT_EQ(item.htmlContent, QStringLiteral("<html>")) << c.name;
        EXPECT_EQ(item.sourceAppBundleIdentifier, QStringLiteral("org.example.Editor")) << c.name;
        // Each detector is asked once, and both get the trimmed detection text, while the record
        // keeps the stored text.
        EXPECT_EQ(seen, (QStringList{detection, detection})) << c.name;
    }
}

TEST(CaptureImages, ThumbnailsFitTheSquareAndHashesAreStable)
{
    struct Case {
        QSize image;
        int size;
        std::optional<QSize> thumbnail;
    };
    // The box has an edge of twice the given size, so 40 means 80 pixels, and a small picture is
    // enlarged to fill it. For 3 × 1000 at size 200 the factor is 0.4, and a width of 1.2 becomes
    // 1. For 1 × 10,000 at size 40 the width would be 0.008, less than a pixel, so there is no
    // thumbnail.
    const Case cases[] = {
        {{1000, 500}, 40, QSize(80, 40)},
        {{10, 20}, 40, QSize(40, 80)},
        {{400, 400}, 200, QSize(400, 400)},
        {{3, 1000}, 200, QSize(1, 400)},
        {{1, 10000}, 40, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto thumbnail = CaptureImages::makeImageThumbnail(testPng(c.image.width(), c.image.height()), c.size);
        if (!c.thumbnail) {
            EXPECT_FALSE(thumbnail) << c.image.width() << "x" << c.image.height();
            continue;
        }
        ASSERT_TRUE(thumbnail);
        EXPECT_EQ(QImage::fromData(*thumbnail).size(), *c.thumbnail) << c.image.width() << "x" << c.image.height();
    }
    EXPECT_FALSE(CaptureImages::makeImageThumbnail("no image", 40));
    const auto clear = CaptureImages::makeImageThumbnail(testPng(100, 50, Qt::transparent), 40);
    ASSERT_TRUE(clear);
    // The thumbnail is 80 × 40, so the point (10, 10) lies well inside the picture.
    EXPECT_EQ(QImage::fromData(*clear).pixelColor(10, 10).alpha(), 0) << "transparency survives the thumbnail";

    // A 1 × 10,000 image keeps its stored bytes as thumbnail.
    CaptureClassifier classifier({});
    CaptureInputs tall;
    tall.rawImageBytes = testPng(1, 10000);
    const auto item = classifier.buildCapturedItem(tall);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->mediaThumbnailData, item->mediaImageData);

    const QByteArray picture = testPng(32, 16, Qt::blue);
    // Equal input must give equal bytes, because the stored hash is taken from them and two copies
    // of one picture should have the same hash.
    EXPECT_EQ(CaptureImages::storagePNGData(picture), CaptureImages::storagePNGData(picture));
    // This compares decoded pixels, which would hold for a re-encoded picture too; the byte
    // comparison that follows is stricter.
    EXPECT_EQ(QImage::fromData(CaptureImages::storagePNGData(picture)), QImage::fromData(picture));
    // A PNG is kept as copied; another format becomes a PNG of the same pixels.
    EXPECT_EQ(CaptureImages::storagePNGData(picture), picture);
    QByteArray bitmap;
    {
        QBuffer buffer(&bitmap);
        buffer.open(QIODevice::WriteOnly);
        QImage(32, 16, QImage::Format_RGB32).save(&buffer, "BMP");
    }
    const QByteArray fromBitmap = CaptureImages::storagePNGData(bitmap);
    EXPECT_TRUE(CaptureImages::isPNG(fromBitmap));
    EXPECT_FALSE(CaptureImages::isPNG(bitmap));
    EXPECT_EQ(QImage::fromData(fromBitmap).size(), QSize(32, 16));
    EXPECT_EQ(
        CaptureImages::sha256Hex("abc"), QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    // A digest has 32 bytes and so 64 hexadecimal digits, for empty input as well.
    EXPECT_EQ(CaptureImages::sha256Hex(QByteArray()).size(), 64);
}

TEST(CapturedItemCompletion, PreviewAndSearchText)
{
    struct Case {
        const char* name;
        CapturedItem item;
        std::optional<QString> preview;
        QString search;
    };
    // Takes the optional parts in the order text, file, hex value and title, so an earlier part
    // that is not wanted is passed as {}.
    const auto make = [](ClipboardItemType type, std::optional<QString> text, std::optional<QUrl> file = {},
                          std::optional<QString> hex = {}, std::optional<QString> title = {}) {
        CapturedItem item;
        item.type = type;
        item.textContent = std::move(text);
        item.fileURL = std::move(file);
        item.colorHex = std::move(hex);
        item.linkTitle = std::move(title);
        return item;
    };
    // 250 characters, beginning with 50 capitals. The preview keeps the first 200 as written,
    // while the search text keeps all 250 in lower case.
    const QString words = QString(50, QLatin1Char('W')) + QString(200, QLatin1Char('w'));
    // A link's title comes before its address in the search text. A colour uses its own notation
    // and falls back to the hex value only without text. File names are taken from the URL with
    // the encoding undone and a closing slash ignored, so "My%20Photos/" reads "My Photos".
    const Case cases[] = {
        {"text", make(ClipboardItemType::text, words), words.left(200), words.toLower()},
        {"text without text", make(ClipboardItemType::text, std::nullopt), std::nullopt, QString()},
        {"link with title",
            make(ClipboardItemType::link, QStringLiteral("https://Example.com/A"), {}, {}, QStringLiteral("The Title")),
            QStringLiteral("https://Example.com/A"), QStringLiteral("the title https://example.com/a")},
        {"colour object", make(ClipboardItemType::color, std::nullopt, {}, QStringLiteral("#FF8800")),
            QStringLiteral("#FF8800"), QStringLiteral("#ff8800")},
        {"colour notation", make(ClipboardItemType::color, QStringLiteral("RGB(1, 2, 3)"), {}, QStringLiteral("#010203")),
            QStringLiteral("RGB(1, 2, 3)"), QStringLiteral("rgb(1, 2, 3)")},
        {"image data", make(ClipboardItemType::media, std::nullopt), QStringLiteral("Image"), QStringLiteral("image")},
        {"media file", make(ClipboardItemType::media, std::nullopt, QUrl::fromLocalFile(QStringLiteral("/music/Song.MP3"))),
            QStringLiteral("Song.MP3"), QStringLiteral("song.mp3")},
        {"file without URL", make(ClipboardItemType::file, std::nullopt), std::nullopt, QString()},
        {"folder", make(ClipboardItemType::file, std::nullopt, QUrl(QStringLiteral("file:///home/me/My%20Photos/"))),
            QStringLiteral("My Photos"), QStringLiteral("my photos")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CapturedItemCompletion::previewText(c.item), c.preview) << c.name;
        EXPECT_EQ(CapturedItemCompletion::completeCapturedItem(c.item).searchableText, c.search) << c.name;
    }

    // Previews count user-perceived characters, not code units: "e" and a
    // combining acute accent are one character of two units.
    const QString accented = QStringLiteral("e\u0301").repeated(250);
    // The text has 250 characters in 500 units. The preview keeps 200 characters, which are 400
    // units, and so does not cut an accent from its letter.
    const auto preview = CapturedItemCompletion::previewText(make(ClipboardItemType::text, accented));
    EXPECT_EQ(preview, accented.left(200 * 2));

    // The search body is capped at 100,000 characters.
    const QString huge = QString(100005, QLatin1Char('x'));
    EXPECT_EQ(
        CapturedItemCompletion::completeCapturedItem(make(ClipboardItemType::text, huge)).searchableText.size(), 100000);
}

TEST(CapturedItemCompletion, AvailableFilesAndTheirCount)
{
    TempDir dir;
    const QString first = writeFile(dir, QStringLiteral("First.txt"), "1");
    const QString second = writeFile(dir, QStringLiteral("second.txt"), "2");
    const QUrl gone = QUrl::fromLocalFile(dir.file(QStringLiteral("gone.txt")));

    CapturedItem item;
    item.type = ClipboardItemType::file;
    item.fileURL = QUrl::fromLocalFile(first);
    // One additional file exists and the other was never written, so the list has to be checked
    // against the disk.
    item.additionalFileURLStrings = QStringList{QUrl::fromLocalFile(second).toString(), gone.toString()};
    CapturedItem done = CapturedItemCompletion::completeCapturedItem(item);
    EXPECT_EQ(done.availableFileURLs, (QList<QUrl>{QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)}));
    // The number counts the files that exist, the first included: two here, although the record
    // names three.
    EXPECT_EQ(done.searchableText, QStringLiteral("first.txt 2 items"));

    // The item itself is not changed; completing it again must notice that the file is gone. With
    // one file left, the count is dropped from the search text.
    QFile::remove(second);
    done = CapturedItemCompletion::completeCapturedItem(item);
    EXPECT_EQ(done.availableFileURLs, QList<QUrl>{QUrl::fromLocalFile(first)});
    EXPECT_EQ(done.searchableText, QStringLiteral("first.txt"));

    QFile::remove(first);
    done = CapturedItemCompletion::completeCapturedItem(item);
    // A file record with no file left has a list that is present but empty. The name of the first
    // file stays searchable.
    ASSERT_TRUE(done.availableFileURLs);
    EXPECT_TRUE(done.availableFileURLs->isEmpty());
    EXPECT_EQ(done.searchableText, QStringLiteral("first.txt"));

    item.type = ClipboardItemType::media;
    // A media record has no such list at all, so absent means "does not apply" and empty means
    // "nothing left".
    EXPECT_FALSE(CapturedItemCompletion::completeCapturedItem(item).availableFileURLs);
}

} // namespace

namespace {
// A PNG that says in its header it is width × height pixels and holds next
// to no picture data: what a decompression bomb shows before it is decoded.
QByteArray pngHeaderOnly(quint32 width, quint32 height)
{
    // Computes the CRC-32 that PNG requires for each chunk, bit by bit. Without a correct checksum
    // a decoder could reject the header before it reads the size.
    const auto crc32 = [](const QByteArray& bytes) {
        quint32 crc = 0xFFFFFFFFu;
        for (const char byte : bytes) {
            // The cast keeps a byte above 0x7F from being sign-extended, which would disturb the
            // upper 24 bits of the sum.
            crc ^= static_cast<quint8>(byte);
            // Subtracting the low bit from zero gives all ones when it is set and zero when it is
            // not, so the polynomial is mixed in only when a one is shifted out.
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        return ~crc;
    };
    // PNG stores its numbers with the highest byte first, so 30000, which is 0x7530, becomes 00 00
    // 75 30. The length is passed because the bytes may be zero.
    const auto bigEndian = [](quint32 value) {
        const char bytes[] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
        return QByteArray(bytes, 4);
    };
    // The length counts the data alone, while the checksum covers the type and the data.
    const auto chunk = [&](const QByteArray& type, const QByteArray& data) {
        return bigEndian(quint32(data.size())) + type + data + bigEndian(crc32(type + data));
    };
    // Two sizes of 4 bytes and five more make the 13 bytes of the header chunk. The explicit
    // length keeps the zero bytes at the end.
    const QByteArray header = bigEndian(width) + bigEndian(height) + QByteArray("\x08\x06\x00\x00\x00", 5);
    // A readable chunk of picture data, far too short for the size claimed.
    const QByteArray data("\x78\x9c\x03\x00\x00\x00\x00\x01", 8);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", data) + chunk("IEND", {});
}
} // namespace

// The default decoding limit (128 MB) refused an 8000 × 6000 photo without a
// word; a camera's picture is kept, a bomb is refused by its header and the
// refusal is told.
TEST(CapturedImages, LargePhotosAreKeptAndPicturesTooLargeAreRefusedAndTold)
{
    QList<QSize> refused;
    CaptureClassifier::Services services;
    // Holds a reference to the local list, which is declared before the classifier and so outlives
    // it.
    services.imageRefused = [&refused](QSize size) { refused.append(size); };
    const CaptureClassifier classifier(services);
    CaptureInputs photo;
    // At 4 bytes a pixel this takes 192,000,000 bytes once decoded, well over 128 MB, although the
    // encoded file is far smaller.
    photo.rawImageBytes = testPng(8000, 6000, Qt::darkGreen, QImage::Format_RGB32);
    ASSERT_FALSE(photo.rawImageBytes->isEmpty());
    const auto item = classifier.buildCapturedItem(photo);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->mediaImageData, photo.rawImageBytes);
    // The longer side goes from 8000 to 80, a factor of 0.01, which makes 6000 into 60.
    EXPECT_EQ(QImage::fromData(*item->mediaThumbnailData).size(), QSize(80, 60));
    // Here the number is the edge of the box itself and is not doubled: 8000 × 6000 scaled by 0.05
    // is 400 × 300.
    EXPECT_EQ(CaptureImages::decodeImage(*photo.rawImageBytes, 400).image.size(), QSize(400, 300)) << "decoded scaled";
    EXPECT_TRUE(refused.isEmpty());

    CaptureInputs bomb;
    // Decoded at 4 bytes a pixel this would need 3.6 billion bytes, while the data itself is less
    // than a hundred bytes long.
    bomb.rawImageBytes = pngHeaderOnly(30000, 30000);
    // The decoder reports the claimed size instead of an image; the classifier then drops the
    // record and passes the same size to its service.
    EXPECT_EQ(CaptureImages::decodeImage(*bomb.rawImageBytes).refusedSize, QSize(30000, 30000));
    EXPECT_FALSE(classifier.buildCapturedItem(bomb));
    EXPECT_EQ(refused, QList<QSize>{QSize(30000, 30000)});
    // A picture no decoder reads is no refusal.
    CaptureInputs junk;
    junk.rawImageBytes = QByteArray("not an image");
    EXPECT_FALSE(classifier.buildCapturedItem(junk));
    // The count stays at one, so unreadable bytes are dropped without a report.
    EXPECT_EQ(refused.size(), 1);
}
