#include "Onboarding/PasteAccessWatch.h"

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
    schedule(600, &PasteAccessWatch::firstStep);
}

void PasteAccessWatch::cancel()
{
    ++*generation_;
}

void PasteAccessWatch::schedule(int ms, void (PasteAccessWatch::*step)())
{
    std::weak_ptr<int> generation = generation_;
    const int current = *generation_;
    deps_.after(ms, [this, generation, current, step] {
        const auto alive = generation.lock();
        if (alive && *alive == current)
            (this->*step)();
    });
}

void PasteAccessWatch::firstStep()
{
    if (!deps_.hasRequested())
        deps_.request();
    schedule(1000, &PasteAccessWatch::check);
}

void PasteAccessWatch::check()
{
    if (!deps_.isTrusted()) {
        schedule(1000, &PasteAccessWatch::check);
        return;
    }
    canPaste_ = true;
    emit granted();
}
