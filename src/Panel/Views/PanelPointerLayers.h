#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class DraggableOverlay;
class ClickThroughLayer;
class HoverMarkerStore;
class MouseMovedDetector;
class Clock;
class PanelHost;
class WindowHints;
class PanelSelectionState;
class QWidget;

// The panel view's pointer layers: hover selection from pointer moves over
// the whole view (also while the panel is not the active window), the
// overlay over the search bar that drags the window and focuses the field,
// and the bottom layer that lets every click through. They follow the
// geometry of the view and of the search bar by themselves.
class PanelPointerLayers : public QObject {
    Q_OBJECT
public:
    // host answers the panel's shell at the time of each call.
    PanelPointerLayers(QWidget& view, QWidget& searchBar, PanelSelectionState& selectionState, HoverMarkerStore& markerStore,
        WindowHints& hints, const Clock& clock, std::function<PanelHost*()> host);

    // The search bar's trailing controls the overlay lets clicks through to.
    void setSearchBarControls(bool showClearButton, bool isPinned);

    MouseMovedDetector& detector() const { return *detector_; }
    DraggableOverlay& overlay() const { return *overlay_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& view_;
    QWidget& searchBar_;
    ClickThroughLayer* clickThrough_;
    DraggableOverlay* overlay_;
    MouseMovedDetector* detector_;
};
