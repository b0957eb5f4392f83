#pragma once

#include "Platform/Core/FrameClock.h"

#include <QEasingCurve>
#include <QFont>
#include <QWidget>

#include <functional>
#include <optional>

class NumberShortcutBadges;

// The digit that tells which Ctrl+digit pastes an item, laid over a row or a
// tile. It shows only while Ctrl is held (fading in and out with the key over
// 0.12 s), a caller can hide it for one item at once with `suppressed`, and
// it never takes a click: pointer events reach the view beneath. Where it
// sits is the caller's choice, given as a placement of the badge's own rect
// inside its parent; the widget keeps itself there as the parent resizes,
// and takes no area while it shows nothing.
// A view that loses its number keeps its badge blank (no room, nothing
// painted, still shown) for the next number: showing a widget asks the X
// server where the pointer is, which a search key must not pay per row.
class ItemNumberBadge : public QWidget {
    Q_OBJECT
public:
    enum class Style { chip, cell };
    // From the parent's size and the badge's own (its minimum for a cell),
    // the rect the badge's background takes in the parent.
    using Placement = std::function<QRectF(const QSizeF& parent, const QSizeF& badge)>;

    static constexpr FrameClock::Seconds fadeDuration{0.12};
    // Room around the background for the 1-pixel halo.
    static constexpr int haloMargin = 1;

    // Follows Ctrl as badges reports it, fading on frames' ticks.
    ItemNumberBadge(NumberShortcutBadges& badges, FrameClock& frames, std::optional<int> number, Style style,
        Placement placement, QWidget* parent);
    ~ItemNumberBadge() override;

    // A chip inset from the parent's trailing edge by `trailing` and from
    // its top by `top`, or centred vertically without one.
    static Placement trailingChip(qreal trailing, std::optional<qreal> top);
    // That chip's rect, for a placement whose inset changes with its view.
    static QRectF trailingChipRect(const QSizeF& parent, const QSizeF& badge, qreal trailing, std::optional<qreal> top);
    // Fills the whole parent.
    static Placement filling();

    // None while the badge is blank.
    std::optional<int> number() const { return number_; }
    void setNumber(std::optional<int> number);
    bool isSuppressed() const { return suppressed_; }
    void setSuppressed(bool suppressed);
    Style style() const { return style_; }

    // The Ctrl fade, from 0 (up) to 1 (held).
    qreal keyOpacity() const { return keyOpacity_; }
    // What is painted: 0 while suppressed, else the Ctrl fade.
    qreal displayedOpacity() const { return suppressed_ ? 0 : keyOpacity_; }
    // The background's rect in the parent.
    QRectF badgeRect() const;
    // The background's own size: at least 15 × 14 for a chip; none while blank.
    QSizeF badgeSize() const;
    static QFont digitFont(Style style);
    // Places the badge again, after something its placement reads changed.
    void updatePlacement();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void commandHeldChanged(bool held);
    void stepFade(const FrameClock::Frame& frame);
    void stopFade();
    void paintBadge(QPainter& painter, const QRectF& rect) const;

    std::optional<int> number_;
    Style style_;
    Placement placement_;
    // The size for the number in the digit font, until either changes.
    mutable std::optional<QSizeF> size_;
    bool suppressed_ = false;
    qreal keyOpacity_ = 0;
    qreal fadeFrom_ = 0;
    qreal fadeTo_ = 0;
    FrameClock::Seconds fadeStart_{};
    FrameClock& clock_;
    FrameClock::Token fadeToken_ = 0;
    QEasingCurve easing_;
};
