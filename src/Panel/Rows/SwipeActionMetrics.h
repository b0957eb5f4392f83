#pragma once

#include <QString>
#include <QtGlobal>

// The sizes of the swipe buttons for a text size, and how far each button
// has grown and faded in for a reveal progress (0 covered, 1 uncovered,
// clamped). Delete, nearest the trailing edge, shows first: from 40 % of
// the reveal with Pin/Unpin shown, from the start without it; Pin/Unpin
// over the last 20 %.
struct SwipeActionMetrics {
    static constexpr qreal stackSpacing = 12;
    static constexpr qreal sidePadding = 8;
    static constexpr qreal captionPointSize = 10;

    qreal captionSpacing = 0;
    qreal circleDiameter = 0;
    qreal symbolPointSize = 0;
    bool showsCaptions = true;
    // Scale of the circle and opacity of the whole button, 0 to 1.
    qreal pinReveal = 0;
    qreal deleteReveal = 0;

    static SwipeActionMetrics of(qreal fontSize, bool compact, bool showPinAction, qreal revealProgress);

    static QString pinSymbol(bool isPinned);
    static QString pinCaption(bool isPinned);
    static QString deleteSymbol();
    static QString deleteCaption();
};
