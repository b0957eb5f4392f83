#pragma once

#include "Panel/Rows/RowServices.h"
#include "Panel/State/Drag/ItemDragCoordinator.h"
#include "Panel/State/PanelServices.h"

#include <QImage>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class ClipboardItem;
class HoverMarkerStore;
class ModelContext;
class PanelController;
class PanelHost;
class QWidget;

// Connects a panel view to the item drag coordinator: the hit test (only
// where a press reaches the view) and the row frames come from the view's
// hover markers, the item from the store's
// main context, the drag picture from a list row drawn for the item, and the
// drag's start, moves and end go to the shell. Destroying it detaches the
// coordinator when it still points at this view. Main thread only.
class PanelItemDragHooks : public QObject {
    Q_OBJECT
public:
    // host answers the panel's shell at the time of each call (none yet: nothing is told);
    // rows are the view's row services (its label edit and swipes hold drags back).
    PanelItemDragHooks(QWidget& view, HoverMarkerStore& markers, ModelContext& context, PanelController& controller,
        const PanelServices& services, const RowServices& rows, std::function<PanelHost*()> host);
    ~PanelItemDragHooks() override;

    // Points the coordinator at the view's window and hooks and starts its
    // mouse watch (the watch is installed once).
    void attach();
    ItemDragCoordinator::Hooks makeHooks();

    // The item as a list row width pixels wide at its natural height, in the
    // palette given, on a transparent ground at the device pixel ratio.
    static QImage renderRow(const std::shared_ptr<ClipboardItem>& item, int width, const QPalette& palette,
        PanelController* controller, const RowServices& rows, qreal devicePixelRatio);

private:
    // The widget a press at the window point goes to is the view or inside it.
    bool pressReachesView(const QPointF& windowPoint) const;

    QPointer<QWidget> view_;
    HoverMarkerStore& markers_;
    ModelContext& context_;
    QPointer<PanelController> controller_;
    const RowServices rows_;
    ItemDragCoordinator& coordinator_;
    std::function<PanelHost*()> host_;
    // The item of the drag being started, for its picture.
    std::shared_ptr<ClipboardItem> fetched_;
};
