/*
 * Remembers measurements per text, replacing an entry when its font changes. Returned references
 * last only until a later call changes the memo.
 */
#include "Look/MeasuredTexts.h"

#include <QFontMetricsF>

MeasuredTexts::Measure& MeasuredTexts::of(const QString& text, const QFont& font) const
{
    auto found = texts_.find(text);
    if (found != texts_.end() && found->font == font)
        return *found;
    // Clearing before the insertion keeps the new entry's reference valid.
    if (found == texts_.end() && texts_.size() >= maxTexts)
        texts_.clear();
    Measure& measure = texts_[text];
    measure = Measure{};
    measure.font = font;
    measure.advance = QFontMetricsF(font).horizontalAdvance(text);
    return measure;
}

qreal MeasuredTexts::advance(const QString& text, const QFont& font) const
{
    return of(text, font).advance;
}

const QString& MeasuredTexts::elided(const QString& text, const QFont& font, int width) const
{
    std::array<Elided, 2>& elided = of(text, font).elided;
    if (elided[0].width != width) {
        // The older width moves to the front and is overwritten if it does not fit either, so the
        // two latest widths survive.
        std::swap(elided[0], elided[1]);
        if (elided[0].width != width)
            elided[0] = {width, QFontMetricsF(font).elidedText(text, Qt::ElideRight, width)};
    }
    return elided[0].text;
}
