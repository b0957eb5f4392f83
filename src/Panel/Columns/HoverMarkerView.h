#pragma once

#include "Panel/State/Pointer/HoverMarker.h"

#include <QUuid>
#include <QWidget>

#include <chrono>

class HoverMarkerStore;

// The invisible widget that every list row and grid tile embeds: a child of
// the row at its origin that answers for the whole row, registered in the
// panel's marker registry, answering the registry's geometry questions from
// its place in the widget tree and its row's size. It has no area of its
// own, draws nothing and takes no input.
class HoverMarkerView final : public QWidget, public HoverMarker {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds revealDuration{150};

    // row: the row or tile the marker stands for (its parent).
    HoverMarkerView(
        HoverMarkerStore& store, int columnIndex, int itemIndex, const QUuid& itemID, bool isGrid, QWidget* row = nullptr);

    // Registers again for what the row now stands for.
    void setItem(int columnIndex, int itemIndex, const QUuid& itemID, bool isGrid);
    // Stands for no item while its row is out of use, until setItem.
    void release();

    QObject* markerWindow() const override;
    QRectF rectInWindow() const override;
    std::optional<QRectF> windowContentFrame() const override;
    bool isHiddenOrHasHiddenAncestor() const override;
    std::optional<QRectF> scrollClipRectInWindow() const override;
    QRectF windowRectToScreen(const QRectF& rect) const override;
    void scrollToVisible(bool animated) override;

protected:
    bool event(QEvent* event) override;

private:
    void followRow();
    // The size of the area the marker stands for: its row's, or its own
    // when it has no row.
    QSize covered() const;

    HoverMarkerStore& store_;
};
