/*
 * Fills the items' search text caches a few at a time between turns of the event loop, each queued
 * step resuming where the last one stopped.
 */
#include "Panel/State/Search/SearchTextPrewarm.h"

#include "Model/ClipboardItem.h"

#include <QTimer>

SearchTextPrewarm::SearchTextPrewarm(QObject* parent)
    : QObject(parent)
{
}

void SearchTextPrewarm::start(ClipboardItemList items)
{
    cancel();
    items_ = std::move(items);
    next_ = 0;
    running_ = true;
    const quint64 generation = generation_;
    QTimer::singleShot(0, this, [this, generation] {
        if (generation == generation_)
            step();
    });
}

void SearchTextPrewarm::cancel()
{
    // A step that is already queued holds the older number and does nothing when its timer fires.
    ++generation_;
    running_ = false;
    items_.clear();
}

void SearchTextPrewarm::step()
{
    while (next_ < items_.size()) {
        ClipboardItem& item = *items_[next_];
        if (!item.hasCachedSearchableText())
            item.searchableText();
        const std::size_t done = next_++;
        // With 12 items the walk yields after 1, 6 and 11; it never yields after the last item,
        // where finished follows.
        if (done % 5 == 0 && next_ < items_.size()) {
            emit yielded(static_cast<int>(next_));
            const quint64 generation = generation_;
            QTimer::singleShot(0, this, [this, generation] {
                if (generation == generation_)
                    step();
            });
            return;
        }
    }
    running_ = false;
    items_.clear();
    emit finished();
}
