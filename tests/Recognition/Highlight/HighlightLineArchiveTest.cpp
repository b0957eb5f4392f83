/*
 * Checks that highlighted lines survive a round trip through a binary record and a JSON blob, and
 * that damaged input decodes to no value instead of a partial line. The archive tests encode one
 * styled line, work out where its fields lie, then spoil one field at a time in a copy.
 */
#include "Recognition/Highlight/HighlightBlobCodec.h"
#include "Recognition/Highlight/HighlightLineArchive.h"

#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// Fifteen UTF-16 units in three stretches of five, as the emoji takes two. The middle stretch has
// the default style and gets no run record, so the two records cover units 0 to 4 and 10 to 14.
AttributedText styledLine()
{
    AttributedText line;
    line.append(QStringLiteral("const"), TextStyle{QColor(0xd7, 0x3a, 0x49), {}, true, false});
    line.append(QStringLiteral(" s = "), TextStyle{});
    line.append(
        QStringLiteral("\"\u00e9\U0001F600\""), TextStyle{QColor(3, 47, 98, 128), QColor(240, 255, 244), false, true});
    return line;
}

QByteArray withByte(QByteArray bytes, qsizetype at, char value)
{
    bytes[at] = value;
    return bytes;
}

// The four bytes must lie inside the record, since the raw write does not grow the array.
QByteArray with32(QByteArray bytes, qsizetype at, quint32 value)
{
    EXPECT_LE(at + 4, bytes.size());
    qToLittleEndian(value, bytes.data() + at);
    return bytes;
}

} // namespace

TEST(HighlightLineArchive, RoundTripsTextAndRuns)
{
    for (const AttributedText& line :
        {AttributedText(), AttributedText::plain(QStringLiteral("plain\ttext")), styledLine()}) {
        const auto bytes = HighlightLineArchive::encode(line);
        ASSERT_TRUE(bytes);
        EXPECT_EQ(HighlightLineArchive::decode(*bytes), line) << line.text().toStdString();
    }
}

TEST(HighlightLineArchive, DamagedRecordsReadAsAbsent)
{
    const QByteArray good = *HighlightLineArchive::encode(styledLine());
    const qsizetype text = styledLine().text().size();
    // With 15 units the runs begin at 4 + 4 + 30 + 4 = 42, and two records of 17 bytes end at 76.
    const qsizetype runs = 4 + 4 + 2 * text + 4; // the first of its two run records
    const qsizetype runSize = 17;
    ASSERT_EQ(good.size(), runs + 2 * runSize);
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // The second run starts at unit 10, so a length of 0xffffffff would wrap to an end of 9 in
    // 32-bit arithmetic and seem to fit. A start of 2 puts it inside the first run.
    const Case cases[] = {
        {"empty", QByteArray()},
        {"wrong magic", withByte(good, 0, 'X')},
        {"newer version", withByte(good, 3, 2)},
        {"truncated", good.left(good.size() - 1)},
        {"trailing bytes", good + QByteArray(1, '\0')},
        {"text longer than the record", with32(good, 4, 0x7fffffff)},
        {"run count beyond the record", with32(good, 4 + 4 + 2 * text, 1000000)},
        {"run past the text", with32(good, runs + runSize + 4, 100)},
        {"run length overflowing", with32(good, runs + runSize + 4, 0xffffffff)},
        {"empty run", with32(good, runs + 4, 0)},
        {"overlapping runs", with32(good, runs + runSize, 2)},
        {"unknown flag", withByte(good, runs + runSize - 1, char(0x10))},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(HighlightLineArchive::decode(c.bytes)) << c.name;
    for (qsizetype length = 0; length < good.size(); ++length)
        EXPECT_FALSE(HighlightLineArchive::decode(QByteArrayView(good).first(length))) << "prefix " << length;
}

TEST(HighlightBlobCodec, RoundTripsAndRejectsAnythingElse)
{
    // The explicit length keeps the zero byte, at which a plain C string would end.
    const QHash<QString, QByteArray> lines{
        {QStringLiteral("preview_0"), QByteArray("\x00\xff", 2)}, {QStringLiteral("grid2_12"), QByteArray()}};
    const QByteArray json = HighlightBlobCodec::encode(lines);
    EXPECT_FALSE(json.contains('\n'));
    EXPECT_EQ(HighlightBlobCodec::decode(json), lines);
    // An empty object is a valid empty map, unlike the inputs below, which give no value.
    EXPECT_EQ(HighlightBlobCodec::decode("{}"), (QHash<QString, QByteArray>{}));
    for (const char* bad : {"", "null", "[]", "\"x\"", "{\"a\": 1}", "{\"a\": \"@@\"}", "{\"a\": \"AA\"", "{\"a\": null}"})
        EXPECT_FALSE(HighlightBlobCodec::decode(bad)) << bad;
}
