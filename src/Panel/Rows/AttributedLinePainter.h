#pragma once

#include "Platform/Highlighter/AttributedText.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRectF>

// Draws one highlighted line on one line, cut at its end with "…" when it
// is wider than the room; runs without a colour take the default colour.
// Returns the width drawn.
qreal paintAttributedLine(
    QPainter& painter, const QRectF& rect, const AttributedText& text, const QFont& font, const QColor& defaultColor);
