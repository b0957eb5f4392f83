/*
 * Covers choosing an emoji, either in the program's own picker window or through a desktop picker
 * program. CharacterPalette starts the desktop picker if there is one and watches the clipboard
 * for an emoji the user copies from it; without one, or when it fails, it opens an
 * EmojiPickerWindow over a list file. Both ways hand the choice to the callback given to open().
 * The picker and the list path are set before open(), so the tests do not depend on what is
 * installed on the desktop.
 */
#include "Panel/Views/CharacterPalette.h"
#include "Panel/Views/EmojiPickerWindow.h"

#include "support/ExpectLog.h"
#include "support/FakePasteboard.h"
#include "support/TempDir.h"

#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A few lines in the shape of the Unicode emoji test file.
const QByteArray fixture = QByteArrayLiteral("# group: Smileys & Emotion\n"
                                             "1F600 ; fully-qualified # \xF0\x9F\x98\x80 E1.0 grinning face\n"
                                             "1F602 ; fully-qualified # \xF0\x9F\x98\x82 E0.6 face with tears of joy\n"
                                             "# group: People & Body\n"
                                             "1F44D ; fully-qualified # \xF0\x9F\x91\x8D E0.6 thumbs up\n"
                                             "2764 FE0F ; fully-qualified # \xE2\x9D\xA4\xEF\xB8\x8F E0.6 red heart\n");

// The picker is a top-level window; the offscreen platform cannot raise it
// or size its platform window, and says so.
class EmojiPickerWindowTest : public ::testing::Test {
protected:
    // The fixture as an emoji list file in dir; returns its path.
    static QString writeFixture(const TempDir& dir)
    {
        const QString path = dir.file(QStringLiteral("emoji-test.txt"));
        QFile list(path);
        EXPECT_TRUE(list.open(QIODevice::WriteOnly));
        list.write(fixture);
        return path;
    }

    // The pattern is a regular expression, hence the escaped parentheses. As a fixture member it
    // is in place for the whole test body.
    ExpectLog offscreenLimits{QStringLiteral("This plugin does not support (propagateSizeHints|raise)\\(\\)")};
};
using CharacterPaletteTest = EmojiPickerWindowTest;

TEST_F(EmojiPickerWindowTest, SearchNarrowsTheGridAndAChoiceIsHandedBack)
{
    QStringList picked;
    // Allocated with new and never deleted here, because the window destroys itself after closing;
    // guard turns null when that has happened.
    auto* window = new EmojiPickerWindow(EmojiCatalog::parse(fixture), [&picked](const QString& e) { picked << e; });
    QPointer<EmojiPickerWindow> guard(window);
    window->show();
    EXPECT_EQ(window->shownEmoji(), (QStringList{"😀", "😂", "👍", "❤️"}));
    window->searchField()->setText(QStringLiteral("face"));
    EXPECT_EQ(window->shownEmoji(), (QStringList{"😀", "😂"}));
    // The words are given in the reverse order of the name "red heart".
    window->searchField()->setText(QStringLiteral("heart red"));
    EXPECT_EQ(window->shownEmoji(), QStringList{"❤️"});
    // Return takes the first match; the window closes itself.
    QTest::keyClick(window->searchField(), Qt::Key_Return);
    EXPECT_EQ(picked, QStringList{"❤️"});
    // Destruction may wait for the event loop, which this check keeps running.
    QTRY_VERIFY(guard.isNull());
}

TEST_F(EmojiPickerWindowTest, ClickingATilePicksItAndEscapePicksNothing)
{
    QStringList picked;
    auto* window = new EmojiPickerWindow(EmojiCatalog::parse(fixture), [&picked](const QString& e) { picked << e; });
    window->resize(400, 300);
    window->show();
    QListView* grid = window->grid();
    // Row 2 is the third entry, thumbs up. visualRect() gives viewport coordinates, so the click
    // has to go to the viewport and not to the list view itself.
    const QRect tile = grid->visualRect(grid->model()->index(2, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, tile.center());
    EXPECT_EQ(picked, QStringList{"👍"});

    auto* other = new EmojiPickerWindow(EmojiCatalog::parse(fixture), [&picked](const QString& e) { picked << e; });
    QPointer<EmojiPickerWindow> guard(other);
    other->show();
    QTest::keyClick(other, Qt::Key_Escape);
    // The list still holds only the choice from the first window, so Escape closed this one
    // without calling back.
    EXPECT_EQ(picked, QStringList{"👍"});
    QTRY_VERIFY(guard.isNull());
}

TEST(CharacterPalette, PrefersAnInstalledDesktopPicker)
{
    // Replaces the lookup of a program by name: a path means installed, an empty string means not
    // found.
    const auto onlyIbus = [](const QString& program) {
        return program == QLatin1String("ibus") ? QStringLiteral("/usr/bin/ibus") : QString();
    };
    const auto picker = CharacterPalette::installedDesktopPicker(onlyIbus);
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->program, QStringLiteral("/usr/bin/ibus"));
    EXPECT_EQ(picker->arguments, QStringList{"emoji"});
    // With no program found the result is empty, which is also what setDesktopPicker() takes to
    // mean that there is none.
    EXPECT_FALSE(CharacterPalette::installedDesktopPicker([](const QString&) { return QString(); }));
}

TEST_F(CharacterPaletteTest, WithoutADesktopPickerOpensOurOwnWindowOverTheList)
{
    TempDir dir;
    const QString listPath = writeFixture(dir);

    CharacterPalette palette{Pasteboard::general()};
    palette.setDesktopPicker(std::nullopt);
    palette.setEmojiListPath(listPath);
    QStringList picked;
    ASSERT_TRUE(palette.open([&picked](const QString& e) { picked << e; }));
    ASSERT_TRUE(palette.window());
    // All four fixture entries show, since nothing has been searched for yet.
    EXPECT_EQ(palette.window()->shownEmoji().size(), 4);
    palette.window()->choose(QString::fromUtf8("😂"));
    EXPECT_EQ(picked, QStringList{"😂"});

    // With neither a desktop picker nor a readable list there is nothing to show, and open()
    // reports that by returning false.
    palette.setEmojiListPath(dir.file(QStringLiteral("missing.txt")));
    EXPECT_FALSE(palette.open([](const QString&) {}));
}

TEST(EmojiPickerWindow, OpensBesideThePanelOnTheScreen)
{
    // The window goes 8 points to the right of the panel, level with its top: 460 + 360 + 8 = 828.
    // If it would cross the right edge it goes left: 860 - 8 - 400 = 452. The result is then kept
    // on the screen, so a top of 600 becomes 800 - 340 = 460, and a left of 100 - 408 becomes 0.
    const QRect screen(0, 0, 1280, 800);
    const QSize size(400, 340);
    const struct {
        const char* name;
        QRect panel;
        QPoint expected;
    } cases[] = {
        {"room on the right", {460, 150, 360, 500}, {828, 150}},
        {"no room on the right", {860, 100, 360, 500}, {452, 100}},
        {"low on the screen", {200, 600, 360, 180}, {568, 460}},
        {"no room on either side", {100, 0, 1100, 500}, {0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EmojiPickerWindow::placeBeside(c.panel, size, screen), c.expected) << c.name;
}

TEST(CharacterPalette, TakesTheEmojiADesktopPickerCopies)
{
    FakePasteboard pasteboard;
    pasteboard.copyText(QString::fromUtf8("😀")); // on the clipboard before: not a choice
    CharacterPalette palette{pasteboard};
    // Stands in for a picker that stays open while the user chooses.
    palette.setDesktopPicker(CharacterPalette::DesktopPicker{QStringLiteral("/bin/sleep"), {QStringLiteral("5")}});
    QStringList picked;
    ASSERT_TRUE(palette.open([&picked](const QString& e) { picked << e; }));
    // The desktop picker is running, so our own window stays closed.
    EXPECT_EQ(palette.window(), nullptr);
    // Polling by hand checks one step at a time without waiting for the timer. The emoji copied
    // before open() must not be taken for a choice.
    palette.pollClipboard();
    EXPECT_TRUE(picked.isEmpty());
    pasteboard.copyText(QStringLiteral("not an emoji"));
    // Text that is no emoji is passed over and does not end the watch.
    palette.pollClipboard();
    EXPECT_TRUE(picked.isEmpty());
    EXPECT_TRUE(palette.isWatchingClipboard());
    pasteboard.copyText(QString::fromUtf8("🎉"));
    QTRY_COMPARE(picked, QStringList{QString::fromUtf8("🎉")}); // the timer finds it
    EXPECT_FALSE(palette.isWatchingClipboard());
    // The first choice ended the watch, so an emoji copied later for some other purpose must not
    // reach the callback.
    pasteboard.copyText(QString::fromUtf8("😀"));
    palette.pollClipboard();
    EXPECT_EQ(picked.size(), 1);
}

TEST(CharacterPalette, StopsWatchingSoonAfterThePickerEnds)
{
    FakePasteboard pasteboard;
    CharacterPalette palette{pasteboard};
    palette.setDesktopPicker(CharacterPalette::DesktopPicker{QStringLiteral("/bin/true"), {}});
    ASSERT_TRUE(palette.open([](const QString&) {}));
    // The watch is on as soon as open() returns, before the event loop has had a chance to report
    // that the program ended.
    EXPECT_TRUE(palette.isWatchingClipboard());
    // /bin/true exits at once with success and copies nothing. A successful exit does not have to
    // end the watch immediately, so the test allows up to 5 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!palette.isWatchingClipboard(), 5000);
}

TEST_F(CharacterPaletteTest, APickerThatCannotStartOrFailsFallsBackToOurWindow)
{
    TempDir dir;
    const QString listPath = writeFixture(dir);
    FakePasteboard pasteboard;

    // A program that cannot be started is noticed inside open(), so the window is there when the
    // call returns.
    CharacterPalette missing{pasteboard};
    missing.setDesktopPicker(CharacterPalette::DesktopPicker{dir.file(QStringLiteral("no-such-picker")), {}});
    missing.setEmojiListPath(listPath);
    ASSERT_TRUE(missing.open([](const QString&) {}));
    EXPECT_TRUE(missing.window());
    EXPECT_FALSE(missing.isWatchingClipboard());

    CharacterPalette failing{pasteboard};
    // /bin/false does start, and only its exit status tells of the failure. That arrives through
    // the event loop, so the fallback window comes after open() has already returned true.
    failing.setDesktopPicker(CharacterPalette::DesktopPicker{QStringLiteral("/bin/false"), {}});
    failing.setEmojiListPath(listPath);
    ASSERT_TRUE(failing.open([](const QString&) {}));
    EXPECT_FALSE(failing.window()); // the picker runs first
    QTRY_VERIFY(failing.window());
    // Once our window has taken over, the clipboard is no longer a source of choices.
    EXPECT_FALSE(failing.isWatchingClipboard());
}

} // namespace
