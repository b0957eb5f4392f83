#pragma once

#include <QRectF>
#include <QSizeF>

#include <optional>

// How the panel's width follows its columns (160 each), when it locks
// itself into tabs or the compact form, and the frames of the history
// column's reveal. Screen coordinates, y growing downwards.
namespace PanelColumnGeometry {

inline constexpr double columnWidth = 160;

struct ColumnCountChange {
    bool lockInTabMode = false; // the columns do not fit the screen
    std::optional<QRectF> frame; // the new frame; nullopt: leave it
    std::optional<QSizeF> maximumSize;
};
// The panel view lays out count columns side by side: the panel grows
// about its centre to fit them, staying on the screen, and never shrinks.
ColumnCountChange forColumnCount(int count, const QRectF& frame, const QRectF& visible);

struct TabModeLock {
    QRectF frame;
    double maximumWidth;
};
// The panel shows count columns as tabs: it narrows about its centre to the
// widest tab layout; nullopt when it is not wider than that.
std::optional<TabModeLock> forTabMode(int count, const QRectF& frame);

// The panel's layout needs minimumWidth: it grows about its centre, staying
// on the screen; nullopt when it is wide enough already.
std::optional<QRectF> forMinimumWidth(double minimumWidth, const QRectF& frame, const QRectF& visible);

struct Locks {
    bool compact = false;
    bool tabMode = false;
    bool operator==(const Locks&) const = default;
};
// The locks after the user resized the panel to width.
Locks afterLiveResize(double width, int count);

struct HistoryChange {
    enum class Kind {
        LockTabMode, // the columns do not fit: lock tabs, finish at once
        AlreadyFull, // expanding a panel as wide as the screen: finish at once
        Immediate, // frame set at once (a shifted panel, or no animation)
        Unchanged, // the frame stays; finish at once
        Animated, // reveal from the start width to the target width
    };
    Kind kind = Kind::Immediate;
    QRectF frame; // the frame at the end
    std::optional<QSizeF> maximumSize;
};
// Showing (expanding) or hiding the history column, leaving count columns:
// the right edge stays where it can. scale is the backing scale factor.
HistoryChange forHistoryColumn(
    bool expanding, int count, const QRectF& frame, const QRectF& visible, double scale, bool animated);

// Quadratic ease-in-out; 1 at 1.
double easeInOut(double t);

} // namespace PanelColumnGeometry
