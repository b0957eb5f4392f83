/*
 * Checks that a snapshot of the pasteboard keeps its content formats, in order and byte for byte,
 * and can be put back later. The round trip takes a snapshot, overwrites the pasteboard, restores
 * it and compares a second snapshot with the first.
 */
#include "Platform/Desktop/PasteboardSnapshot.h"
#include "support/FakePasteboard.h"

#include <gtest/gtest.h>

namespace {

TEST(PasteboardSnapshotTest, KeepsEveryContentFormatInOrderAndLeavesTheSelectionBookkeepingOut)
{
    FakePasteboard pasteboard;
    // The explicit length is needed because the first byte is zero and would otherwise end the
    // string at once.
    const QByteArray binary("\x00\x01\xff", 3);
    pasteboard.copy({{QStringLiteral("TARGETS"), "atoms"}, {QStringLiteral("text/plain"), "words"},
        {QStringLiteral("TIMESTAMP"), "1234"}, {QStringLiteral("application/x-app-private"), binary},
        {QStringLiteral("MULTIPLE"), "m"}, {QStringLiteral("SAVE_TARGETS"), "s"},
        {QStringLiteral("text/html"), "<b>words</b>"}});
    const PasteboardSnapshot snapshot = PasteboardSnapshot::take(pasteboard);
    const QList<std::pair<QString, QByteArray>> expected{{QStringLiteral("text/plain"), "words"},
        {QStringLiteral("application/x-app-private"), binary}, {QStringLiteral("text/html"), "<b>words</b>"}};
    EXPECT_EQ(snapshot.formats, expected);

    // Put back, it offers the same formats and bytes again.
    pasteboard.copyText(QStringLiteral("something else"));
    pasteboard.setContents(snapshot.mimeData().release());
    EXPECT_EQ(PasteboardSnapshot::take(pasteboard), snapshot);

    pasteboard.copy({});
    EXPECT_TRUE(PasteboardSnapshot::take(pasteboard).isEmpty());
    // An empty snapshot still yields a mime data object, just one without formats.
    EXPECT_TRUE(PasteboardSnapshot().mimeData()->formats().isEmpty());
}

} // namespace
