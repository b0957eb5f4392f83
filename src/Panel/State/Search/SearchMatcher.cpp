/*
 * Answers searches over one item list and remembers recent results, so that typing on tests only
 * what matched before. takeOver first brings the stored items, texts, flags and change counts in
 * line with the list given, and filter then answers on the calling thread, from memory if it can.
 * For larger amounts of text, prepare runs the match on a worker thread, stores the result and
 * calls ready, after which filter finds it remembered. The worker has its own copies and never
 * touches the stored state.
 */
#include "Panel/State/Search/SearchMatcher.h"

#include "Model/ClipboardItem.h"
#include "Panel/State/Search/SearchFilter.h"

#include <QFutureWatcher>
#include <QHash>
#include <QtConcurrent>

#include <optional>

namespace {

// The same text object, not only equal text: a copy of the item's cache
// keeps its buffer alive and unchanged, so the same buffer means the same text.
bool sameText(const QString& a, const QString& b)
{
    // Empty texts may sit in different buffers, so for them the size alone decides.
    return a.size() == b.size() && (a.isEmpty() || a.constData() == b.constData());
}

// The positions among candidates whose text holds every token; nothing once
// cancelled. Reads only its arguments, so it runs on any thread.
std::optional<std::vector<int>> matchPositions(const QStringList& texts, const std::vector<int>& candidates,
    const QStringList& tokens, const std::atomic<bool>* cancelled)
{
    std::vector<int> matches;
    for (const int position : candidates) {
        // Checked before each text, so a cancelled match stops after at most one more test.
        // Relaxed order is enough because no other data is handed over through the flag.
        if (cancelled && cancelled->load(std::memory_order_relaxed))
            return std::nullopt;
        if (SearchFilter::containsAllTokens(texts.at(position), tokens))
            matches.push_back(position);
    }
    return matches;
}

} // namespace

SearchMatcher::SearchMatcher(QObject* parent)
    : QObject(parent)
{
}

ClipboardItemList SearchMatcher::filter(const ClipboardItemList& items, const QString& searchText)
{
    const QStringList tokens = SearchFilter::searchTokens(searchText);
    if (tokens.isEmpty()) {
        // Nothing is kept while there is no search: the items and their
        // texts may leave the history meanwhile.
        takeOver({});
        return items;
    }
    // Must come before any lookup: remembered positions are indexes into the list stored here.
    takeOver(items);
    if (const Search* search = remembered(tokens))
        return itemsAt(search->matches);
    // Without a cancel flag the match cannot be cut short, so the optional holds a value and may
    // be dereferenced.
    std::vector<int> matches = *matchPositions(texts_, candidates(tokens), tokens, nullptr);
    // The items are picked before the positions are moved into memory.
    ClipboardItemList result = itemsAt(matches);
    remember(tokens, std::move(matches));
    return result;
}

void SearchMatcher::prepare(
    const ClipboardItemList& items, const QString& searchText, Cancellation cancelled, std::function<void()> ready)
{
    const QStringList tokens = SearchFilter::searchTokens(searchText);
    if (tokens.isEmpty()) {
        ready();
        return;
    }
    takeOver(items);
    // A remembered search leaves nothing to test, so its count stays at zero and ready runs at
    // once.
    std::vector<int> positions = remembered(tokens) ? std::vector<int>() : candidates(tokens);
    qsizetype characters = 0;
    for (const int position : positions)
        characters += texts_.at(position).size();
    // Nothing is matched or stored in this case; filter does the work when it is called.
    if (characters <= inlineCharacters) {
        ready();
        return;
    }
    // Positions from the worker fit only the list they were started on; this number later shows
    // whether that list is still the stored one.
    const quint64 generation = generation_;
    // A watcher reports even a match that ends at once through the event
    // loop, so ready never runs inside prepare() on this path.
    auto* watcher = new QFutureWatcher<std::optional<std::vector<int>>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this,
        [this, watcher, generation, tokens, cancelled, ready = std::move(ready)] {
            // Deletion is deferred because the watcher is still delivering its own signal and its
            // result is read next.
            watcher->deleteLater();
            std::optional<std::vector<int>> matches = watcher->result();
            // No result means the match was cut short; the second test catches a cancel that came
            // after it ended. ready is not called in either case.
            if (!matches || cancelled->load())
                return;
            // A list taken over meanwhile is matched by filter() itself.
            if (generation == generation_ && !remembered(tokens))
                remember(tokens, std::move(*matches));
            ready();
        });
    // Set after the connection is made, so the finished signal cannot be missed. The lambda
    // carries the texts, positions and flag itself, so another list may be taken over while it
    // runs.
    watcher->setFuture(QtConcurrent::run([texts = texts_, positions = std::move(positions), tokens, cancelled] {
        return matchPositions(texts, positions, tokens, cancelled.get());
    }));
}

void SearchMatcher::takeOver(const ClipboardItemList& items)
{
    // Items are compared position by position, so the same items in another order count as a new
    // list.
    bool same = items.size() == items_.size();
    for (std::size_t i = 0; same && i < items.size(); ++i)
        same = items[i] == items_[i] && unchangedAt(i, *items[i]);
    if (same)
        return;
    QStringList texts;
    texts.reserve(qsizetype(items.size()));
    std::vector<bool> searchable;
    std::vector<quint64> changes;
    for (const std::shared_ptr<ClipboardItem>& item : items) {
        texts.push_back(item->searchableText());
        searchable.push_back(!item->pinnedReference());
        changes.push_back(item->changeCount());
    }
    // Has to run before the members below are replaced, since it translates positions from the old
    // list.
    searches_ = carriedOver(items, texts, searchable);
    items_ = items;
    texts_ = std::move(texts);
    searchable_ = std::move(searchable);
    changes_ = std::move(changes);
    // Marks positions still being matched by a worker as belonging to an earlier list.
    ++generation_;
}

bool SearchMatcher::unchangedAt(std::size_t position, ClipboardItem& item)
{
    if (!sameText(item.searchableText(), texts_.at(qsizetype(position))))
        return false;
    if (changes_[position] == item.changeCount())
        return true;
    if (searchable_[position] != !item.pinnedReference())
        return false;
    // Something changed that a search does not depend on. Noting the new count lets the next
    // comparison stop at the check above.
    changes_[position] = item.changeCount();
    return true;
}

std::deque<SearchMatcher::Search> SearchMatcher::carriedOver(
    const ClipboardItemList& items, const QStringList& texts, const std::vector<bool>& searchable) const
{
    if (searches_.empty())
        return {};
    // The old list still owns its items, so an equal address means the same item and not a new one
    // at a reused address.
    QHash<const ClipboardItem*, int> oldPositions;
    for (std::size_t i = 0; i < items_.size(); ++i)
        oldPositions.insert(items_[i].get(), int(i));
    // Where each item was, when its text and flag are still the same.
    std::vector<int> oldPosition(items.size(), -1);
    qsizetype untested = 0;
    for (std::size_t j = 0; j < items.size(); ++j) {
        const auto old = oldPositions.constFind(items[j].get());
        if (old != oldPositions.cend() && sameText(texts.at(qsizetype(j)), texts_.at(*old))
            && searchable[j] == searchable_[std::size_t(*old)])
            oldPosition[j] = *old;
        else if (searchable[j])
            untested += texts.at(qsizetype(j)).size();
    }
    // Past the limit the remembered searches are dropped. Results stay right, but the next search
    // has to test every searchable item.
    if (untested > inlineCharacters)
        return {};
    std::deque<Search> result;
    for (const Search& search : searches_) {
        std::vector<bool> matched(items_.size(), false);
        for (const int position : search.matches)
            matched[std::size_t(position)] = true;
        Search moved{search.tokens, {}};
        for (std::size_t j = 0; j < items.size(); ++j) {
            // Say the old list was A, B with B matched, and the new one is N, A, B: B carries over
            // as position 2, A stays out, and only N is tested. Going upward keeps the matches in
            // list order.
            const bool matches = oldPosition[j] >= 0
                ? matched[std::size_t(oldPosition[j])]
                : searchable[j] && SearchFilter::containsAllTokens(texts.at(qsizetype(j)), search.tokens);
            if (matches)
                moved.matches.push_back(int(j));
        }
        result.push_back(std::move(moved));
    }
    return result;
}

const SearchMatcher::Search* SearchMatcher::remembered(const QStringList& tokens) const
{
    for (const Search& search : searches_)
        if (search.tokens == tokens)
            return &search;
    return nullptr;
}

std::vector<int> SearchMatcher::candidates(const QStringList& tokens) const
{
    const Search* narrowest = nullptr;
    for (const Search& search : searches_) {
        if (SearchFilter::narrows(tokens, search.tokens)
            && (!narrowest || search.matches.size() < narrowest->matches.size()))
            narrowest = &search;
    }
    // Any search that the tokens narrow contains all their matches, so the smallest is enough:
    // with 40 matches for "re" and 12 for "red", "red b" tests 12.
    if (narrowest)
        return narrowest->matches;
    std::vector<int> all;
    // Items standing for a pinned one are left out here, so the match itself need not test the
    // flag.
    for (std::size_t i = 0; i < searchable_.size(); ++i)
        if (searchable_[i])
            all.push_back(int(i));
    return all;
}

void SearchMatcher::remember(QStringList tokens, std::vector<int> matches)
{
    // The oldest stored search goes first; looking one up does not renew its place. Pointers from
    // remembered must not be kept across this call.
    if (searches_.size() >= rememberedSearches)
        searches_.pop_front();
    searches_.push_back({std::move(tokens), std::move(matches)});
}

ClipboardItemList SearchMatcher::itemsAt(const std::vector<int>& positions) const
{
    ClipboardItemList result;
    result.reserve(positions.size());
    // The index is unchecked, so the positions must belong to the list now stored.
    for (const int position : positions)
        result.push_back(items_[std::size_t(position)]);
    return result;
}
