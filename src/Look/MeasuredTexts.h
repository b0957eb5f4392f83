#pragma once

#include <QFont>
#include <QHash>
#include <QString>

#include <array>

// The widths and elided forms of a widget's few texts, each measured once per
// text and font: a header lays out and paints the same title at every pass,
// and measuring a text shapes it. Holds at most a few texts; a new one past
// that starts the memo afresh. Main thread only.
class MeasuredTexts {
public:
    qreal advance(const QString& text, const QFont& font) const;
    // The text cut at its end with an ellipsis to fit width (whole pixels).
    const QString& elided(const QString& text, const QFont& font, int width) const;

private:
    struct Elided {
        int width = -1;
        QString text;
    };
    struct Measure {
        QFont font;
        qreal advance = 0;
        // The latest width first: a header's title goes back and forth
        // between two widths as its "Clear" comes and goes with a search.
        std::array<Elided, 2> elided;
    };
    static constexpr qsizetype maxTexts = 8;

    Measure& of(const QString& text, const QFont& font) const;

    mutable QHash<QString, Measure> texts_;
};
