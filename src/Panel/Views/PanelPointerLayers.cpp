/*
 * Creates the pointer helpers of the panel view, connects them and keeps two of them fitted to the
 * widgets they cover. The click-through layer is sized to the view and the overlay to the search
 * bar, once at construction and then from an event filter on both widgets. The detector needs no
 * fitting and passes modifier changes on to the panel.
 */
#include "Panel/Views/PanelPointerLayers.h"

#include "Panel/State/PanelHost.h"
#include "Panel/Views/DraggableOverlay.h"
#include "Panel/Views/ClickThroughLayer.h"
#include "Panel/Views/MouseMovedDetector.h"
#include "Panel/Views/PrimaryCursorTextField.h"

#include <QEvent>

PanelPointerLayers::PanelPointerLayers(QWidget& view, QWidget& searchBar, PanelSelectionState& selectionState,
    HoverMarkerStore& markerStore, WindowHints& hints, const Clock& clock, std::function<PanelHost*()> host)
    : QObject(&view)
    , view_(view)
    , searchBar_(searchBar)
    , clickThrough_(new ClickThroughLayer(&view))
    , overlay_(new DraggableOverlay(hints, &searchBar))
    , detector_(new MouseMovedDetector(clock, &view, &selectionState, &markerStore, this))
{
    clickThrough_->lower();
    clickThrough_->setGeometry(view.rect());
    overlay_->setGeometry(searchBar.rect());
    // Stacking follows creation order, so a widget added to the search bar later would lie above
    // the overlay unless the overlay is raised again.
    overlay_->raise();
    overlay_->setCaretPlacedHandler([](QLineEdit* field) {
        if (auto* primary = qobject_cast<PrimaryCursorTextField*>(field))
            primary->applyCursorColor();
    });
    // The rows' number badges follow Ctrl while the pointer moves.
    detector_->setModifiersHandler([host = std::move(host)](Qt::KeyboardModifiers modifiers) {
        // The host may answer null, in which case there are no badges to update.
        if (PanelHost* panel = host())
            panel->updateNumberShortcutBadges(modifiers);
    });
    view.installEventFilter(this);
    searchBar.installEventFilter(this);
}

void PanelPointerLayers::setSearchBarControls(bool showClearButton, bool isPinned)
{
    overlay_->setShowClearButton(showClearButton);
    overlay_->setIsPinned(isPinned);
}

bool PanelPointerLayers::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == &view_)
            clickThrough_->setGeometry(view_.rect());
        else if (watched == &searchBar_)
            overlay_->setGeometry(searchBar_.rect());
    }
    // Returning true would swallow the event and keep the watched widget from handling its own
    // resize.
    return false;
}
