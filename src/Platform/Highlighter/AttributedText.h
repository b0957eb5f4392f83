#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QTextLayout>

// The look of one stretch of highlighted text. An invalid colour means "no
// colour of its own": the view's default shows through.
struct TextStyle {
    QColor foreground;
    QColor background;
    bool bold = false;
    bool italic = false;

    bool isPlain() const { return !foreground.isValid() && !background.isValid() && !bold && !italic; }
    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

// A styled stretch of an AttributedText, in UTF-16 units of its text.
struct TextRun {
    qsizetype start = 0;
    qsizetype length = 0;
    TextStyle style;

    friend bool operator==(const TextRun&, const TextRun&) = default;
};

// Text with colour and style runs: what the syntax highlighter produces and
// the code rows draw. Runs are sorted, do not overlap and lie inside the
// text; text outside every run has no attributes. A line with no runs is
// plain.
class AttributedText {
public:
    AttributedText() = default;
    explicit AttributedText(QString text, QList<TextRun> runs = {});

    static AttributedText plain(QString text) { return AttributedText(std::move(text)); }

    const QString& text() const { return text_; }
    const QList<TextRun>& runs() const { return runs_; }
    bool isPlain() const { return runs_.isEmpty(); }

    // Appends text in a style, joining it to the last run when the styles match.
    void append(const QString& text, const TextStyle& style);

    // The runs as Qt text-layout formats, for drawing with QTextLayout.
    QList<QTextLayout::FormatRange> formatRanges() const;

    friend bool operator==(const AttributedText&, const AttributedText&) = default;

private:
    QString text_;
    QList<TextRun> runs_;
};
