/*
 * Covers the menus of a clipboard item from the list of entries to what choosing one does.
 * ItemMenuEntries turns an item and its inputs into plain entries, buildMenu makes a QMenu of
 * them, and the ActionMenuTarget carries out the chosen one. Pins and deletes wait for the event
 * loop while pastes run at once, so the tests look both before and after processEvents. The last
 * test checks which files count as SVG pictures.
 */
#include "RowFixture.h"
#include "support/ExpectLog.h"

#include "Panel/Rows/ActionMenuTarget.h"
#include "Panel/Rows/ItemMenuEntries.h"
#include "Panel/Rows/LabelEditState.h"
#include "Panel/State/Paste/SvgFileText.h"

#include <QFile>
#include <QMenu>
#include <QTest>

namespace {

// Flattens the entries so that one comparison covers titles, order and separators together.
QStringList titles(const QList<ItemMenuEntry>& entries)
{
    QStringList list;
    for (const auto& entry : entries)
        list << (entry.action == ItemMenuEntry::Action::separator ? QStringLiteral("-") : entry.title);
    return list;
}

} // namespace

class ItemMenusTest : public RowFixture { };

TEST_F(ItemMenusTest, EntriesPerKindAndPinState)
{
    auto text = insert(ClipboardItemType::text, QStringLiteral("t"));
    auto labelled = insert(ClipboardItemType::code, QStringLiteral("c"));
    labelled->setPinnedLabel(QStringLiteral(""));
    auto colour = insert(ClipboardItemType::color, QStringLiteral("#FF0000"));
    colour->setColorHex(QStringLiteral("#FF0000"));
    // Has no hex value set, so it is a colour that offers no formats.
    auto noHex = insert(ClipboardItemType::color, QStringLiteral("red"));
    auto picture = insert(ClipboardItemType::media);

    const QStringList allFormats = settings.orderedColorFormats();
    // Holds the same formats as the list, so the colour case below has all of them disabled: their
    // entries go, and "Customize Formats" stays.
    QSet<QString> allDisabled(allFormats.cbegin(), allFormats.cend());
    struct Case {
        const char* name;
        std::shared_ptr<ClipboardItem> item;
        // In the order the cases fill them: pinned or not, the formats in order, the disabled
        // formats, and whether the picture is an SVG. The pin state comes from here, which is why
        // one text item serves both the pinned and the unpinned case.
        ItemMenuEntries::Inputs inputs;
        QStringList expected;
    };
    const Case cases[] = {
        {"unpinned text", text, {false}, {"Pin", "-", "Delete"}},
        {"pinned text", text, {true}, {"Unpin", "Add Label", "-", "Delete"}},
        {"pinned, empty label", labelled, {true}, {"Unpin", "Edit Label", "-", "Delete"}},
        {"colour without hex", noHex, {false}, {"Pin", "-", "Delete"}},
        {"colour, every format off", colour, {false, allFormats, allDisabled},
            {"-", "Customize Formats", "-", "Pin", "-", "Delete"}},
        {"svg picture", picture, {false, {}, {}, true}, {"Paste SVG code", "-", "Pin", "-", "Delete"}},
        {"other picture", picture, {false, {}, {}, false}, {"Pin", "-", "Delete"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(titles(ItemMenuEntries::contextMenu(*c.item, c.inputs)), c.expected) << c.name;

    // Every format on: one entry each, keys 1 to 9, 0 and "-".
    const auto entries = ItemMenuEntries::contextMenu(*colour, {false, allFormats, {}});
    // Keeps index 10 in range. Indexes 0 to 8 carry the keys 1 to 9, index 9 carries 0, and index
    // 10 is the last one with a key.
    ASSERT_GT(entries.size(), 11);
    EXPECT_TRUE(entries[0].title.startsWith(QStringLiteral("Hex")) || !entries[0].text.isEmpty());
    EXPECT_EQ(entries[0].keyEquivalent, QStringLiteral("1"));
    EXPECT_EQ(entries[10].keyEquivalent, QStringLiteral("-"));
    EXPECT_EQ(titles(ItemMenuEntries::actionMenu()), (QStringList{"Unpin", "-", "Delete"}));
}

TEST_F(ItemMenusTest, DataChangesRunAfterTheMenuPastesRunAtOnce)
{
    int pins = 0;
    int deletes = 0;
    QStringList pasted;
    auto* target = new ActionMenuTarget(
        rowServices(), [&] { ++pins; }, [&] { ++deletes; });
    target->onPasteString = [&](const QString& text) { pasted << text; };
    // Counts the calls, to show that building the menu and choosing other entries do not ask for
    // the SVG text.
    int svgReads = 0;
    target->svgText = [&]() -> std::optional<QString> {
        ++svgReads;
        return QStringLiteral("<svg/>");
    };
    std::unique_ptr<QMenu> menu(ActionMenuTarget::buildMenu(ItemMenuEntries::actionMenu(), target));

    // The last field of an entry is the text to paste. It stays empty for entries that paste
    // nothing of their own.
    target->choose({ItemMenuEntry::Action::togglePin, {}, {}, {}, {}});
    target->choose({ItemMenuEntry::Action::remove, {}, {}, {}, {}});
    EXPECT_EQ(pins + deletes, 0) << "not while the menu still tracks";
    target->choose({ItemMenuEntry::Action::pasteFormat, {}, {}, {}, QStringLiteral("rgb(1, 2, 3)")});
    EXPECT_EQ(pasted, QStringList{QStringLiteral("rgb(1, 2, 3)")});
    EXPECT_EQ(svgReads, 0) << "the file is read only when its entry is chosen";
    target->choose({ItemMenuEntry::Action::pasteSvgCode, {}, {}, {}, {}});
    EXPECT_EQ(svgReads, 1);
    EXPECT_EQ(pasted.last(), QStringLiteral("<svg/>"));
    // Runs the pin and the delete that were put off above. The pastes were already there without
    // it.
    QCoreApplication::processEvents();
    EXPECT_EQ(pins, 1);
    EXPECT_EQ(deletes, 1);

    // The menu's "Unpin" entry reaches the same target.
    menu->actions().first()->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(pins, 2);
}

TEST_F(ItemMenusTest, CtrlAndAFormatsKeyWhileTheColourMenuIsOpenChoosesThatFormat)
{
    auto colour = insert(ClipboardItemType::color, QStringLiteral("#FF0000"));
    colour->setColorHex(QStringLiteral("#FF0000"));
    const QList<ItemMenuEntry> entries = ItemMenuEntries::contextMenu(*colour, {false, settings.orderedColorFormats(), {}});
    ASSERT_EQ(entries[10].keyEquivalent, QStringLiteral("-"));
    // Popping up a menu may log these messages on a platform that can neither raise a window nor
    // grab the keyboard, as in a run without a screen.
    const ExpectLog offscreen(QStringLiteral("does not support (raise|grabbing the keyboard)"));
    const std::pair<Qt::Key, int> keys[] = {{Qt::Key_1, 0}, {Qt::Key_0, 9}, {Qt::Key_Minus, 10}};
    for (const auto& [key, index] : keys) {
        SCOPED_TRACE(entries[index].title.toStdString());
        QStringList pasted;
        auto* target = new ActionMenuTarget(rowServices(), {}, {});
        target->onPasteString = [&](const QString& text) { pasted << text; };
        // A new menu for each key, since choosing a format closes the one before.
        std::unique_ptr<QMenu> menu(ActionMenuTarget::buildMenu(entries, target));
        menu->popup(QPoint(0, 0));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu.get()));
        QTest::keyClick(menu.get(), key, Qt::ControlModifier);
        // Checked without an event round in between, because a paste must not wait for the menu to
        // go.
        EXPECT_EQ(pasted, QStringList{entries[index].text});
        EXPECT_FALSE(menu->isVisible()) << "the menu closed as for Return";
    }
}

TEST_F(ItemMenusTest, ALabelRequestThatNoRowStartsLeavesNothingPending)
{
    // This state is not made by the test, so it is reset first in case something was left in it.
    auto& state = panelRowState().labelEdits;
    state.reset();
    ActionMenuTarget target(rowServices(), {}, {});
    target.choose({ItemMenuEntry::Action::editLabel, {}, {}, {}, {}});
    EXPECT_TRUE(state.isEditPending());
    // Keys typed while the request waits for its editor are stored with it. They must go with the
    // request, or they would turn up in a later label.
    state.appendPendingKeystrokes(QStringLiteral("ab"));
    // There is no row here to take the request up, so the event round has to drop it.
    QCoreApplication::processEvents();
    EXPECT_FALSE(state.isEditPending());
    EXPECT_TRUE(state.pendingKeystrokes().isEmpty());
}

TEST_F(ItemMenusTest, TheSvgLookReadsOnlyTheStartOfAFile)
{
    const QString svg = dir.file(QStringLiteral("drawing.svg"));
    const QString png = dir.file(QStringLiteral("picture.png"));
    const QString huge = dir.file(QStringLiteral("huge.svg"));
    // The drawing starts with blanks and an XML declaration, so a look for the svg tag at the very
    // first byte would miss it.
    for (const auto& [path, bytes] :
        {std::pair{svg, QByteArray("  <?xml version=\"1.0\"?><svg/>")}, std::pair{png, QByteArray("\x89PNG\r\n")}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<svg>");
        // Grows the file to one byte over the cap without writing that much data. Its start is
        // that of an SVG, so only the size can be the reason to refuse it. The end of the block
        // closes the file before it is looked at.
        file.resize(SvgFileText::maximumFileSize + 1);
    }
    const auto itemFor = [this](const QString& path) {
        auto item = insert(ClipboardItemType::media);
        item->setFileURLString(QUrl::fromLocalFile(path).toString());
        return item;
    };
    EXPECT_TRUE(SvgFileText::isSvgFile(*itemFor(svg)));
    EXPECT_FALSE(SvgFileText::isSvgFile(*itemFor(png)));
    EXPECT_FALSE(SvgFileText::isSvgFile(*itemFor(huge))) << "beyond the size cap";
}
