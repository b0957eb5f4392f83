/*
 * Polls for the paste permission through a chain of delayed steps, each scheduling the next. A
 * step carries the generation number it was scheduled under, and raising that number silences it.
 */
#include "Onboarding/PasteAccessWatch.h"

using namespace std::chrono_literals;

PasteAccessWatch::PasteAccessWatch(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , deps_(std::move(dependencies))
    , canPaste_(deps_.isTrusted())
{
}

PasteAccessWatch::~PasteAccessWatch()
{
    cancel();
}

void PasteAccessWatch::start()
{
    cancel();
    if (canPaste_)
        return;
    schedule(600ms, &PasteAccessWatch::firstStep);
}

void PasteAccessWatch::cancel()
{
    ++*generation_;
}

void PasteAccessWatch::schedule(std::chrono::milliseconds delay, void (PasteAccessWatch::*step)())
{
    // Weak, because the delayed work can outlive the watch; lock() then fails before any member is
    // touched.
    std::weak_ptr<int> generation = generation_;
    const int current = *generation_;
    deps_.after(delay, [this, generation, current, step] {
        const auto alive = generation.lock();
        if (alive && *alive == current)
            (this->*step)();
    });
}

void PasteAccessWatch::firstStep()
{
    if (!deps_.hasRequested())
        deps_.request();
    schedule(1s, &PasteAccessWatch::check);
}

void PasteAccessWatch::check()
{
    if (!deps_.isTrusted()) {
        schedule(1s, &PasteAccessWatch::check);
        return;
    }
    // Set before the signal, so a slot reading canPaste() sees true.
    canPaste_ = true;
    emit granted();
}
