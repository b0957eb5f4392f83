/*
 * Fixes the placeholder's content when it is built; QT_TRANSLATE_NOOP only marks the texts, so
 * they are passed on untranslated.
 */
#include "Panel/Views/EmptyStateView.h"

EmptyStateView::EmptyStateView(QWidget* parent)
    : PlaceholderView(Content{QStringLiteral("clipboard"), 48, false, 16,
                          {{QT_TRANSLATE_NOOP("Placeholder", "No Items"), title2Size, false},
                              {QT_TRANSLATE_NOOP("Placeholder", "Copy something to start"), bodySize, true}}},
        parent)
{
}
