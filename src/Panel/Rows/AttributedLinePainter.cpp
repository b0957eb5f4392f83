/*
 * Measures the text and lays out either all of it or a shortened copy with an ellipsis, as one
 * unwrapped line centred vertically in the rectangle. Format ranges are cut to the kept text, so
 * the ellipsis is drawn in the default colour.
 */
#include "Panel/Rows/AttributedLinePainter.h"

#include <QFontMetricsF>
#include <QTextLayout>

namespace {

QList<QTextLayout::FormatRange> clippedRanges(const AttributedText& text, qsizetype length)
{
    QList<QTextLayout::FormatRange> ranges;
    for (const auto& range : text.formatRanges()) {
        // Relies on ranges sorted by start: the first one at or past the cut ends the loop. A
        // range at 5 of length 10 with a cut at 8 keeps 3.
        if (range.start >= length)
            break;
        auto clipped = range;
        clipped.length = std::min<qsizetype>(range.length, length - range.start);
        ranges.append(clipped);
    }
    return ranges;
}

qreal drawLayout(QPainter& painter, const QPointF& origin, const QString& text,
    const QList<QTextLayout::FormatRange>& ranges, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.setFormats(ranges);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid())
        return 0;
    layout.draw(&painter, origin);
    return line.naturalTextWidth();
}

} // namespace

qreal paintAttributedLine(
    QPainter& painter, const QRectF& rect, const AttributedText& text, const QFont& font, const QColor& defaultColor)
{
    if (text.text().isEmpty() || rect.width() <= 0)
        return 0;
    const QFontMetricsF metrics(font);
    const QPointF origin(rect.left(), rect.top() + (rect.height() - metrics.height()) / 2);
    painter.save();
    painter.setPen(defaultColor);
    qreal drawn = 0;
    if (metrics.horizontalAdvance(text.text()) <= rect.width()) {
        drawn = drawLayout(painter, origin, text.text(), text.formatRanges(), font);
    } else {
        const QString ellipsis = QStringLiteral("…");
        const qreal room = rect.width() - metrics.horizontalAdvance(ellipsis);
        QTextLayout probe(text.text(), font);
        QTextOption noWrap;
        noWrap.setWrapMode(QTextOption::NoWrap);
        probe.setTextOption(noWrap);
        probe.beginLayout();
        QTextLine line = probe.createLine();
        probe.endLayout();
        // If the ellipsis alone fills the room, the cut is 0 and only the ellipsis is drawn.
        qsizetype cut = room > 0 && line.isValid() ? line.xToCursor(room, QTextLine::CursorBetweenCharacters) : 0;
        // A cut right after a high surrogate would split a pair, so the whole character is
        // dropped.
        if (cut > 0 && text.text().at(cut - 1).isHighSurrogate())
            --cut;
        drawn = drawLayout(painter, origin, text.text().left(cut) + ellipsis, clippedRanges(text, cut), font);
    }
    painter.restore();
    return drawn;
}
