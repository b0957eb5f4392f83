#pragma once

#include <QWidget>

// A layer of the panel that is never the target of a click: every press
// goes to whatever lies behind it, also while the panel is inactive.
class ClickThroughLayer : public QWidget {
    Q_OBJECT

public:
    explicit ClickThroughLayer(QWidget* parent = nullptr);
};
