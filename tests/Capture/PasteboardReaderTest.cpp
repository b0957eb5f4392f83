/*
 * Checks how PasteboardReader turns a pasteboard offer and the frontmost application into
 * CaptureInputs, and how it reads image bytes, recognises SVG text and decides whether to wait for
 * data that arrives late. Most tests put raw bytes per type on the FakePasteboard, then read them
 * back through its current offer. Some look at the pasteboard's own translation of desktop
 * formats, such as GNOME's file list, which the reader builds on. Throughout, an absent value has
 * to stay distinct from an empty one.
 */
#include "Capture/PasteboardReader.h"

#include "support/FakePasteboard.h"
#include "support/FakeWorkspace.h"

#include <QBuffer>
#include <QImageReader>
#include <QStringEncoder>
#include <gtest/gtest.h>

namespace {

// Gives two bytes per code unit, low byte first and without a byte order mark, the form in which
// the test offers Mozilla's text/x-moz-url types.
QByteArray utf16(const QString& text)
{
    QStringEncoder encoder(QStringEncoder::Utf16LE);
    return encoder.encode(text);
}

class PasteboardReaderTest : public ::testing::Test {
protected:
    FakePasteboard pasteboard;
    FakeWorkspace workspace;
};

TEST_F(PasteboardReaderTest, ReadsTextsFilesColourAndSource)
{
    // The frontmost application has to be set before read(), since it is passed in as the source
    // of the copy.
    workspace.setFrontmost(QStringLiteral("org.mozilla.firefox"), QStringLiteral("Firefox"));
    // The file list mixes in a web address, which must be dropped, and has CRLF line ends and a
    // %20 that must become a space. The two Mozilla types carry different addresses, so the result
    // shows that the page comes from the private type and only the title, the second line, from
    // the other.
    pasteboard.copy({{PasteboardType::string, "caf\xc3\xa9"}, {PasteboardType::html, "<b>caf\xc3\xa9</b>"},
        {PasteboardType::fileURL, "file:///tmp/a%20b.txt\r\nhttps://example.com/x\r\nfile:///tmp/c.png\r\n"},
        {PasteboardType::color, QByteArray(8, '\x7f')},
        {QStringLiteral("text/x-moz-url-priv"), utf16(QStringLiteral("https://example.com/page"))},
        {QStringLiteral("text/x-moz-url"), utf16(QStringLiteral("https://example.com/link\nThe Title"))}});

    const CaptureInputs inputs = PasteboardReader::read(pasteboard.offer(), workspace.frontmostApplication());
    EXPECT_EQ(inputs.string, QStringLiteral("café"));
    EXPECT_EQ(inputs.htmlString, QStringLiteral("<b>café</b>"));
    ASSERT_TRUE(inputs.fileURLs);
    EXPECT_EQ(*inputs.fileURLs,
        (QList<QUrl>{
            QUrl::fromLocalFile(QStringLiteral("/tmp/a b.txt")), QUrl::fromLocalFile(QStringLiteral("/tmp/c.png"))}));
    EXPECT_EQ(inputs.colorData, QByteArray(8, '\x7f'));
    EXPECT_EQ(inputs.bundleId, QStringLiteral("org.mozilla.firefox"));
    EXPECT_EQ(inputs.appName, QStringLiteral("Firefox"));
    EXPECT_EQ(inputs.sourceURL, QStringLiteral("https://example.com/page"));
    EXPECT_EQ(inputs.urlName, QStringLiteral("The Title"));
    EXPECT_EQ(inputs.types.first(), QString(PasteboardType::string));
}

TEST_F(PasteboardReaderTest, AbsentWhenNotOffered)
{
    // With an unknown type and no frontmost application set, the type list is still reported while
    // the other fields stay unset.
    pasteboard.copy({{QStringLiteral("application/x-unknown"), "data"}});
    const CaptureInputs inputs = PasteboardReader::read(pasteboard.offer(), workspace.frontmostApplication());
    EXPECT_EQ(inputs.types, QStringList{QStringLiteral("application/x-unknown")});
    EXPECT_FALSE(inputs.string);
    EXPECT_FALSE(inputs.htmlString);
    EXPECT_FALSE(inputs.fileURLs);
    EXPECT_FALSE(inputs.colorData);
    EXPECT_FALSE(inputs.bundleId);
    EXPECT_FALSE(inputs.appName);
    EXPECT_FALSE(inputs.sourceURL);
    EXPECT_FALSE(inputs.urlName);

    // A file list was offered here but holds no file, so the result is a present, empty list and
    // not an absent one.
    pasteboard.copy({{PasteboardType::fileURL, "https://example.com/only-web\r\n"}});
    const CaptureInputs webOnly = PasteboardReader::read(pasteboard.offer(), workspace.frontmostApplication());
    ASSERT_TRUE(webOnly.fileURLs);
    EXPECT_TRUE(webOnly.fileURLs->isEmpty());
}

TEST_F(PasteboardReaderTest, FilesCopiedInGnomeFileManagers)
{
    // The first line of this format names the action, not a file, and must not turn into a URL.
    // The addresses are percent-encoded, unlike the plain paths offered as text beside them, so
    // "b%20c.txt" comes out as "b c.txt".
    pasteboard.copy(
        {{QStringLiteral("x-special/gnome-copied-files"), "copy\nfile:///home/u/a.png\nfile:///home/u/b%20c.txt"},
            {PasteboardType::string, "/home/u/a.png\n/home/u/b c.txt"}});
    EXPECT_EQ(pasteboard.fileURLs(),
        (QList<QUrl>{
            QUrl::fromLocalFile(QStringLiteral("/home/u/a.png")), QUrl::fromLocalFile(QStringLiteral("/home/u/b c.txt"))}));
}

TEST_F(PasteboardReaderTest, ApplicationWithoutNameHasNoName)
{
    // An empty name is turned into an absent one, while the id is kept.
    workspace.setFrontmost(QStringLiteral("xterm"), QString());
    pasteboard.copyText(QStringLiteral("x"));
    const CaptureInputs inputs = PasteboardReader::read(pasteboard.offer(), workspace.frontmostApplication());
    EXPECT_EQ(inputs.bundleId, QStringLiteral("xterm"));
    EXPECT_FALSE(inputs.appName);
}

TEST_F(PasteboardReaderTest, PasswordManagerHintReadsAsConcealed)
{
    // Only the value "secret" adds the concealed type, and a trailing newline does not spoil it.
    // The mere presence of the hint is not enough, as "public" and an empty hint show.
    const struct {
        QByteArray hint;
        bool concealed;
    } cases[] = {{"secret", true}, {"secret\n", true}, {"public", false}, {"", false}};
    for (const auto& c : cases) {
        pasteboard.copy({{PasteboardType::string, "pw"}, {PasteboardType::passwordManagerHint, c.hint}});
        EXPECT_EQ(pasteboard.types().contains(PasteboardType::concealed), c.concealed) << c.hint.constData();
    }
    // The concealed type offered directly counts by its presence, even with no data, and is listed
    // once.
    pasteboard.copy({{PasteboardType::concealed, ""}});
    EXPECT_EQ(pasteboard.types(), QStringList{QString(PasteboardType::concealed)});
}

TEST_F(PasteboardReaderTest, ChromiumSourceURLIsPreferred)
{
    // Both browser types map to the one source URL type. The addresses differ so that the result
    // tells which of them was read.
    pasteboard.copy({{QStringLiteral("chromium/x-source-url"), "https://chromium.example/"},
        {QStringLiteral("text/x-moz-url-priv"), "https://firefox.example/"}});
    EXPECT_EQ(pasteboard.string(PasteboardType::sourceURL), QStringLiteral("https://chromium.example/"));
}

TEST_F(PasteboardReaderTest, ImageBytesInTypeOrderElseEncodedObject)
{
    // TIFF is offered first and PNG still wins, so the reader's own order decides and not the
    // order of the offer. The same holds for JPEG over GIF below.
    pasteboard.copy({{PasteboardType::tiff, "TIFF-BYTES"}, {PasteboardType::png, "PNG-BYTES"}});
    auto bytes = PasteboardReader::readImageBytes(pasteboard.offer());
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->first, QByteArray("PNG-BYTES"));
    // The second value tells whether the bytes were encoded from an image object. It is false here
    // because the offered bytes are passed on untouched, without being decoded, which is why
    // made-up bytes will do.
    EXPECT_FALSE(bytes->second);

    pasteboard.copy({{PasteboardType::gif, "GIF-BYTES"}, {PasteboardType::jpeg, "JPEG-BYTES"}});
    EXPECT_EQ(PasteboardReader::readImageBytes(pasteboard.offer())->first, QByteArray("JPEG-BYTES"));

    // With only an image object on offer, the reader has to encode it itself. PNG is lossless, so
    // size and colour can be compared exactly after decoding.
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(Qt::red);
    pasteboard.copyImageObject(image);
    bytes = PasteboardReader::readImageBytes(pasteboard.offer());
    ASSERT_TRUE(bytes);
    EXPECT_TRUE(bytes->second);
    // The buffer works directly on bytes->first, so bytes must not be reassigned until the image
    // has been read.
    QBuffer buffer(&bytes->first);
    QImageReader reader(&buffer, "png");
    const QImage decoded = reader.read();
    EXPECT_EQ(decoded.size(), QSize(3, 2));
    EXPECT_EQ(decoded.pixelColor(1, 1), QColor(Qt::red));

    pasteboard.copyText(QStringLiteral("no image"));
    EXPECT_FALSE(PasteboardReader::readImageBytes(pasteboard.offer()));
}

TEST(PasteboardReader, SVGMarkup)
{
    // Leading white space and an XML declaration are allowed before the tag, but other text is
    // not, and the tag is case-sensitive. With 600 spaces in front, the tag starts past the 500
    // characters that are looked at, so the text is not taken as SVG. Null and absent texts are
    // both plain negatives.
    const struct {
        std::optional<QString> text;
        bool svg;
    } cases[] = {
        {QStringLiteral("  \n\t<svg xmlns=\"http://www.w3.org/2000/svg\"/>"), true},
        {QStringLiteral("<?xml version=\"1.0\"?><svg/>"), true},
        {QStringLiteral("<SVG></SVG>"), false},
        {QString(600, u' ') + QStringLiteral("<svg/>"), false}, // beyond the first 500 characters
        {QStringLiteral("text <svg/>"), false},
        {QString(), false},
        {std::nullopt, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PasteboardReader::isSVGMarkup(c.text), c.svg) << c.text.value_or(QStringLiteral("(none)")).toStdString();
}

TEST_F(PasteboardReaderTest, ImageLike)
{
    // An image format other than those in the byte-reading test counts as image-like too.
    pasteboard.copy({{QStringLiteral("image/x-portable-anymap"), "P1"}});
    EXPECT_TRUE(PasteboardReader::isImageLike(pasteboard.offer(), pasteboard.types()));
    pasteboard.copyText(QStringLiteral("text only"));
    EXPECT_FALSE(PasteboardReader::isImageLike(pasteboard.offer(), pasteboard.types()));
}

TEST(PasteboardReader, AwaitsLazyData)
{
    // Builds inputs with just an app and its types; the fields left unset mean that nothing has
    // been delivered yet.
    const auto inputs = [](const char* bundleId, QStringList types) {
        CaptureInputs result;
        if (bundleId)
            result.bundleId = QString::fromUtf8(bundleId);
        result.types = std::move(types);
        return result;
    };
    CaptureInputs chromeEmpty = inputs("google-chrome", {});
    CaptureInputs chromiumEmpty = inputs("chromium", {});
    CaptureInputs chromeWithTypes = inputs("google-chrome", {QStringLiteral("text/plain")});
    CaptureInputs imageNoBytes = inputs("org.gimp.GIMP", {QStringLiteral("image/png")});
    // The variants are copies that differ from their base in one field, so a changed answer can be
    // put down to that field alone.
    CaptureInputs imageWithBytes = imageNoBytes;
    imageWithBytes.rawImageBytes = QByteArray("png");
    CaptureInputs imageWithFiles = imageNoBytes;
    imageWithFiles.fileURLs = QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/x.png"))};
    CaptureInputs figmaEmpty = inputs("figma-linux", {QStringLiteral("text/html")});
    // Figma's HTML has arrived, but without the figmeta block that holds the copied design, so the
    // copy is not complete yet. Either that block or a plain text ends the wait.
    figmaEmpty.htmlString = QStringLiteral("<meta charset='utf-8'>");
    CaptureInputs figmaReady = figmaEmpty;
    figmaReady.htmlString = QStringLiteral("<!--(figmeta)abc(/figmeta)-->");
    CaptureInputs figmaText = figmaEmpty;
    figmaText.string = QStringLiteral("label");
    CaptureInputs editorEmpty = inputs("org.gnome.TextEditor", {});

    // The rows hold references, so the inputs must be named objects that outlive the table.
    // imageLike is given by hand, which lets figmaEmpty be tried both ways.
    const struct {
        const char* name;
        const CaptureInputs& inputs;
        bool imageLike;
        bool awaits;
    } cases[] = {
        {"chrome without types", chromeEmpty, false, true},
        {"chromium without types", chromiumEmpty, false, true},
        {"chrome with types", chromeWithTypes, false, false},
        {"image-like without bytes", imageNoBytes, true, true},
        {"image-like with bytes", imageWithBytes, true, false},
        {"image-like with files", imageWithFiles, true, false},
        {"figma without block", figmaEmpty, false, true},
        {"figma with block", figmaReady, false, false},
        {"figma with text", figmaText, false, false},
        {"figma image-like without bytes", figmaEmpty, true, true},
        {"other app without types", editorEmpty, false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PasteboardReader::awaitsLazyData(c.inputs, c.imageLike), c.awaits) << c.name;
}

} // namespace
