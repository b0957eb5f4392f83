#pragma once

#include "Panel/Views/PlaceholderView.h"

// Lies over the columns when a search found nothing in the tab and compact
// layouts: a magnifier and "No Results". Clicks pass through it.
class NoResultsView : public PlaceholderView {
    Q_OBJECT
public:
    explicit NoResultsView(QWidget* parent = nullptr);
};
