#include "Panel/Views/ClickThroughLayer.h"

ClickThroughLayer::ClickThroughLayer(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // It paints nothing: left out of every repaint, where Qt would send it
    // a paint event for each damage of the view.
    setUpdatesEnabled(false);
}
