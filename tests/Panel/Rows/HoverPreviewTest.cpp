/*
 * Follows hover previews from the row that asks for one to what the preview window paints. The
 * first test lets the highlight rest on a row under a fake clock and watches the installed
 * manager. The tests after it build ClipboardItemPreview directly over inserted items and check
 * its texts, its laid-out size or its pixels. The last one holds on to the frame state a row hands
 * out and checks it after the row is gone.
 */
#include "RowFixture.h"

#include "Panel/Rows/InstalledPreviewWindow.h"
#include "Panel/Rows/ClipboardItemPreview.h"
#include "Panel/Rows/ClipboardItemRow.h"
#include "Panel/Rows/RowEventCatcher.h"
#include "Platform/Desktop/FileTypeIcon.h"
#include "support/FakeClock.h"

#include <QFile>
#include <QIcon>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QVBoxLayout>

using namespace std::chrono_literals;

class HoverPreviewTest : public RowFixture { };

TEST_F(HoverPreviewTest, ARestingPointerOpensThePreviewBesideTheRowAndLeavingClosesIt)
{
    FakeClock clock;
    auto item = insert(ClipboardItemType::text, QStringLiteral("preview me"));
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    // The window is the row's parent and deletes it, so the test must not.
    auto* row = new ClipboardItemRow(rowServices(), item, {}, {}, &window);
    layout->addWidget(row);
    window.resize(300, 120);
    window.show();
    QCoreApplication::processEvents();

    // The rectangle passed in is the window's, so comparing the result with the row's size tells
    // which of the two came back.
    const auto frame = row->frameState()->anchor(QRectF(window.geometry()));
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->size(), QSizeF(row->size())) << "the anchor is the row on the screen";

    InstalledPreviewWindow installed;
    auto& previews = installed.manager;
    // No mouse event is sent. The first flag is the highlight and the second says that the keys
    // moved it, so a highlight without the keys stands for a resting pointer.
    row->setSelectionFlags(true, false);
    // The two steps bracket the opening: not yet at 1400 ms, open at 1600 ms.
    clock.advance(1400ms);
    EXPECT_NE(previews.currentItemId(), item->id());
    clock.advance(200ms);
    ASSERT_EQ(previews.currentItemId(), item->id());
    ASSERT_TRUE(previews.window());
    EXPECT_TRUE(previews.window()->isVisible());

    // The highlight moves to another row: closed at once.
    row->setSelectionFlags(false, false);
    EXPECT_FALSE(previews.currentItemId());

    // The keys take the highlight: nothing opens.
    row->setSelectionFlags(true, true);
    // About twice the time that opened the preview above, so a preview that was merely late would
    // be caught too.
    clock.advance(3000ms);
    EXPECT_FALSE(previews.currentItemId());
}

TEST_F(HoverPreviewTest, APreviewShowsEachKindsContent)
{
    auto text = insert(ClipboardItemType::text, QStringLiteral("first\r\nsecond"));
    auto colour = insert(ClipboardItemType::color, QStringLiteral("#00FF00"));
    colour->setColorHex(QStringLiteral("#00FF00"));
    auto link = insert(ClipboardItemType::link, QStringLiteral("https://www.example.net/page"));
    link->setLinkDescription(QStringLiteral(""));
    auto empty = insert(ClipboardItemType::text);

    EXPECT_EQ(ClipboardItemPreview(rowServices(), text).shownTexts(), (QStringList{QStringLiteral("first\nsecond")}))
        << "CR LF is one break: no empty line between";
    EXPECT_EQ(ClipboardItemPreview(rowServices(), colour).shownTexts(), (QStringList{QStringLiteral("#00FF00")}));
    EXPECT_EQ(ClipboardItemPreview(rowServices(), link).shownTexts(),
        (QStringList{QStringLiteral("example.net"), QStringLiteral("example.net/page")}))
        << "no description line for an empty description";
    EXPECT_EQ(ClipboardItemPreview(rowServices(), empty).shownTexts(), (QStringList{QStringLiteral("No content")}));

    QString many;
    // With the break after the last one these 41 lines count as 42. The preview keeps 40, which
    // are joined by 39 breaks, and the ellipsis is a text of its own after them.
    for (int i = 0; i < 41; ++i)
        many += QStringLiteral("line %1\n").arg(i);
    const auto texts = ClipboardItemPreview(rowServices(), insert(ClipboardItemType::text, many)).shownTexts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts.last(), QStringLiteral("…"));
    EXPECT_EQ(texts.first().count(u'\n'), 39);
}

TEST_F(HoverPreviewTest, ATextPreviewIsAsLargeAsItsLinesAndShowsThemAll)
{
    QString forty;
    // The text ends with a break, yet 40 lines are expected below: the empty 41st is beyond the
    // cap on lines.
    for (int i = 0; i < 40; ++i)
        forty += QStringLiteral("line %1 of forty\n").arg(i);
    struct Case {
        const char* name;
        QString text;
        // 0 marks a text that wraps. Its count depends on the font, so the test then asks only for
        // more than one line.
        int lines; // as laid out
        bool scrolls;
    };
    const Case cases[] = {
        {"one line wider than a small card", QStringLiteral("a single line that is longer than a narrow card"), 1, false},
        {"three short lines", QStringLiteral("first line\nsecond line\nthird line"), 3, false},
        {"a paragraph wraps at the width limit", QStringLiteral("word ").repeated(150).trimmed(), 0, false},
        {"forty lines scroll, none wrapped", forty, 40, true},
    };
    settings.setFontSize(16);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClipboardItemPreview preview(rowServices(), insert(ClipboardItemType::text, c.text));
        preview.show();
        QCoreApplication::processEvents();
        const auto* edit = preview.findChild<QTextEdit*>();
        ASSERT_TRUE(edit);
        // Adds up the visual lines of the blocks, because a wrapped paragraph is one block with
        // several lines. The count is there only once the text has been laid out, hence the show
        // and the event round before it.
        int laidOut = 0;
        for (QTextBlock block = edit->document()->begin(); block.isValid(); block = block.next())
            laidOut += block.layout()->lineCount();
        const int lineHeight = QFontMetrics(edit->font()).lineSpacing();
        // The edit may be wider than the text limit by the room its scroll bar takes.
        EXPECT_LE(edit->width(), ClipboardItemPreview::textWidthLimit + edit->verticalScrollBar()->sizeHint().width());
        if (c.lines > 0)
            EXPECT_EQ(laidOut, c.lines);
        else
            EXPECT_GT(laidOut, 1);
        EXPECT_EQ(edit->verticalScrollBar()->isVisible(), c.scrolls);
        // A scrolling preview stops at the height limit, so the checks that tie the height to the
        // number of lines do not apply to it.
        if (c.scrolls) {
            EXPECT_EQ(edit->height(), ClipboardItemPreview::scrollHeightLimit);
            continue;
        }
        EXPECT_EQ(edit->verticalScrollBar()->maximum(), 0) << "every line shows";
        EXPECT_LE(edit->height(), laidOut * lineHeight + 1) << "no empty space under the lines";
        // The spacing is rounded to whole pixels, so the real height may fall short by up to a
        // pixel for each line. Three lines of 20 pixels allow 57 to 61.
        EXPECT_GE(edit->height(), laidOut * lineHeight - laidOut);
    }
}

TEST_F(HoverPreviewTest, SeveralFilesAreListed200Wide)
{
    QStringList urls;
    for (const QString& name : {QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt")}) {
        QFile file(dir.file(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        urls.append(QUrl::fromLocalFile(file.fileName()).toString());
    }
    auto files = insert(ClipboardItemType::file);
    // The first file has a field of its own. takeFirst also removes it from the list, so this must
    // come before the rest is stored as the additional files, or "a.txt" would be listed twice.
    files->setFileURLString(urls.takeFirst());
    files->setAdditionalFileURLStrings(urls);
    ClipboardItemPreview preview(rowServices(), files);
    EXPECT_EQ(
        preview.shownTexts(), (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt")}));
    // The list takes the width of the picture square, with the padding on both sides.
    EXPECT_EQ(preview.sizeHint().width(), ClipboardItemPreview::imageSide + 2 * ClipboardItemPreview::outerPadding);
}

namespace {

// The share of the preview's 200-point picture square that is drawn on:
// next to nothing for the loading dots, much for a picture.
double pictureShare(QWidget& preview)
{
    const int pad = ClipboardItemPreview::outerPadding;
    const int side = ClipboardItemPreview::imageSide;
    const QImage shown = preview.grab(QRect(pad, pad, side, side)).toImage();
    // The corner pixel stands for the background, so the measure needs a picture that leaves this
    // corner free.
    const QColor background = shown.pixelColor(0, 0);
    int drawn = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QColor c = shown.pixelColor(x, y);
            // The three channel differences are summed, and the comparison then adds 0 or 1. A
            // pixel that is off by 13 in each channel gives 39 and still counts as background; 14
            // in each gives 42 and counts as drawn.
            drawn += std::abs(c.red() - background.red()) + std::abs(c.green() - background.green())
                    + std::abs(c.blue() - background.blue())
                > 40;
        }
    // Divided by the size of the image and not by the 200 points, since a grab on a scaled screen
    // has more pixels.
    return double(drawn) / (shown.width() * shown.height());
}

} // namespace

TEST_F(HoverPreviewTest, AFileThatGivesNoPictureEndsItsLoadingWithTheIconOfItsType)
{
    // A desktop without an icon theme.
    const QString theme = QIcon::themeName();
    QIcon::setThemeName(QStringLiteral("hicolor"));
    QFile pdf(dir.file(QStringLiteral("report.pdf")));
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.write("%PDF-1.4\n%%EOF\n");
    pdf.close();
    struct Case {
        const char* name;
        QString path;
    };
    const Case cases[] = {
        {"a PDF: no thumbnail", pdf.fileName()},
        {"a file that is gone", dir.file(QStringLiteral("gone.mp3"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto item = insert(ClipboardItemType::file);
        item->setFileURLString(QUrl::fromLocalFile(c.path).toString());
        ClipboardItemPreview preview(rowServices(), item);
        preview.show();
        // The picture arrives some time after the preview is shown, so the test waits for it. More
        // than a fifth of the square must be drawn on, which the dots alone do not reach.
        EXPECT_TRUE(waitUntil([&] { return pictureShare(preview) > 0.2; })) << "the loading dots stay";
    }
    // The theme name belongs to the whole process, so later tests would otherwise look for their
    // icons in the wrong theme.
    QIcon::setThemeName(theme);
}

TEST_F(HoverPreviewTest, AFrameStateReportsNothingOnceTheRowLeavesItsWindow)
{
    auto item = insert(ClipboardItemType::text, QStringLiteral("frame"));
    // Held by pointer so that the window can be destroyed in the middle of the test.
    auto window = std::make_unique<QWidget>();
    auto* row = new ClipboardItemRow(rowServices(), item, {}, {}, window.get());
    window->show();
    QCoreApplication::processEvents();
    const auto state = row->frameState();
    ASSERT_TRUE(state->getWindowFrame);
    EXPECT_TRUE(state->getWindowFrame());
    // Deletes the row with its window. The row pointer dangles from here on and only the state may
    // be used, which has to notice by itself that its row is gone.
    window.reset();
    EXPECT_FALSE(state->getWindowFrame());
    EXPECT_FALSE(state->anchor(QRectF(0, 0, 500, 500))) << "an empty fallback opens no preview";
}
