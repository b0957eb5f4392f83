/*
 * Gives the placeholder a symbol and a single text line, and turns off its mouse handling.
 */
#include "Panel/Views/NoResultsView.h"

NoResultsView::NoResultsView(QWidget* parent)
    : PlaceholderView(Content{QStringLiteral("magnifyingglass"), 20, true, 10,
                          {{QT_TRANSLATE_NOOP("Placeholder", "No Results"), bodySize, true}}},
        parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}
