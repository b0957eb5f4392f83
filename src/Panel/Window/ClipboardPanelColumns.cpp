// The panel's width as its columns change, the layout locks it sets on its
// own, and the animated reveal of the history column.
#include "Panel/Window/ClipboardPanel.h"

#include "Panel/Window/HistoryColumnAnimation.h"
#include "Platform/Desktop/PowerSourceMonitor.h"
#include "Panel/State/PanelController.h"

#include <cmath>

namespace {
// liveResizeWillStart lowers the minimum to 200 wide and liveResizeDidEnd leaves it there, so the
// width changes below set this floor again.
constexpr QSize minimumPanelSize(360, 300);
}

void ClipboardPanel::updateColumnCount(int count)
{
    if (count == currentColumnCount_)
        return;
    currentColumnCount_ = count;
    // The count is already stored here, because liveResizeDidEnd works out the locks from it. The
    // frame stays put: during a live resize the user sets the width, a lock holds it, and a
    // history toggle sizes the window through animateColumnCountChange.
    if (inLiveResize_ || isLockedInTabMode() || isLockedInCompact() || controller_->isHistoryToggling()
        || PanelLinks::ask(links_.isHistoryToggling))
        return;
    setMinimumSize(minimumPanelSize);
    const auto change = PanelColumnGeometry::forColumnCount(count, QRectF(geometry()), visibleFrame());
    if (change.lockInTabMode) {
        setLocks(true, isLockedInCompact());
        return;
    }
    // The limit goes first: Qt clamps a new geometry to the maximum, and liveResizeDidEnd pins
    // that to the current size, so a wider frame would be cut.
    if (change.maximumSize)
        setMaximumSize(change.maximumSize->toSize());
    if (change.frame)
        setFrame(*change.frame);
}

bool ClipboardPanel::lockInTabMode(int count)
{
    // The count is kept also when the panel is narrow enough already: the
    // locks at the end of the next live resize are worked out from it, and a
    // stale, smaller count would lay the columns out too narrow.
    currentColumnCount_ = count;
    const auto lock = PanelColumnGeometry::forTabMode(count, QRectF(geometry()));
    if (!lock)
        return false;
    setLocks(true, isLockedInCompact());
    setMinimumSize(minimumPanelSize);
    // Only the width is capped; the height limit stays as it was.
    setMaximumSize(static_cast<int>(lock->maximumWidth), maximumHeight());
    setFrame(lock->frame);
    return true;
}

void ClipboardPanel::applyMinimumWidth(double width)
{
    // Qt widens a narrower window at once here, so the geometry read next already includes that
    // growth. Fractions are dropped: 420.7 gives 420.
    setMinimumSize(static_cast<int>(width), minimumPanelSize.height());
    if (const auto frame = PanelColumnGeometry::forMinimumWidth(width, QRectF(geometry()), visibleFrame()))
        setFrame(*frame);
}

bool ClipboardPanel::isAnimatingHistory() const
{
    return history_->isRunning();
}

bool ClipboardPanel::isChangingColumns() const
{
    return history_->isRunning() || controller_->isHistoryToggling() || PanelLinks::ask(links_.isHistoryToggling);
}

void ClipboardPanel::animateColumnCountChange(bool expanding, int count, std::chrono::duration<double> duration,
    std::function<void(double, double)> progress, std::function<void()> landing, std::function<void()> completion)
{
    // Captures by reference, so it may run only before the callbacks are moved into the
    // animation's steps.
    const auto finishAtOnce = [&] {
        if (!expanding && landing)
            landing();
        if (progress)
            progress(1, 1);
        if (completion)
            completion();
    };
    // A change asked for during a running one leaves count, limits and frame alone and only
    // answers its caller.
    if (history_->isRunning()) {
        finishAtOnce();
        return;
    }
    currentColumnCount_ = count;
    if (inLiveResize_ || isLockedInTabMode() || isLockedInCompact()) {
        finishAtOnce();
        return;
    }
    const bool animated = !services_.power->isOnBattery() && duration > duration.zero();
    // Read before the minimum is set, which could already widen the window.
    const QRectF start(geometry());
    const auto change =
        PanelColumnGeometry::forHistoryColumn(expanding, count, start, visibleFrame(), devicePixelRatioF(), animated);
    using Kind = PanelColumnGeometry::HistoryChange::Kind;
    setMinimumSize(minimumPanelSize);
    if (change.maximumSize)
        setMaximumSize(change.maximumSize->toSize());
    const QSize endMaximum = change.frame.size().toSize();
    QPointer<ClipboardPanel> self(this);
    // The completion may destroy the panel, hence the guarded pointer. A live resize begun by then
    // has set its own maximum, which must stay.
    const auto endStep = [self, endMaximum, completion] {
        if (completion)
            completion();
        if (self && !self->inLiveResize_)
            self->setMaximumSize(endMaximum);
    };
    switch (change.kind) {
    case Kind::LockTabMode:
        setLocks(true, isLockedInCompact());
        finishAtOnce();
        return;
    case Kind::AlreadyFull:
        if (progress)
            progress(1, 1);
        if (completion)
            completion();
        return;
    case Kind::Unchanged:
    case Kind::Immediate:
        if (!expanding && landing)
            landing();
        setFrame(change.frame);
        if (progress)
            progress(1, 1);
        endStep();
        return;
    case Kind::Animated:
        break;
    }
    // Expanding takes the full width before revealing_ is set, so the content is laid out at its
    // final size and the clip then uncovers it. Hiding stays wide until narrowToTarget.
    if (expanding)
        setFrame(change.frame);
    HistoryColumnAnimation::Steps steps;
    steps.progress = std::move(progress);
    steps.landing = expanding ? nullptr : std::move(landing);
    steps.completion = endStep;
    // Only the clip moves: the content keeps its size and its place in
    // the window, and shows its rightmost part.
    revealing_ = true;
    steps.applyRevealWidth = [self](double visibleWidth) {
        if (!self)
            return;
        // At width 1000 with 700.4 visible, the offset rounds to 300: the clip starts there, 700
        // wide, and the content sits at -300 inside it, so at 0 in the window.
        const int offset = static_cast<int>(std::lround(self->width() - visibleWidth));
        self->clip_->setGeometry(offset, 0, self->width() - offset, self->height());
        if (self->content_)
            self->content_->setGeometry(-offset, 0, self->width(), self->height());
    };
    steps.narrowToTarget = [self, target = change.frame] {
        if (self)
            self->setFrame(target);
    };
    steps.endReveal = [self] {
        if (!self)
            return;
        // Cleared first, since layOutContent does nothing while it is set.
        self->revealing_ = false;
        self->layOutContent();
    };
    history_->start(expanding, start.width(), change.frame.width(), duration, std::move(steps));
}

// panelDidChangeScreen calls this before reading the geometry, so it does not fit a frame that is
// still changing.
void ClipboardPanel::completeHistoryAnimation()
{
    history_->complete();
}
