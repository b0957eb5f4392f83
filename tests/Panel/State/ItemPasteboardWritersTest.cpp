/*
 * Checks which formats and bytes a clipboard item puts on offer when it is pasted and when it is
 * dragged. The helpers insert items into the fixture's store, the tests hand them to
 * pasteContents() or dragPasteboardWriters(), and the resulting QMimeData is judged by its list of
 * formats or by its contents. A table goes through the formats by kind of item; the tests after it
 * look at values, at fallbacks for unusable content, at temporary files and at pinned copies.
 * Files come from the fixture's writeFile(), and every drag is given its dragFiles.
 */
#include "PasteFixture.h"

#include "Panel/State/Paste/ItemPasteboardWriters.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <cstring>

namespace {

using namespace ItemPasteboardWriters;

// Encodes a one-colour image of 4 by 3 pixels in memory; a later test looks for that size after
// decoding. If the format cannot be written, the failure is reported here, but the caller still
// goes on with whatever bytes there are.
QByteArray encodedImage(const char* format, QColor color = Qt::red)
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format));
    return bytes;
}

// The formats a receiver is offered, with "text/plain;charset=utf-8" and
// Qt's own text form counted once as "text".
QStringList offered(const QMimeData* mime)
{
    // No object and an object without formats are different results: the first becomes
    // "(nothing)", the second an empty list.
    if (!mime)
        return {QStringLiteral("(nothing)")};
    // The order is kept, so a comparison also checks which form comes first. From text/html,
    // text/plain and text/plain;charset=utf-8 the result is text/html, text, because the second
    // plain form finds its name already listed.
    QStringList names;
    for (const QString& format : mime->formats()) {
        const QString name = format.startsWith(QLatin1String("text/plain")) ? QStringLiteral("text") : format;
        if (!names.contains(name))
            names.append(name);
    }
    return names;
}

class ItemPasteboardWritersTest : public PasteFixture {
protected:
    // An absent html is passed on as absent, so an item has HTML only where a test gives some.
    std::shared_ptr<ClipboardItem> textItem(
        ClipboardItemType type, const QString& text, const std::optional<QString>& html = std::nullopt)
    {
        auto item = insert(type, text);
        item->setHtmlContent(html);
        return item;
    }

    // Spreads the list over two fields: the first URL becomes the file URL, the others the
    // additional ones, which stay unset for a single file. The list must not be empty, since
    // front() does not check.
    std::shared_ptr<ClipboardItem> fileItem(const QList<QUrl>& files)
    {
        auto item = insert(ClipboardItemType::file);
        item->setFileURLString(files.front().toString());
        QStringList more;
        for (qsizetype i = 1; i < files.size(); ++i)
            more.append(files.at(i).toString());
        if (!more.isEmpty())
            item->setAdditionalFileURLStrings(more);
        return item;
    }

    // The bytes are stored as given, without being decoded first, which lets a test store
    // something that is no image.
    std::shared_ptr<ClipboardItem> storedImage(const QByteArray& bytes)
    {
        auto item = insert(ClipboardItemType::media);
        item->setMediaSubtypeRaw(QStringLiteral("image"));
        item->setMediaImageData(bytes);
        item->setPreviewText(QStringLiteral("Screenshot"));
        return item;
    }
};

TEST_F(ItemPasteboardWritersTest, PastedAndDraggedFormsPerKind)
{
    const QUrl png = writeFile(QStringLiteral("picture.png"), encodedImage("PNG"));
    const QUrl notes = writeFile(QStringLiteral("notes.txt"), "notes");
    const QUrl odd = writeFile(QStringLiteral("data.zzqq"), "??");
    auto color = insert(ClipboardItemType::color, QStringLiteral(" #FF8800 "));
    color->setColorHex(QStringLiteral("#FF8800"));
    // A video that nevertheless has image bytes: its row expects no image form, just the text when
    // dragged.
    auto video = insert(ClipboardItemType::media);
    video->setMediaSubtypeRaw(QStringLiteral("video"));
    video->setPreviewText(QStringLiteral("Clip"));
    video->setMediaImageData(QByteArray("not shown"));

    // One row per item: paste and plainPaste are the formats from pasteContents() with its second
    // argument false and true, drag those from dragPasteboardWriters(). That argument takes the
    // HTML from ordinary text but leaves it on the Figma element. An empty list stands for mime
    // data without formats, so a deleted file still gives an object when pasted, but none when
    // dragged.
    struct Case {
        const char* name;
        std::shared_ptr<ClipboardItem> item;
        QStringList paste;
        QStringList plainPaste;
        QStringList drag;
    };
    const QString text = QStringLiteral("text");
    const QString html = QStringLiteral("text/html");
    const QString uris = QStringLiteral("text/uri-list");
    const QString moz = QStringLiteral("text/x-moz-url");
    const QString gnome = QStringLiteral("x-special/gnome-copied-files");
    const QString xcolor = QStringLiteral("application/x-color");
    const QString imagePng = QStringLiteral("image/png");
    const QString imageJpeg = QStringLiteral("image/jpeg");
    // A single image file pastes as image data and text without a URL list; dragged, or pasted
    // together with a second file, it goes as URLs. A stored JPEG gains a PNG form, while a stored
    // PNG is listed once.
    const Case cases[] = {
        {"text with HTML", textItem(ClipboardItemType::text, QStringLiteral("hi"), QStringLiteral("<b>hi</b>")),
            {text, html}, {text}, {html, text}},
        {"code", textItem(ClipboardItemType::code, QStringLiteral("int x;")), {text}, {text}, {text}},
        {"link with title",
            [&] {
                auto link = textItem(ClipboardItemType::link, QStringLiteral(" https://example.org/a "));
                link->setLinkTitle(QStringLiteral("Example"));
                return link;
            }(),
            {text}, {text}, {uris, moz, text}},
        {"figma element", textItem(ClipboardItemType::text, QStringLiteral("Figma Element"), QStringLiteral("<div>f</div>")),
            {text, html}, {text, html}, {html}},
        {"colour", color, {text, xcolor}, {text, xcolor}, {xcolor, text}},
        {"one image file", fileItem({png}), {imagePng, text}, {imagePng, text}, {uris, gnome, text}},
        {"two files", fileItem({png, notes}), {uris, gnome, text}, {uris, gnome, text}, {uris, gnome, text}},
        {"unregistered extension", fileItem({odd}), {uris, gnome, text}, {uris, gnome, text}, {uris, gnome, text}},
        {"deleted file", fileItem({QUrl::fromLocalFile(dir.file(QStringLiteral("gone.png")))}), {}, {},
            {QStringLiteral("(nothing)")}},
        {"stored PNG", storedImage(encodedImage("PNG")), {imagePng}, {imagePng}, {imagePng, uris}},
        {"stored JPEG", storedImage(encodedImage("JPEG")), {imageJpeg, imagePng}, {imageJpeg, imagePng},
            {imageJpeg, uris, imagePng}},
        {"video without a file", video, {}, {}, {text}},
    };
    for (const Case& c : cases) {
        // The same three expectations serve every row, so the row's name has to be added to a
        // failure message.
        SCOPED_TRACE(c.name);
        // The returned object is a temporary that lives until the end of the full expression, long
        // enough for offered() to read it through the raw pointer.
        EXPECT_EQ(offered(pasteContents(*c.item, false).get()), c.paste);
        EXPECT_EQ(offered(pasteContents(*c.item, true).get()), c.plainPaste);
        EXPECT_EQ(offered(dragPasteboardWriters(*c.item, dragFiles).mimeData.get()), c.drag);
    }
}

TEST_F(ItemPasteboardWritersTest, TextsAndLinksCarryTheirValues)
{
    // The spaces around the address matter: the pasted text keeps them, while the URL forms of the
    // drag are made from the trimmed address.
    auto link = textItem(ClipboardItemType::link, QStringLiteral(" https://example.org/a "), QStringLiteral("<a>x</a>"));
    link->setLinkTitle(QStringLiteral("Example"));
    const auto pasted = pasteContents(*link, false);
    EXPECT_EQ(pasted->text(), QStringLiteral(" https://example.org/a "));
    EXPECT_EQ(pasted->data(QString(utf8Text)), QByteArray(" https://example.org/a "));
    EXPECT_EQ(pasted->html(), QStringLiteral("<a>x</a>"));

    const auto dragged = dragPasteboardWriters(*link, dragFiles);
    ASSERT_TRUE(dragged.mimeData);
    EXPECT_EQ(dragged.mimeData->urls(), QList<QUrl>{QUrl(QStringLiteral("https://example.org/a"))});
    const QByteArray moz = dragged.mimeData->data(QString(mozillaURL));
    // The value is UTF-16 without a terminator to rely on, so the length is given in code units:
    // 21 for the URL, 1 for the line break and 7 for the title make 29 units, or 58 bytes.
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(moz.constData()), moz.size() / 2),
        QStringLiteral("https://example.org/a\nExample"));
    EXPECT_TRUE(dragged.temporaryFiles.isEmpty());

    // Without a title the URL goes alone; a text that is no URL gets no URL forms.
    link->setLinkTitle(QStringLiteral(""));
    const QByteArray untitled = dragPasteboardWriters(*link, dragFiles).mimeData->data(QString(mozillaURL));
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(untitled.constData()), untitled.size() / 2),
        QStringLiteral("https://example.org/a"));
    auto notURL = textItem(ClipboardItemType::link, QStringLiteral("not a url"));
    EXPECT_EQ(offered(dragPasteboardWriters(*notURL, dragFiles).mimeData.get()), QStringList{QStringLiteral("text")});
}

TEST_F(ItemPasteboardWritersTest, ColoursPasteTheirTextAndChannels)
{
    // The item has no text of its own, so the pasted text has to come from the hex value.
    auto color = insert(ClipboardItemType::color);
    color->setColorHex(QStringLiteral("#FF8800"));
    const auto mime = pasteContents(*color, false);
    EXPECT_EQ(mime->text(), QStringLiteral("#FF8800"));
    const QByteArray channels = mime->data(QStringLiteral("application/x-color"));
    // Must stop the test if it fails, because the copy below reads eight bytes whatever the size.
    ASSERT_EQ(channels.size(), 8);
    quint16 values[4];
    // Four 16-bit channels in the order red, green, blue, alpha. Each 8-bit value is widened by
    // repeating its byte, so 0x88 becomes 0x8888, and a colour without alpha counts as opaque,
    // 0xFFFF.
    std::memcpy(values, channels.constData(), sizeof values);
    EXPECT_EQ(values[0], 0xFFFF);
    EXPECT_EQ(values[1], 0x8888);
    EXPECT_EQ(values[2], 0);
    EXPECT_EQ(values[3], 0xFFFF);

    // A stored hex that names no colour still pastes the text, alone.
    auto broken = insert(ClipboardItemType::color, QStringLiteral("fancy red"));
    broken->setColorHex(QStringLiteral("#nothex"));
    EXPECT_EQ(offered(pasteContents(*broken, false).get()), QStringList{QStringLiteral("text")});
    EXPECT_EQ(colorPasteText(*broken), QStringLiteral("fancy red"));
    // Text of nothing but spaces, with no hex set, counts as no text at all.
    auto empty = insert(ClipboardItemType::color, QStringLiteral("   "));
    EXPECT_FALSE(colorPasteText(*empty));
}

TEST_F(ItemPasteboardWritersTest, StoredImagesKeepTheirTypeAndConvertToPngOnlyWhenAsked)
{
    const QByteArray jpeg = encodedImage("JPEG", Qt::blue);
    auto item = storedImage(jpeg);
    const auto pasted = pasteContents(*item, false);
    EXPECT_EQ(pasted->data(QStringLiteral("image/jpeg")), jpeg);
    const QByteArray png = pasted->data(QStringLiteral("image/png"));
    // The PNG is encoded anew from the JPEG, so it is checked by its signature and decoded size,
    // whereas the JPEG above must come back byte for byte.
    ASSERT_TRUE(png.startsWith("\x89PNG"));
    EXPECT_EQ(QImage::fromData(png).size(), QSize(4, 3));

    const QByteArray pngStored = encodedImage("PNG");
    EXPECT_EQ(pasteContents(*storedImage(pngStored), false)->data(QStringLiteral("image/png")), pngStored);

    // Dragged, the bytes also go as a file of their own type.
    const auto dragged = dragPasteboardWriters(*item, dragFiles);
    // Stops the test before front() could be called on an empty list.
    ASSERT_EQ(dragged.temporaryFiles.size(), 1);
    EXPECT_TRUE(dragged.temporaryFiles.front().toLocalFile().endsWith(QStringLiteral(".jpg")));
    EXPECT_EQ(dragged.mimeData->urls(), dragged.temporaryFiles);
    EXPECT_EQ(dragged.mimeData->data(QStringLiteral("image/jpeg")), jpeg);

    // Bytes that are no image paste nothing; dragged they give the title.
    auto junk = storedImage(QByteArray("junk"));
    EXPECT_TRUE(pasteContents(*junk, false)->formats().isEmpty());
    // The fallback is the title "Image", not the preview text "Screenshot" that storedImage()
    // sets.
    EXPECT_EQ(dragPasteboardWriters(*junk, dragFiles).mimeData->text(), QStringLiteral("Image"));
}

TEST_F(ItemPasteboardWritersTest, FilesCarryTheirURLsPathsAndTheFileManagersForm)
{
    const QUrl first = writeFile(QStringLiteral("a b.txt"), "a");
    const QUrl second = writeFile(QStringLiteral("c.txt"), "c");
    // The third file is never written, so it has to drop out of all the forms while the two others
    // keep their order.
    auto item = fileItem({first, second, QUrl::fromLocalFile(dir.file(QStringLiteral("gone.txt")))});
    const auto mime = pasteContents(*item, false);
    // The parentheses keep the macro from taking the comma inside the braces as a separator
    // between its arguments.
    EXPECT_EQ(mime->urls(), (QList<QUrl>{first, second}));
    // The word copy stands on a line of its own, followed by one encoded URL per line and no line
    // break at the end. The space in "a b.txt" is %20 here but stays a space in the plain text,
    // which holds local paths.
    EXPECT_EQ(mime->data(QString(gnomeCopiedFiles)), "copy\n" + first.toEncoded() + '\n' + second.toEncoded());
    EXPECT_EQ(mime->text(), first.toLocalFile() + QLatin1Char('\n') + second.toLocalFile());

    const QUrl png = writeFile(QStringLiteral("p.png"), encodedImage("PNG"));
    EXPECT_EQ(pasteContents(*fileItem({png}), false)->text(), png.toLocalFile());
    // A file named like an image that holds no image pastes as a file.
    const QUrl fake = writeFile(QStringLiteral("fake.png"), "text");
    EXPECT_EQ(pasteContents(*fileItem({fake}), false)->urls(), QList<QUrl>{fake});
}

TEST_F(ItemPasteboardWritersTest, APinnedCopyIsDraggedWithThePinnedItemsContent)
{
    // Both items have text of their own, so the result shows which of them was read: the drag is
    // asked for the copy and has to follow its reference.
    auto pinned = textItem(ClipboardItemType::text, QStringLiteral("pinned text"));
    pinned->setIsPinned(true);
    auto copy = textItem(ClipboardItemType::text, QStringLiteral("copy text"));
    copy->setPinnedReference(pinned);
    ASSERT_TRUE(store->mainContext().save());
    EXPECT_EQ(dragPasteboardWriters(*copy, dragFiles).mimeData->text(), QStringLiteral("pinned text"));
}

TEST_F(ItemPasteboardWritersTest, ImageFilesAreTheOnesWithAnImageExtension)
{
    // None of these paths is created by the test, so the name alone has to decide, in upper or
    // lower case.
    const std::pair<const char*, bool> cases[] = {
        {"file:///x/a.png", true},
        {"file:///x/a.JPG", true},
        {"file:///x/a.svg", true},
        {"file:///x/a.webp", true},
        {"file:///x/a.txt", false},
        {"file:///x/a.zzqq", false},
        {"file:///x/noextension", false},
    };
    for (const auto& [url, image] : cases)
        EXPECT_EQ(isImageFile(QUrl(QString::fromLatin1(url))), image) << url;
}

} // namespace
