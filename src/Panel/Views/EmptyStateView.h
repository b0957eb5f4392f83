#pragma once

#include "Panel/Views/PlaceholderView.h"

// Stands in for the tab bar and the columns while the history is empty:
// a clipboard, "No Items" and "Copy something to start".
class EmptyStateView : public PlaceholderView {
    Q_OBJECT
public:
    explicit EmptyStateView(QWidget* parent = nullptr);
};
