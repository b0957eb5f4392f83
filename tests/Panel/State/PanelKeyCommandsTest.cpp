/*
 * Runs the panel's handlers for Return, Escape and printable keys against panel state and checks
 * which action comes out. The two slash command functions are plain text lookups and are tested
 * first, without a fixture. The fixture's Actions takes the view's place: it answers the handlers'
 * questions from the fixture's flags and writes what they ask for into events, so a test reads
 * that list to see what happened and in what order.
 */
#include "Panel/State/Selection/PanelKeyCommands.h"
#include "Panel/State/PanelViewActions.h"
#include "Panel/State/Selection/PanelSelectionState.h"
#include "Panel/State/Search/SearchFieldState.h"
#include "PanelViewFixture.h"

namespace {

using Command = PanelKeyCommands::SlashCommand;

// Case is ignored but nothing else is: a space before or after, a further word or a missing letter
// gives no command.
TEST(SlashCommands, MatchTheWholeLowerCasedText)
{
    const std::vector<std::pair<QString, std::optional<Command>>> cases{{"/clear", Command::clear},
        {"/CLEAR", Command::clear}, {"/Clear", Command::clear}, {"/emoji", Command::emoji}, {"/EMOJI", Command::emoji},
        {"/clear ", std::nullopt}, {" /clear", std::nullopt}, {"/clear all", std::nullopt}, {"/clears", std::nullopt},
        {"/clea", std::nullopt}, {"/", std::nullopt}, {"clear", std::nullopt}, {"", std::nullopt}};
    for (const auto& [text, command] : cases)
        EXPECT_EQ(PanelKeyCommands::slashCommand(text), command) << text.toStdString();
}

// A prefix completes only when it fits one command: /e leads to /emoji, while a bare slash begins
// both and gives nothing. A command typed in full has nothing left to complete, and the result is
// lower case whatever the input, so /CLEA becomes /clear.
TEST(SlashCommands, CompleteOnlyASingleUnfinishedMatch)
{
    const std::vector<std::pair<QString, std::optional<QString>>> cases{{"/e", "/emoji"}, {"/E", "/emoji"}, {"/c", "/clear"},
        {"/CLEA", "/clear"}, {"/", std::nullopt}, {"/clear", std::nullopt}, {"/CLEAR", std::nullopt}, {"/x", std::nullopt},
        {"/clearer", std::nullopt}};
    for (const auto& [text, completed] : cases)
        EXPECT_EQ(PanelKeyCommands::completeSlashCommand(text), completed) << text.toStdString();
}

class KeyCommands : public PanelViewFixture {
protected:
    // The view's side over the fixture's flags, noting each action in its events.
    struct Actions final : PanelViewActions {
        explicit Actions(KeyCommands& test)
            : test(test)
        {
        }
        bool isLabelEditing() const override { return test.labelEditing; }
        bool isLabelEditPending() const override { return test.labelPending; }
        void endLabelEdit() override
        {
            test.labelEditing = false;
            test.events << QStringLiteral("end label edit");
        }
        bool isSearchFocused() const override { return test.searchFocused; }
        void focusSearch() override
        {
            // The flag is really set, so the next printable key finds the field focused and asks
            // for nothing.
            test.searchFocused = true;
            test.events << QStringLiteral("focus search");
        }
        void pasteItem(const std::shared_ptr<ClipboardItem>& item) override
        {
            test.events << QStringLiteral("paste ") + item->textContent().value_or(QString());
        }
        void hidePanel() override { test.events << QStringLiteral("hide"); }
        KeyCommands& test;
    };

    // The last callback records the emoji mode as it is when the palette is asked for, so a test
    // can tell that the mode was switched beforehand.
    KeyCommands()
        : commands(state, actions,
            [this] { events << QStringLiteral("palette, emoji mode %1").arg(state.isEmojiMode() ? "on" : "off"); })
    {
        // The number orders the items, higher first, and the trailing true pins one: with pins
        // collapsed the Text column therefore begins with meeting notes (2), ahead of quarterly
        // report (1).
        add({"quarterly report", "text", 1});
        add({"meeting notes", "text", 2});
        add({"pinned note", "text", 3, true});
        save();
        state.rebuildCategories();
    }
    // The title must be among the visible columns, as an absent one has no index to dereference.
    int columnOf(const QString& title) const { return *indexOfTitle(state.cachedCategories().visible, title); }

    bool labelEditing = false;
    bool labelPending = false;
    bool searchFocused = false;
    QStringList events;
    // Declared ahead of commands, which receives it in the constructor.
    Actions actions{*this};
    PanelKeyCommands commands;
};

TEST_F(KeyCommands, ReturnPastesTheSelectedItemInDisplayOrder)
{
    // The Text column shows its pin first once its pinned section is expanded.
    state.setPinnedExpandedCategories({QStringLiteral("Text")});
    // The selection stays on index 0 for both halves; only the order behind it changes when the
    // pins collapse.
    state.selectionState().selectByKeyboard(columnOf(QStringLiteral("Text")), 0);
    EXPECT_TRUE(commands.handleReturnKey());
    EXPECT_EQ(events, QStringList{QStringLiteral("paste pinned note")});

    events.clear();
    state.setPinnedExpandedCategories({});
    EXPECT_TRUE(commands.handleReturnKey());
    EXPECT_EQ(events, QStringList{QStringLiteral("paste meeting notes")}) << "collapsed pins leave the order";
}

TEST_F(KeyCommands, ReturnWithoutAnItemBehindTheSelectionPastesNothing)
{
    EXPECT_TRUE(commands.handleReturnKey()) << "nothing selected";
    state.selectionState().selectByKeyboard(0, 7);
    EXPECT_TRUE(commands.handleReturnKey()) << "past the column's end";
    state.selectionState().selectByKeyboard(42, 0);
    EXPECT_TRUE(commands.handleReturnKey()) << "past the columns";
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(KeyCommands, ReturnAndEscapeEndALabelEditFirst)
{
    state.searchState().setText(QStringLiteral("notes"));
    state.selectionState().selectByKeyboard(0, 0);
    labelEditing = true;
    EXPECT_TRUE(commands.handleReturnKey());
    // endLabelEdit cleared the flag, so it is raised again for Escape.
    labelEditing = true;
    EXPECT_TRUE(commands.handleEscapeKey());
    EXPECT_EQ(events, (QStringList{QStringLiteral("end label edit"), QStringLiteral("end label edit")}));
    // Escape stopped at the label: had it gone on, the search text would be empty.
    EXPECT_EQ(state.searchState().text(), QStringLiteral("notes"));
}

TEST_F(KeyCommands, EscapeEmptiesTheSearchThenHides)
{
    state.searchState().setText(QStringLiteral("notes"));
    EXPECT_TRUE(commands.handleEscapeKey());
    EXPECT_TRUE(state.searchState().text().isEmpty());
    EXPECT_TRUE(events.isEmpty());
    EXPECT_TRUE(commands.handleEscapeKey());
    EXPECT_EQ(events, QStringList{QStringLiteral("hide")});
}

TEST_F(KeyCommands, SlashCommandsRunOnReturnAndNothingElseDoes)
{
    // An item is selected so that a Return falling through to pasting would show up in events.
    state.selectionState().selectByKeyboard(0, 0);
    state.searchState().setText(QStringLiteral("/Clear"));
    commands.handleReturnKey();
    EXPECT_TRUE(state.showClearConfirmation());
    EXPECT_TRUE(state.searchState().text().isEmpty());

    // The first command left the confirmation up; it is lowered so that the check after the loop
    // speaks for the loop's texts alone.
    state.setShowClearConfirmation(false);
    for (const QString& text : {QStringLiteral("/clear now"), QStringLiteral("/clear "), QStringLiteral("/clearx")}) {
        state.searchState().setText(text);
        commands.handleReturnKey();
        EXPECT_EQ(state.searchState().text(), text) << "no command, the text stays";
    }
    EXPECT_FALSE(state.showClearConfirmation());
    EXPECT_TRUE(events.isEmpty()) << "and nothing is pasted";

    state.searchState().setText(QStringLiteral("/emoji"));
    commands.handleReturnKey();
    EXPECT_TRUE(state.searchState().text().isEmpty());
    EXPECT_EQ(events, QStringList{QStringLiteral("palette, emoji mode on")});
}

TEST_F(KeyCommands, APrintableKeyFocusesTheSearchAndAlwaysGoesOn)
{
    labelPending = true;
    EXPECT_FALSE(commands.handlePrintableKey());
    EXPECT_FALSE(searchFocused) << "the key belongs to the label about to be edited";
    labelPending = false;
    EXPECT_FALSE(commands.handlePrintableKey());
    EXPECT_TRUE(searchFocused);
    EXPECT_FALSE(commands.handlePrintableKey());
    EXPECT_EQ(events, QStringList{QStringLiteral("focus search")}) << "a focused field is left alone";
}

} // namespace
