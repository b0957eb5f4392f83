/*
 * Checks how a selection copied as HTML becomes a signature. The helpers build the HTML with a
 * base64 block of JSON between two markers, parsing turns it back into a file key and a list of
 * nodes, and the signature joins these into one text. Input that is damaged or incomplete must
 * give an empty result at the step where it fails.
 */
#include "Capture/FigmaClipboard.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {
QString figmaHtml(const QJsonObject& meta, const QString& outside = {}, bool lineBreaks = false)
{
    QString encoded = QString::fromLatin1(QJsonDocument(meta).toJson(QJsonDocument::Compact).toBase64());
    // Breaks the base64 after every eight characters. The step is nine because each inserted line
    // break takes up a place itself.
    if (lineBreaks)
        for (qsizetype at = 8; at < encoded.size(); at += 9)
            encoded.insert(at, QLatin1Char('\n'));
    return QStringLiteral("<meta charset=\"utf-8\"><span data-metadata=\"<!--(figmeta)") + encoded
        + QStringLiteral("(/figmeta)-->\"></span>") + outside;
}

// The nodes are given as "id|number" entries separated by commas.
QJsonObject selection(const QString& nodes)
{
    return {{QStringLiteral("fileKey"), QStringLiteral("Kf3x")}, {QStringLiteral("selectedNodeData"), nodes}};
}
} // namespace

TEST(FigmaClipboard, SignatureOfASelection)
{
    const auto parsed = FigmaClipboard::parse(figmaHtml(selection(QStringLiteral("1:23|1,4:56|3"))));
    ASSERT_TRUE(parsed);
    // The key comes first, then each node as "id:number", so the entry "1:23|1" turns into
    // "1:23:1".
    EXPECT_EQ(FigmaClipboard::signature(parsed->fileKey, parsed->nodes), QStringLiteral("Kf3x|1:23:1,4:56:3"));
}

// The signature may depend only on the key and the nodes, so neither the HTML around the block nor
// line breaks inside the base64 change it.
TEST(FigmaClipboard, SameSelectionWithOtherHtmlAndLineBrokenBase64HasTheSameSignature)
{
    const auto a = FigmaClipboard::parse(figmaHtml(selection(QStringLiteral("1:2|3")), QStringLiteral("<b>one</b>")));
    const auto b = FigmaClipboard::parse(
        figmaHtml(selection(QStringLiteral("1:2|3")), QStringLiteral("<i>other</i>"), /*lineBreaks=*/true));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(FigmaClipboard::signature(a->fileKey, a->nodes), FigmaClipboard::signature(b->fileKey, b->nodes));
}

TEST(FigmaClipboard, UnreadableBlocksGiveNothing)
{
    const QString cases[] = {
        QStringLiteral("<!--(figmeta)eyJmaWxlS2V5IjoiSyJ9"), // no end marker
        QStringLiteral("<p>no block at all</p>"),
        QStringLiteral("<!--(figmeta)!!!!(/figmeta)-->"), // no base64 left
        QStringLiteral("<!--(figmeta)") + QString::fromLatin1(QByteArray("[1,2]").toBase64())
            + QStringLiteral("(/figmeta)-->"), // JSON but no object
    };
    for (const QString& html : cases)
        EXPECT_FALSE(FigmaClipboard::parse(html).has_value()) << html.toStdString();
}

TEST(FigmaClipboard, MissingFileKeyOrWrongTypesGiveNoSignature)
{
    const auto noKey = FigmaClipboard::parse(figmaHtml({{QStringLiteral("selectedNodeData"), QStringLiteral("1:2|3")}}));
    // Parsing still succeeds without a key. Only the signature needs both the key and at least one
    // node.
    ASSERT_TRUE(noKey);
    EXPECT_FALSE(noKey->fileKey);
    EXPECT_EQ(noKey->nodes.size(), 1);
    EXPECT_FALSE(FigmaClipboard::signature(noKey->fileKey, noKey->nodes));

    // Numbers in place of texts are treated as absent and not converted.
    const auto numberKey =
        FigmaClipboard::parse(figmaHtml({{QStringLiteral("fileKey"), 7}, {QStringLiteral("selectedNodeData"), 9}}));
    ASSERT_TRUE(numberKey);
    EXPECT_FALSE(numberKey->fileKey);
    EXPECT_TRUE(numberKey->nodes.isEmpty());
    EXPECT_FALSE(FigmaClipboard::signature(QStringLiteral("K"), {}));
}

TEST(FigmaClipboard, SelectedNodeEntriesThatCannotBeReadAreSkipped)
{
    using Node = FigmaClipboard::Node;
    struct Case {
        QString text;
        QList<Node> nodes;
    };
    // An entry needs an id and a whole number that fits. "6:7" has no number, "+-1" has two signs
    // and the twenty nines overflow. "+4" reads as 4, a third part such as "extra" is ignored, and
    // "|5" has no id. A bad entry does not stop the ones after it.
    const Case cases[] = {
        {QStringLiteral("1:2|3,,4:5|x,6:7"), {{QStringLiteral("1:2"), 3}}},
        {QStringLiteral("a|+4,b|-2,c|+-1,d|99999999999999999999,e|3|extra"),
            {{QStringLiteral("a"), 4}, {QStringLiteral("b"), -2}, {QStringLiteral("e"), 3}}},
        {QStringLiteral("||,|5"), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FigmaClipboard::parseSelectedNodes(c.text), c.nodes) << c.text.toStdString();
    // A missing text gives an empty list, just as one without readable entries does.
    EXPECT_TRUE(FigmaClipboard::parseSelectedNodes(std::nullopt).isEmpty());
}
