/*
 * A plain widget that takes no mouse events itself.
 */
#include "Panel/Views/FirstMouseView.h"

FirstMouseView::FirstMouseView(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}
