/*
 * Derives the sizes and reveal values of the swipe buttons from the text size, the layout and the
 * progress, and supplies their symbols and translated captions. It keeps no state.
 */
#include "Panel/Rows/SwipeActionMetrics.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

qreal clamp01(qreal x)
{
    return std::min(std::max(x, qreal(0)), qreal(1));
}

// A length at text size 13 and above; smaller text takes off the difference,
// down to 2.
qreal scaled(qreal base, qreal fontSize)
{
    return fontSize >= 13 ? base : std::max(base + fontSize - 13, qreal(2));
}

} // namespace

SwipeActionMetrics SwipeActionMetrics::of(qreal fontSize, bool compact, bool showPinAction, qreal p)
{
    SwipeActionMetrics m;
    m.captionSpacing = scaled(4, fontSize);
    m.circleDiameter = scaled(compact ? 24 : 28, fontSize);
    // At text size 13 and above both layouts give a symbol of 12: half of 24, or three sevenths of
    // 28.
    m.symbolPointSize = compact ? m.circleDiameter * 0.5 : m.circleDiameter * 3 / 7;
    m.showsCaptions = !compact;
    // At progress 0.9 Pin is at 0.1 / 0.2 = 0.5, while Delete is already at 0.5 / 0.6, about 0.83.
    m.pinReveal = showPinAction ? clamp01((p - 0.8) / 0.2) : 0;
    m.deleteReveal = showPinAction ? clamp01((p - 0.4) / 0.6) : clamp01(p / 0.6);
    return m;
}

QString SwipeActionMetrics::pinSymbol(bool isPinned)
{
    return isPinned ? QStringLiteral("pin.slash.fill") : QStringLiteral("pin.fill");
}

QString SwipeActionMetrics::pinCaption(bool isPinned)
{
    // Translations are looked up under this context name, so renaming it would lose them.
    return isPinned ? QCoreApplication::translate("SwipeActionButtons", "Unpin")
                    : QCoreApplication::translate("SwipeActionButtons", "Pin");
}

QString SwipeActionMetrics::deleteSymbol()
{
    return QStringLiteral("trash.fill");
}

QString SwipeActionMetrics::deleteCaption()
{
    return QCoreApplication::translate("SwipeActionButtons", "Delete");
}
