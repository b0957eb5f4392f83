#include "Look/MeasuredTexts.h"

#include <QFontMetricsF>

MeasuredTexts::Measure& MeasuredTexts::of(const QString& text, const QFont& font) const
{
    auto found = texts_.find(text);
    if (found != texts_.end() && found->font == font)
        return *found;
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
    Measure& measure = of(text, font);
    if (measure.elidedWidth != width) {
        measure.elided = QFontMetricsF(font).elidedText(text, Qt::ElideRight, width);
        measure.elidedWidth = width;
    }
    return measure.elided;
}
