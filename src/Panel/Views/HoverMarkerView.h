#pragma once

#include "Panel/State/HoverMarker.h"

#include <QUuid>
#include <QWidget>

class HoverMarkerStore;

// The invisible widget that every list row and grid tile embeds, sized to
// the item's area: it registers itself in the panel's marker registry and
// answers the registry's geometry questions from its own place in the
// widget tree. It draws nothing and takes no input.
class HoverMarkerView final : public QWidget, public HoverMarker {
    Q_OBJECT

public:
    static constexpr int revealDurationMs = 150;

    HoverMarkerView(HoverMarkerStore& store, int columnIndex, int itemIndex, const QUuid& itemID, bool isGrid,
        QWidget* parent = nullptr);

    // Registers again for what the row now stands for.
    void setItem(int columnIndex, int itemIndex, const QUuid& itemID, bool isGrid);

    QObject* markerWindow() const override;
    QRectF rectInWindow() const override;
    std::optional<QRectF> windowContentFrame() const override;
    bool isHiddenOrHasHiddenAncestor() const override;
    std::optional<QRectF> scrollClipRectInWindow() const override;
    QRectF windowRectToScreen(const QRectF& rect) const override;
    void scrollToVisible(bool animated) override;

private:
    HoverMarkerStore& store_;
};
