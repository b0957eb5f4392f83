#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

// Where the panel opens: size from the remembered one and the column count,
// origin at the remembered top-left corner of the screen, at the pointer
// (compact form) or centred. Screen coordinates, y growing downwards; the
// remembered corner is the panel's top-left corner.
namespace PanelPlacement {

inline constexpr double columnWidth = 160;
inline constexpr QSizeF defaultSize{360, 500};
inline constexpr double singleKindMaximumWidth = 360;
inline constexpr QSizeF regularMinimumSize{360, 300};
inline constexpr QSizeF compactMinimumSize{200, 300};

struct ShowInput {
    QRectF visible; // the screen's available geometry
    std::optional<QSizeF> savedSize;
    std::optional<QPointF> savedTopLeft;
    QPointF pointer;
    QSizeF minimumSize = regularMinimumSize;
    bool lockedInTabMode = false;
    bool lockedInCompact = false;
    int columnCount = 1; // the panel's initial column count
    bool historyCollapsed = false;
};

struct Placement {
    QRectF frame;
    QSizeF minimumSize; // as the show leaves it (compact minimum, width lowered to the screen)
};

// The placement of a real show.
Placement forShow(const ShowInput& input);

// The placement of the start-up warm-up: the saved size kept between the
// minimum and the screen, the saved corner pulled inside, else centred;
// nullopt (the frame stays as it is) without a saved size.
std::optional<QRectF> forWarmUp(const QRectF& visible, const std::optional<QSizeF>& savedSize,
    const std::optional<QPointF>& savedTopLeft, QSizeF minimumSize);

// A frame of size with its top-left corner at topLeft, moved inside
// visible edge by edge: left then right (the right edge wins), bottom then
// top (the top edge wins).
QRectF pulledInside(QPointF topLeft, QSizeF size, const QRectF& visible);

} // namespace PanelPlacement
