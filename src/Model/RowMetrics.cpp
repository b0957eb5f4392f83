#include "Model/RowMetrics.h"

#include <QFontDatabase>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

double RowMetrics::lineHeight(double size)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // Qt refuses point sizes of 0 or less; such a line has no height.
    if (!(size > 0))
        return 0;
    font.setPointSizeF(size);
    const QFontMetricsF metrics(font);
    // Qt's descent is positive, so the sum matches ascender - descender.
    return metrics.ascent() + metrics.descent() + metrics.leading();
}

double RowMetrics::minRowContentHeight(double fontSize)
{
    return minRowContentHeight(fontSize, &RowMetrics::lineHeight);
}

double RowMetrics::minRowContentHeight(double fontSize, const std::function<double(double)>& lineHeightAt)
{
    const double a = lineHeightAt(fontSize);
    const double b = lineHeightAt(fontSize - 1);
    const double h = std::ceil(std::max(2 * a, a + 2 + b));
    return h <= minimumHeight ? minimumHeight : h;
}
