#include "RowFixture.h"

#include "Panel/Window/PreviewPanelManager.h"
#include "Panel/Rows/ClipboardItemPreview.h"
#include "Panel/Rows/ClipboardItemRow.h"
#include "Panel/Rows/RowEventCatcher.h"
#include "support/FakeClock.h"

#include <QVBoxLayout>

using namespace std::chrono_literals;

class HoverPreviewTest : public RowFixture { };

TEST_F(HoverPreviewTest, ARestingPointerOpensThePreviewBesideTheRowAndLeavingClosesIt)
{
    FakeClock clock;
    auto item = insert(ClipboardItemType::text, QStringLiteral("preview me"));
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* row = new ClipboardItemRow(item, {}, {}, &window);
    layout->addWidget(row);
    window.resize(300, 120);
    window.show();
    QCoreApplication::processEvents();

    const auto frame = row->frameState()->anchor(QRectF(window.geometry()));
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->size(), QSizeF(row->size())) << "the anchor is the row on the screen";

    auto& previews = PreviewPanelManager::shared();
    row->setSelectionFlags(true, false);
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

    EXPECT_EQ(ClipboardItemPreview(text).shownTexts(), (QStringList{QStringLiteral("first\nsecond")}))
        << "CR LF is one break: no empty line between";
    EXPECT_EQ(ClipboardItemPreview(colour).shownTexts(), (QStringList{QStringLiteral("#00FF00")}));
    EXPECT_EQ(ClipboardItemPreview(link).shownTexts(),
        (QStringList{QStringLiteral("example.net"), QStringLiteral("example.net/page")}))
        << "no description line for an empty description";
    EXPECT_EQ(ClipboardItemPreview(empty).shownTexts(), (QStringList{QStringLiteral("No content")}));

    QString many;
    for (int i = 0; i < 41; ++i)
        many += QStringLiteral("line %1\n").arg(i);
    const auto texts = ClipboardItemPreview(insert(ClipboardItemType::text, many)).shownTexts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts.last(), QStringLiteral("…"));
    EXPECT_EQ(texts.first().count(u'\n'), 39);
}

TEST_F(HoverPreviewTest, AFrameStateReportsNothingOnceTheRowLeavesItsWindow)
{
    auto item = insert(ClipboardItemType::text, QStringLiteral("frame"));
    auto window = std::make_unique<QWidget>();
    auto* row = new ClipboardItemRow(item, {}, {}, window.get());
    window->show();
    QCoreApplication::processEvents();
    const auto state = row->frameState();
    ASSERT_TRUE(state->getWindowFrame);
    EXPECT_TRUE(state->getWindowFrame());
    window.reset();
    EXPECT_FALSE(state->getWindowFrame());
    EXPECT_FALSE(state->anchor(QRectF(0, 0, 500, 500))) << "an empty fallback opens no preview";
}
