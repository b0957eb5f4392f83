#pragma once

#include "Panel/State/Items/ClipboardItemList.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

// The panel's search over its item list, kept from one keystroke to the next
// (SearchFilter's rule: every token a substring of the item's search text,
// entries standing for a pinned item never match, the list's order kept).
// It holds the items' search texts as the items cached them, taken over
// once per list, and the results of the last few searches: a search seen
// before is answered from memory, and one that narrows an earlier search
// (SearchFilter::narrows) tests only that search's matches; a new list keeps
// the verdicts of the items it shares with the old one. When the texts
// to test are large, prepare() matches them on a worker thread. Main thread
// only, apart from that worker, which sees copies of the texts alone.
class SearchMatcher : public QObject {
    Q_OBJECT
public:
    // The searches remembered for the current list.
    static constexpr std::size_t rememberedSearches = 16;
    // Up to this many characters to test are matched on the calling thread.
    static constexpr qsizetype inlineCharacters = 100000;

    using Cancellation = std::shared_ptr<const std::atomic<bool>>;

    explicit SearchMatcher(QObject* parent = nullptr);

    // The items whose search text holds every word of searchText, in order;
    // the items unchanged when it has no word (and then nothing is kept).
    ClipboardItemList filter(const ClipboardItemList& items, const QString& searchText);
    // Gets filter() of these items and text ready to answer at once: calls
    // ready at once when it already can or the texts to test are small;
    // otherwise matches on a worker and calls ready on this thread after
    // storing the result. Once cancelled is set the worker stops, nothing is
    // stored and ready is not called.
    void prepare(
        const ClipboardItemList& items, const QString& searchText, Cancellation cancelled, std::function<void()> ready);

private:
    struct Search {
        QStringList tokens;
        std::vector<int> matches;
    };

    // Takes the items' search texts over when the list or a text changed
    // since the last call, and the remembered searches with them.
    void takeOver(const ClipboardItemList& items);
    // Whether the item at this position has the search text and flag taken
    // over; its flag is read again only after a set of one of its values.
    bool unchangedAt(std::size_t position, ClipboardItem& item);
    // The remembered searches over a new list: an item of the old list with
    // the same text and flag keeps its verdict, the others are tested here;
    // none when those others hold more text than is matched inline.
    std::deque<Search> carriedOver(
        const ClipboardItemList& items, const QStringList& texts, const std::vector<bool>& searchable) const;
    const Search* remembered(const QStringList& tokens) const;
    // The positions worth testing: the matches of the narrowest remembered
    // search that tokens narrow, or every searchable item.
    std::vector<int> candidates(const QStringList& tokens) const;
    void remember(QStringList tokens, std::vector<int> matches);
    ClipboardItemList itemsAt(const std::vector<int>& positions) const;

    ClipboardItemList items_;
    QStringList texts_;
    std::vector<bool> searchable_;
    // Each item's change count when its flag was last read.
    std::vector<quint64> changes_;
    // Counts takeovers, so a worker's result for an older list is dropped.
    quint64 generation_ = 0;
    std::deque<Search> searches_;
};
