#pragma once

#include "Model/AppSettings.h"
#include "Panel/State/Items/ClipboardItemList.h"
#include "Platform/Core/Clock.h"
#include "Platform/Core/FrameClock.h"

#include <QDateTime>
#include <QSizeF>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

class ColumnPinnedHeightRegistry;
class ColumnPinnedHeights;
class PinnedHeightCache;

// How far a column's pinned section is open and how it gets there: the
// height recorded for this column view or remembered for these pins and
// width, the 0.3 s ease-out between collapsed and expanded, the glide after
// a pinned item was deleted, and the expansion asked for by scrolling.
// Times of the animation are on the continuous clock.
class PinnedSectionState {
public:
    // What the column tells the section before each use.
    struct Inputs {
        QString title;
        AppSettings::ColumnViewMode viewMode = AppSettings::ColumnViewMode::list;
        qreal columnWidth = 0;
        ClipboardItemList pinned;
        bool pinnedExpanded = false;
        bool isSearching = false;
        std::optional<QDateTime> lastPinnedDeletionAt;
        std::function<void(bool)> setPinnedExpanded;
    };

    static constexpr FrameClock::Seconds deletionGlideDuration{0.25};
    static constexpr std::chrono::milliseconds deletionWindow{350};
    static constexpr std::chrono::milliseconds scrollExpansionLatch{350};

    // The panel's records: each column title's recorded heights, and what
    // its columns measured, which seeds a section this view has not
    // measured yet.
    struct Records {
        ColumnPinnedHeightRegistry& columns;
        PinnedHeightCache& seeds;
    };

    PinnedSectionState(Clock& clock, Records records);
    ~PinnedSectionState();

    void setInputs(Inputs inputs) { inputs_ = std::move(inputs); }
    const Inputs& inputs() const { return inputs_; }
    // The continuous clock; the frame clock's in the program.
    void setTimeSource(std::function<FrameClock::Seconds()> now) { now_ = std::move(now); }
    void setOnBattery(std::function<bool()> onBattery) { onBattery_ = std::move(onBattery); }
    // Called when the section must be redrawn on the next frames.
    void setOnAnimationStarted(std::function<void()> action) { onAnimationStarted_ = std::move(action); }
    void setOnScrollExpansionEnded(std::function<void()> action) { onScrollExpansionEnded_ = std::move(action); }

    const QUuid& owner() const { return owner_; }
    bool isAnimating() const { return animationStart_.has_value() || glideStart_.has_value(); }
    bool isExpandingFromScroll() const { return expandingFromScroll_; }

    qreal cachedPinnedHeight() const;
    qreal seedHeight() const;
    // The full height: recorded for this view in this mode, else the seed.
    qreal fullHeight() const;
    // The height to show now; ends an animation whose time is up.
    qreal displayedHeight();
    // The content of the open section measured this size.
    void measured(QSizeF size);

    void toggle();
    void expandFromScroll();

private:
    Clock& clock_;
    Records records_;
    bool isGrid() const { return inputs_.viewMode == AppSettings::ColumnViewMode::grid; }
    bool onBattery() const { return onBattery_ && onBattery_(); }
    FrameClock::Seconds now() const;
    ColumnPinnedHeights& heights() const;
    bool isDeletionAnimationDue() const;
    void begin(qreal from, qreal to);
    void endScrollExpansion();

    Inputs inputs_;
    QUuid owner_;
    std::function<FrameClock::Seconds()> now_;
    std::function<bool()> onBattery_;
    std::function<void()> onAnimationStarted_;
    std::function<void()> onScrollExpansionEnded_;
    std::optional<FrameClock::Seconds> animationStart_;
    qreal animationFrom_ = 0;
    qreal animationTo_ = 0;
    std::optional<FrameClock::Seconds> glideStart_;
    qreal glideFrom_ = 0;
    bool expandingFromScroll_ = false;
    Clock::TimerId latchTimer_ = 0;
};
