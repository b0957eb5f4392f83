/*
 * Decides how high the pinned section is at any moment. toggle and expandFromScroll flip the
 * expanded flag and start an animation through begin, and the column then reads displayedHeight on
 * each frame, which also clears an animation once its time is up. Heights come from measured,
 * which records them for this view and stores them as seeds for views that have no measurement
 * yet. setInputs has to run first, because the title, view mode, pins and width select which
 * record is used.
 */
#include "Panel/Columns/PinnedSectionState.h"

#include "Panel/State/Layout/PinnedHeightCache.h"
#include "Panel/Columns/PinnedSectionMotion.h"
#include "Panel/State/Layout/ColumnPinnedHeights.h"
#include "Platform/Core/Transition.h"

#include <QEasingCurve>

PinnedSectionState::PinnedSectionState(Clock& clock, Records records)
    : clock_(clock)
    , records_(records)
    , owner_(QUuid::createUuid())
{
}

PinnedSectionState::~PinnedSectionState()
{
    // The timer's callback captures this, so it must not fire after the object is gone.
    if (latchTimer_)
        clock_.cancel(latchTimer_);
}

FrameClock::Seconds PinnedSectionState::now() const
{
    if (now_)
        return now_();
    return clock_.uptime();
}

ColumnPinnedHeights& PinnedSectionState::heights() const
{
    return *records_.columns.forColumn(inputs_.title);
}

qreal PinnedSectionState::seedHeight() const
{
    const PinnedHeightCache::Key key{inputs_.title, inputs_.viewMode, PinnedSectionMotion::pinSignature(inputs_.pinned),
        PinnedSectionMotion::roundedWidth(inputs_.columnWidth)};
    return records_.seeds.lookup(key).value_or(0);
}

qreal PinnedSectionState::cachedPinnedHeight() const
{
    if (const std::optional<double> recorded = heights().height(isGrid(), owner_))
        return *recorded;
    return seedHeight();
}

qreal PinnedSectionState::fullHeight() const
{
    return cachedPinnedHeight();
}

bool PinnedSectionState::isDeletionAnimationDue() const
{
    // A running expand or collapse takes precedence, so no glide starts on top of it.
    if (animationStart_ || !inputs_.lastPinnedDeletionAt)
        return false;
    const std::chrono::milliseconds ago(inputs_.lastPinnedDeletionAt->msecsTo(clock_.now()));
    return ago < deletionWindow;
}

void PinnedSectionState::measured(QSizeF size)
{
    if (size.height() <= 0)
        return;
    ColumnPinnedHeights& recorded = heights();
    // A repeated measurement of the same height ends here, before any seed is stored or glide
    // started.
    if (recorded.height(isGrid(), owner_) == size.height())
        return;
    const PinnedHeightCache::Key key{inputs_.title, inputs_.viewMode, PinnedSectionMotion::pinSignature(inputs_.pinned),
        PinnedSectionMotion::roundedWidth(size.width())};
    records_.seeds.store(key, size.height());
    // After a pinned item was deleted the section glides to its new height,
    // once per deletion.
    if (isDeletionAnimationDue() && recorded.lastAnimatedDeletion() != inputs_.lastPinnedDeletionAt) {
        // The deletion is marked as handled even when no glide follows, on battery or while
        // collapsed, so a later measurement does not animate it belatedly.
        recorded.setLastAnimatedDeletion(inputs_.lastPinnedDeletionAt);
        if (!onBattery() && inputs_.pinnedExpanded) {
            // The old height has to be read before record replaces it below. When a deletion
            // shrinks the section from 200 to 160, the glide starts at 200 and heads for the newly
            // recorded 160.
            glideFrom_ = fullHeight();
            glideStart_ = now();
            if (onAnimationStarted_)
                onAnimationStarted_();
        }
    }
    recorded.record(size.height(), isGrid(), owner_);
}

void PinnedSectionState::begin(qreal from, qreal to)
{
    // Without an animation displayedHeight follows the expanded flag directly, so on battery the
    // section changes in one step.
    if (!(from > 0 || to > 0) || onBattery())
        return;
    animationFrom_ = from;
    animationTo_ = to;
    animationStart_ = now();
    glideStart_.reset();
    if (onAnimationStarted_)
        onAnimationStarted_();
}

qreal PinnedSectionState::displayedHeight()
{
    const FrameClock::Seconds t = now();
    if (animationStart_) {
        const FrameClock::Seconds elapsed = t - *animationStart_;
        if (elapsed < PinnedSectionMotion::animationDuration)
            return PinnedSectionMotion::interpolate(animationFrom_, animationTo_, elapsed);
        animationStart_.reset();
        // The content may have been measured anew during the expansion, so an open section ends on
        // the current full height and not on the one aimed for at the start.
        return animationTo_ > 0 && inputs_.pinnedExpanded ? fullHeight() : animationTo_;
    }
    if (!inputs_.pinnedExpanded)
        return 0;
    const qreal full = fullHeight();
    if (glideStart_) {
        const double progress = (t - *glideStart_) / deletionGlideDuration;
        if (progress < 1) {
            static const QEasingCurve easeInOut = Transition::easeInOut();
            return glideFrom_ + (full - glideFrom_) * easeInOut.valueForProgress(progress);
        }
        glideStart_.reset();
    }
    return full;
}

void PinnedSectionState::toggle()
{
    if (inputs_.isSearching)
        return;
    const bool was = inputs_.pinnedExpanded;
    const qreal height = cachedPinnedHeight();
    // The local copy changes at once so that displayedHeight sees the new state before the column
    // hands over its inputs again.
    inputs_.pinnedExpanded = !was;
    if (inputs_.setPinnedExpanded)
        inputs_.setPinnedExpanded(!was);
    if (was)
        begin(height, 0);
    else
        begin(0, height);
}

void PinnedSectionState::expandFromScroll()
{
    if (inputs_.pinnedExpanded || expandingFromScroll_)
        return;
    expandingFromScroll_ = true;
    inputs_.pinnedExpanded = true;
    if (inputs_.setPinnedExpanded)
        inputs_.setPinnedExpanded(true);
    begin(0, cachedPinnedHeight());
    // The latch of 350 ms outlasts the 300 ms animation. Until it ends, further scroll requests
    // are ignored, even if the section has been closed meanwhile.
    latchTimer_ = clock_.scheduleOnce(scrollExpansionLatch, [this] {
        latchTimer_ = 0;
        endScrollExpansion();
    });
}

void PinnedSectionState::endScrollExpansion()
{
    expandingFromScroll_ = false;
    if (onScrollExpansionEnded_)
        onScrollExpansionEnded_();
}
