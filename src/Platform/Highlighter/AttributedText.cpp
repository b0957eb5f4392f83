/*
 * Builds highlighted text piece by piece and turns its style runs into formats that QTextLayout
 * can draw. Appending at the end keeps the runs sorted and apart; the constructor takes its runs
 * as given.
 */
#include "Platform/Highlighter/AttributedText.h"

#include <QBrush>
#include <QFont>
#include <QTextCharFormat>

AttributedText::AttributedText(QString text, QList<TextRun> runs)
    : text_(std::move(text))
    , runs_(std::move(runs))
{
}

void AttributedText::append(const QString& text, const TextStyle& style)
{
    if (text.isEmpty())
        return;
    const qsizetype start = text_.size();
    text_ += text;
    if (style.isPlain())
        return;
    if (!runs_.isEmpty()) {
        TextRun& last = runs_.last();
        // The run must also end where the new text starts. Red "ab" then red "cd" gives one run of
        // 4, but with a plain "x" between them the runs are 0 to 2 and 3 to 5.
        if (last.style == style && last.start + last.length == start) {
            last.length += text.size();
            return;
        }
    }
    runs_.append(TextRun{start, text.size(), style});
}

QList<QTextLayout::FormatRange> AttributedText::formatRanges() const
{
    QList<QTextLayout::FormatRange> ranges;
    ranges.reserve(runs_.size());
    for (const TextRun& run : runs_) {
        QTextCharFormat format;
        if (run.style.foreground.isValid())
            format.setForeground(run.style.foreground);
        if (run.style.background.isValid())
            format.setBackground(run.style.background);
        if (run.style.bold)
            format.setFontWeight(QFont::Bold);
        if (run.style.italic)
            format.setFontItalic(true);
        ranges.append(QTextLayout::FormatRange{static_cast<int>(run.start), static_cast<int>(run.length), format});
    }
    return ranges;
}
