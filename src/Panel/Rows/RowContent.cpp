/*
 * Measures and paints what a row shows: an optional diagnostics line, an optional label chip and a
 * main line for code, a link or anything else. height and paint stack these blocks in the same
 * order from the same helper methods, and each variant's painter centres its content in the
 * rectangle mainLineHeight sized. A change to a font, gap or line count therefore has to be made
 * on both the measuring and the painting side. Wrapped titles are remembered, because both sides
 * ask for them.
 */
#include "Panel/Rows/RowContent.h"

#include "Panel/Rows/AttributedLinePainter.h"
#include "Platform/Shell/Symbols.h"
#include "Panel/Rows/ThumbnailBorder.h"
#include "Panel/Rows/VideoPlayBadge.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal thumbnailRadius = 6;
constexpr qreal titleSpacing = 2;
// A title wraps over at most two lines (one in the compact form), the last cut in its middle.
constexpr int titleLineLimit = 2;
constexpr qreal designIconScale = 0.65;
constexpr qreal compactCodeBlockMinimum = 22;

QColor withAlpha(QColor color, qreal alpha)
{
    // Scales the alpha the colour already has: a colour at 0.5 with a factor of 0.1 ends at 0.05.
    color.setAlphaF(float(color.alphaF() * alpha));
    return color;
}

QPainterPath rounded(const QRectF& rect, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// How many characters of a text are surely wider than a line of the width,
// as far as the font's average character tells; each use checks it.
qsizetype lineSpan(const QFontMetricsF& metrics, qreal width)
{
    // For a width of 200 and an average of 7 this is 2 * 29 + 8 = 66 characters. The lower bound
    // of 1 prevents a division by zero for a font that reports no average width.
    return 2 * static_cast<qsizetype>(std::ceil(width / std::max<qreal>(1, metrics.averageCharWidth()))) + 8;
}

// Middle truncation of a text that ran out of lines: start and end stay.
// Only the two ends of a long text can show, so a head and a tail, each
// wider than the line, elide to what the whole text elides to, and only
// they are shaped.
QString elidedMiddle(const QString& text, const QFont& font, qreal width)
{
    const QFontMetricsF metrics(font);
    const qsizetype span = lineSpan(metrics, width);
    // More than two spans means head and tail cannot overlap. With a span of 66, a title of 500
    // characters is shaped as 132.
    if (text.size() > 2 * span) {
        const QString head = text.left(span);
        const QString tail = text.right(span);
        // Narrow letters can make 66 characters fit the line after all; then the joined ends might
        // fit without an ellipsis and hide the gap, so the whole text is elided instead.
        if (metrics.horizontalAdvance(head) > width && metrics.horizontalAdvance(tail) > width)
            return metrics.elidedText(head + tail, Qt::ElideMiddle, width);
    }
    return metrics.elidedText(text, Qt::ElideMiddle, width);
}

// The first count lines of text wrapped at width, and where they end.
QStringList wrappedLines(const QString& text, const QFont& font, qreal width, int count, qsizetype& consumed)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    QStringList lines;
    consumed = 0;
    while (lines.size() < count) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // A row narrower than its insets and tile would otherwise pass zero or a negative width.
        line.setLineWidth(std::max<qreal>(width, 1));
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
        // Counts the spaces that trimmed() removed from the line, so the caller continues exactly
        // where the layout stopped.
        consumed = line.textStart() + line.textLength();
    }
    layout.endLayout();
    return lines;
}

} // namespace

QFont RowContent::textFont(qreal size) const
{
    QFont font = QApplication::font();
    // setPixelSize does not accept zero or less, which a small fontSize minus 2 could reach.
    font.setPixelSize(std::max(1, qRound(size)));
    return font;
}

QFont RowContent::codeFont() const
{
    QFont font = codeBaseFont;
    font.setPixelSize(std::max(1, qRound(fontSize)));
    return font;
}

QMarginsF RowContent::insets() const
{
    return RowLook::contentInsets(variant, compact, showsLabel, fontSize);
}

qreal RowContent::chipBlockHeight() const
{
    // While the label is being edited the block keeps its height even for an empty label, so the
    // editor has a place. Rows that are not pinned have no chip at all.
    if (!pinned || !(editingLabel || !label.isEmpty()))
        return 0;
    return RowLook::labelChipHeight + RowLook::labelChipBottomInset(fontSize);
}

qreal RowContent::diagnosticsHeight() const
{
    if (!diagnostics || variant == RowLook::Variant::link)
        return 0;
    return QFontMetricsF(textFont(fontSize - 2)).height();
}

QStringList RowContent::titleLines(qreal width) const
{
    // The text font follows the application's font as well as the size.
    const QFont font = textFont(fontSize);
    TitleMemo& memo = titleMemo_;
    // Every input the lines depend on is compared. A new one has to be added to the memo and to
    // this test, or stale lines are shown.
    if (memo.width == width && memo.title == title && memo.font == font && memo.compact == compact
        && memo.medium == titleMedium)
        return memo.lines;
    memo = {width, title, font, compact, titleMedium, {}};
    const int maxLines = compact ? 1 : titleLineLimit;
    // A medium title stays on one line, neither wrapped nor elided here.
    if (titleMedium) {
        memo.lines = {title};
        return memo.lines;
    }
    // The full lines of a long title are wrapped from its head; when they
    // reach the head's end (a word longer than the lines) from the whole.
    const qsizetype head = lineSpan(QFontMetricsF(font), width) * (maxLines - 1);
    // In the compact form head is 0 and both wraps below are skipped, so consumed stays 0 and the
    // whole title is elided into one line.
    qsizetype consumed = 0;
    QStringList lines;
    if (maxLines > 1 && title.size() > head)
        lines = wrappedLines(title.left(head), font, width, maxLines - 1, consumed);
    // If a head of 66 characters wraps after 30, the result stands, as the rest of the title
    // cannot change that line. If the line runs to the end of the head, the cut itself may have
    // ended it, so the whole title is wrapped.
    if (maxLines > 1 && (title.size() <= head || consumed >= head))
        lines = wrappedLines(title, font, width, maxLines - 1, consumed);
    const QString rest = title.mid(consumed);
    // An empty title still yields one line, so the row keeps the height of a line of text.
    if (!rest.isEmpty() || lines.isEmpty())
        lines.append(elidedMiddle(rest, font, width));
    memo.lines = lines;
    return lines;
}

qreal RowContent::mainLineHeight(qreal width) const
{
    const qreal minimum = compact ? 0 : minRowContentHeight;
    const qreal side = RowLook::previewSide(compact);
    switch (variant) {
    case RowLook::Variant::code: {
        const qreal lineHeight = QFontMetricsF(codeFont()).height();
        // paintCode limits its lines in the same way; if the two differed, code would spill over
        // the block or leave a gap.
        const qreal shown = compact ? std::min<qsizetype>(codeLines.size(), 1) : codeLines.size();
        return std::max(compact ? compactCodeBlockMinimum : minRowContentHeight, shown * lineHeight);
    }
    case RowLook::Variant::link: {
        const qreal address = QFontMetricsF(textFont(compact ? fontSize : fontSize - 1)).height();
        // paintLink stacks the same title, gap and address. With heights of 16 and 15 the texts
        // need 16 + 2 + 15 = 33, and the preview or the minimum wins if taller.
        const qreal texts = compact ? address : QFontMetricsF(textFont(fontSize)).height() + titleSpacing + address;
        return std::max({minimum, side, texts});
    }
    case RowLook::Variant::other: {
        // The title wraps in what the preview and its gap leave: an inner width of 300 with a
        // preview of 32 and a gap of 8 gives 260.
        const qreal textWidth = width - side - RowLook::previewSpacing(compact, fontSize);
        const qreal lines = titleLines(textWidth).size();
        return std::max({minimum, side, lines * QFontMetricsF(textFont(fontSize)).height()});
    }
    }
    return minimum;
}

int RowContent::height(qreal width) const
{
    const QMarginsF in = insets();
    const qreal inner = width - in.left() - in.right();
    // Rounded up, so that a sum of 40.2 becomes 41 and the bottom is not cut off.
    return int(std::ceil(in.top() + diagnosticsHeight() + chipBlockHeight() + mainLineHeight(inner) + in.bottom()));
}

QRectF RowContent::labelChipRect(qreal width) const
{
    const QMarginsF in = insets();
    // The same place where paint puts the chip, and worked out whether or not a chip shows.
    return {in.left(), in.top() + diagnosticsHeight(), width - in.left() - in.right(), RowLook::labelChipHeight};
}

void RowContent::paint(QPainter& painter, qreal width) const
{
    const QMarginsF in = insets();
    const qreal inner = width - in.left() - in.right();
    qreal y = in.top();
    if (const qreal h = diagnosticsHeight(); h > 0) {
        painter.setFont(textFont(fontSize - 2));
        painter.setPen(secondary);
        painter.drawText(QRectF(in.left(), y, inner, h), Qt::AlignLeft | Qt::AlignVCenter, *diagnostics);
        y += h;
    }
    if (chipBlockHeight() > 0) {
        // The chip is left out during an edit but y still moves on, so the main line does not jump
        // when editing starts or ends.
        if (!editingLabel)
            paintChip(painter, QRectF(in.left(), y, inner, RowLook::labelChipHeight));
        y += chipBlockHeight();
    }
    const QRectF line(in.left(), y, inner, mainLineHeight(inner));
    switch (variant) {
    case RowLook::Variant::code:
        paintCode(painter, line);
        break;
    case RowLook::Variant::link:
        paintLink(painter, line);
        break;
    case RowLook::Variant::other:
        paintStandard(painter, line);
        break;
    }
}

void RowContent::paintChip(QPainter& painter, const QRectF& rect) const
{
    QFont font = QApplication::font();
    // Size, weight and upper case match those of LabelTextField, so the label keeps its look when
    // the editor takes its place; change them together.
    font.setPixelSize(9);
    font.setWeight(QFont::Medium);
    painter.setFont(font);
    painter.setPen(withAlpha(secondary, 0.65));
    const QString text = QFontMetricsF(font).elidedText(label.toUpper(), Qt::ElideRight, rect.width());
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, text);
}

void RowContent::paintPreview(QPainter& painter, const QRectF& square) const
{
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    switch (preview.kind) {
    case Preview::Kind::symbol: {
        painter.fillPath(rounded(square, thumbnailRadius), withAlpha(preview.color, 0.1));
        const int size = compact ? 10 : 14;
        const QPixmap symbol = Symbols::pixmap(preview.symbol, size, preview.color, dpr);
        // Centred by its logical size, not its pixels: a size of 14 around a centre at 16 starts
        // at 9.
        painter.drawPixmap(QPointF(square.center().x() - size / 2.0, square.center().y() - size / 2.0), symbol);
        break;
    }
    case Preview::Kind::swatch: {
        const QPainterPath path = rounded(square, thumbnailRadius);
        painter.fillPath(path, preview.color);
        painter.setPen(QPen(withAlpha(primary, 0.2), 1));
        // The inset keeps the whole one-pixel stroke inside the square.
        painter.drawPath(rounded(square.adjusted(0.5, 0.5, -0.5, -0.5), thumbnailRadius));
        break;
    }
    case Preview::Kind::design: {
        painter.fillPath(rounded(square, thumbnailRadius), QColor::fromRgbF(1, 1, 1, 0.1f));
        if (preview.image.isNull())
            break;
        // Only the proportions of the image matter here, as scale sets the final size: 200 by 100
        // in a square of 32 becomes 20.8 by 10.4.
        QSizeF fitted = preview.image.size();
        fitted.scale(square.size() * designIconScale, Qt::KeepAspectRatio);
        QRectF target(QPointF(), fitted);
        target.moveCenter(square.center());
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, preview.image);
        painter.restore();
        break;
    }
    case Preview::Kind::thumbnail:
        preview.paintThumbnail(painter, square, primary, dark);
        break;
    case Preview::Kind::empty:
        break;
    }
}

void RowContent::Preview::paintThumbnail(QPainter& painter, const QRectF& square, const QColor& primary, bool dark) const
{
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    // The clipped picture is first drawn into a layer of its own at device resolution, so the
    // border is made from the finished shape and the fade applies to the result as a whole.
    QImage layer((square.size() * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(dpr);
    layer.fill(Qt::transparent);
    const QRectF slot(QPointF(), square.size());
    QSizeF shown = image.deviceIndependentSize();
    // A 400 by 200 image in a slot of 32 becomes 64 by 32 when filling, with the sides cropped,
    // and 32 by 16 when fitting.
    shown.scale(slot.size(), fill ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
    QRectF laidOut(QPointF(), shown);
    laidOut.moveCenter(slot.center());
    // scale enlarges the picture but not the clip, which follows the unscaled layout, so a zoom is
    // cropped at the rounded edge instead of growing past it.
    QRectF target(QPointF(), shown * scale);
    target.moveCenter(slot.center());
    {
        // This painter must end with the block, before the layer is read below.
        QPainter picture(&layer);
        picture.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        picture.setClipPath(rounded(fill ? slot : laidOut, thumbnailRadius));
        picture.drawImage(target, image);
    }
    painter.save();
    // Multiplied, so a row that is itself drawn half transparent keeps that during the fade.
    painter.setOpacity(painter.opacity() * opacity);
    if (bordered) {
        const qreal reach = ThumbnailBorder::reach(dark);
        // The bordered image starts further out by reach: with a reach of 2, a square at 10 is
        // drawn from 8.
        painter.drawImage(square.topLeft() - QPointF(reach, reach), ThumbnailBorder::apply(layer, primary, dark));
    } else {
        painter.drawImage(square.topLeft(), layer);
    }
    if (playBadge)
        VideoPlayBadge::paint(painter, square, image.deviceIndependentSize());
    painter.restore();
}

void RowContent::paintStandard(QPainter& painter, const QRectF& line) const
{
    const qreal side = RowLook::previewSide(compact);
    // On whole device pixels, so the tile's edges and the thumbnail stay crisp.
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    // At scale 2, a top of 10.3 becomes round(20.6) / 2 = 10.5, which is device pixel 21.
    const QPointF corner(std::round(line.left() * dpr) / dpr, std::round((line.center().y() - side / 2) * dpr) / dpr);
    const QRectF square(corner, QSizeF(side, side));
    paintPreview(painter, square);

    const qreal textLeft = square.right() + RowLook::previewSpacing(compact, fontSize);
    const qreal textWidth = line.right() - textLeft;
    QFont font = textFont(fontSize);
    if (titleMedium)
        font.setWeight(QFont::Medium);
    painter.setFont(font);
    painter.setPen(primary);
    const QStringList lines = titleLines(textWidth);
    const qreal lineHeight = QFontMetricsF(font).height();
    // The lines are centred as one block: two lines of 16 around a centre at 20 start at 4.
    qreal y = line.center().y() - lines.size() * lineHeight / 2;
    for (const QString& text : lines) {
        painter.drawText(QRectF(textLeft, y, textWidth, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, text);
        y += lineHeight;
    }
}

void RowContent::paintLink(QPainter& painter, const QRectF& line) const
{
    const qreal side = RowLook::previewSide(compact);
    const QRectF square(line.left(), line.center().y() - side / 2, side, side);
    if (linkThumbnail && !linkThumbnail->isNull()) {
        // Scaled to fill, the overflow cropped.
        QSizeF filled = linkThumbnail->deviceIndependentSize();
        filled.scale(square.size(), Qt::KeepAspectRatioByExpanding);
        QRectF target(QPointF(), filled);
        target.moveCenter(square.center());
        // The saved state ends the clip before the texts are drawn, which lie outside the square.
        painter.save();
        painter.setClipPath(rounded(square, thumbnailRadius));
        painter.drawImage(target, *linkThumbnail);
        painter.restore();
    } else {
        painter.fillPath(rounded(square, thumbnailRadius), withAlpha(primary, 0.08));
        const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1;
        const int size = compact ? 10 : 14;
        painter.drawPixmap(QPointF(square.center().x() - size / 2.0, square.center().y() - size / 2.0),
            Symbols::pixmap(QStringLiteral("link"), size, secondary, dpr));
    }

    const qreal textLeft = square.right() + RowLook::previewSpacing(compact, fontSize);
    const qreal textWidth = line.right() - textLeft;
    const QFont addressFont = textFont(compact ? fontSize : fontSize - 1);
    const qreal addressHeight = QFontMetricsF(addressFont).height();
    // Holds for the compact form, which shows the address alone; otherwise y is set again from the
    // height of both lines.
    qreal y = line.center().y() - addressHeight / 2;
    if (!compact) {
        const QFont titleFont = textFont(fontSize);
        const qreal titleHeight = QFontMetricsF(titleFont).height();
        y = line.center().y() - (titleHeight + titleSpacing + addressHeight) / 2;
        painter.setFont(titleFont);
        painter.setPen(primary);
        painter.drawText(QRectF(textLeft, y, textWidth, titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetricsF(titleFont).elidedText(linkTitle, Qt::ElideRight, textWidth));
        y += titleHeight + titleSpacing;
    }
    painter.setFont(addressFont);
    painter.setPen(linkColor);
    painter.drawText(QRectF(textLeft, y, textWidth, addressHeight), Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetricsF(addressFont).elidedText(linkAddress, Qt::ElideRight, textWidth));
}

void RowContent::paintCode(QPainter& painter, const QRectF& block) const
{
    const QFont font = codeFont();
    const QFontMetricsF metrics(font);
    const qsizetype shown = compact ? std::min<qsizetype>(codeLines.size(), 1) : codeLines.size();
    const qreal lineHeight = metrics.height();
    // With no code lines, shown is 0 and the loop draws nothing.
    qreal y = block.center().y() - shown * lineHeight / 2;
    for (qsizetype i = 0; i < shown; ++i) {
        const CodeLine& line = codeLines.at(i);
        qreal x = block.left();
        if (!line.shownIndent.isEmpty()) {
            painter.setFont(font);
            painter.setPen(secondary);
            // Bounded by the block, so a very deep indentation cannot push x past the right edge
            // and leave the rest of the line a negative width.
            const qreal indent = std::min(metrics.horizontalAdvance(line.shownIndent), block.width());
            painter.drawText(QRectF(x, y, indent, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, line.shownIndent);
            x += indent;
        }
        paintAttributedLine(painter, QRectF(x, y, block.right() - x, lineHeight), line.rest, font, primary);
        y += lineHeight;
    }
}
