#include "Panel/Views/ClickThroughLayer.h"

ClickThroughLayer::ClickThroughLayer(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}
