// The panel's columns over a full history (200 items and 300 pins, texts up
// to 100 KB, 20 images, some files): ordering and bucketing the history, and
// one search keystroke (filter and recompute) with warm search texts; and a
// word typed and deleted over 200 texts of 100,000 characters, filtered anew
// on each key (argument 0) or by the panel's matcher (1), which remembers
// and narrows earlier searches and matches large texts on a worker thread:
// the GUI thread's CPU per key is the cpu_per_key counter.
#include "Model/ClipboardItem.h"
#include "Model/FileAvailabilityService.h"
#include "Panel/State/Items/ColumnBucketing.h"
#include "Panel/State/Items/DisplayItemOrder.h"
#include "Panel/State/Search/SearchMatcher.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Store/ObjectStore.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <benchmark/benchmark.h>

namespace {

constexpr int unpinnedCount = 200;
constexpr int pinnedCount = 300;
constexpr int imageCount = 20;

QString longText(int i, int length)
{
    QString text = QStringLiteral("entry %1 report of the quarterly figures ").arg(i);
    while (text.size() < length)
        text += QStringLiteral("lorem ipsum dolor sit amet consectetur %1 ").arg(i);
    return text.left(length);
}

// A full history held in an in-memory store's main context.
struct FullHistory {
    QTemporaryDir dir;
    std::shared_ptr<ObjectStore> store = ObjectStore::openInMemory({&ClipboardItem::entityDescription()});
    ClipboardItemList items;

    FullHistory()
    {
        const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-10);
        QStringList files;
        for (int i = 0; i < 8; ++i) {
            files << dir.filePath(QStringLiteral("file%1.txt").arg(i));
            QFile(files.last()).open(QIODevice::WriteOnly);
        }
        for (int i = 0; i < unpinnedCount + pinnedCount; ++i) {
            const bool pinned = i >= unpinnedCount;
            auto item = makeItem(i, files);
            item->setTimestamp(start.addSecs(i * 37));
            if (pinned) {
                item->setIsPinned(true);
                item->setPinnedTimestamp(start.addSecs(i * 41));
            }
            store->mainContext().insert(item);
            items.push_back(item);
        }
        store->mainContext().save();
    }

    std::shared_ptr<ClipboardItem> makeItem(int i, const QStringList& files)
    {
        if (i % 25 == 0 && i / 25 < imageCount) {
            auto item = ClipboardItem::create(ClipboardItemType::media);
            item->setMediaImageData(QByteArray(64 * 1024, char(i)));
            item->setPreviewText(QStringLiteral("Image %1").arg(i));
            return item;
        }
        switch (i % 6) {
        case 0: {
            auto item = ClipboardItem::create(ClipboardItemType::file);
            item->setFileURLString(QUrl::fromLocalFile(files.at(i % 8)).toString());
            if (i % 12 == 0)
                item->setAdditionalFileURLStrings(QStringList{QUrl::fromLocalFile(files.at((i + 1) % 8)).toString()});
            item->setPreviewText(QStringLiteral("file%1.txt").arg(i % 8));
            return item;
        }
        case 1: {
            auto item = ClipboardItem::create(ClipboardItemType::link);
            item->setTextContent(QStringLiteral("https://example.org/reports/%1").arg(i));
            item->setLinkTitle(QStringLiteral("Report page %1").arg(i));
            return item;
        }
        case 2: {
            auto item = ClipboardItem::create(ClipboardItemType::code);
            item->setTextContent(QStringLiteral("for (int n = 0; n < %1; ++n) { report(n); }").arg(i));
            return item;
        }
        case 3: {
            auto item = ClipboardItem::create(ClipboardItemType::color);
            item->setTextContent(QStringLiteral("#%1").arg(i * 4099 % 0xffffff, 6, 16, QLatin1Char('0')));
            item->setColorHex(item->textContent());
            return item;
        }
        default: {
            auto item = ClipboardItem::create(ClipboardItemType::text);
            // Every tenth text is long, up to the 100 KB the store keeps inline.
            item->setTextContent(longText(i, i % 10 == 4 ? ClipboardItem::textContentLimit : 200));
            return item;
        }
        }
    }
};

FullHistory& history()
{
    static FullHistory h;
    return h;
}

void BM_OrderAndBucketHistory(benchmark::State& state)
{
    FullHistory& h = history();
    const QSet<QUuid> pending;
    const PinOverrides overrides;
    DisplayItemOrder::computeDisplayItems(FileAvailabilityService::shared(), h.items, pending, overrides);
    for (auto _ : state) {
        const auto ordered =
            DisplayItemOrder::computeDisplayItems(FileAvailabilityService::shared(), h.items, pending, overrides);
        const CategoryCache cache = ColumnBucketing::computeCategories({ordered.items, overrides, QString(), 200, true});
        benchmark::DoNotOptimize(cache.tabs.size());
    }
}
BENCHMARK(BM_OrderAndBucketHistory)->Unit(benchmark::kMillisecond);

// One keystroke of a search being typed: the filter over the ordered list
// and the recompute of the columns, search texts already cached.
void BM_SearchKeystroke(benchmark::State& state)
{
    FullHistory& h = history();
    const PinOverrides overrides;
    const auto ordered = DisplayItemOrder::computeDisplayItems(FileAvailabilityService::shared(), h.items, {}, overrides);
    for (const std::shared_ptr<ClipboardItem>& item : ordered.items)
        item->searchableText();
    const QString searches[] = {QStringLiteral("r"), QStringLiteral("re"), QStringLiteral("rep"), QStringLiteral("repo"),
        QStringLiteral("repor"), QStringLiteral("report"), QStringLiteral("report 4"), QStringLiteral("zzz")};
    std::size_t next = 0;
    for (auto _ : state) {
        const QString& search = searches[next++ % std::size(searches)];
        const CategoryCache cache = ColumnBucketing::computeCategories({ordered.items, overrides, search, 200, true});
        benchmark::DoNotOptimize(cache.tabs.size());
    }
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond);

// "functio" typed letter by letter and deleted back to the empty text.
QStringList typedAndDeleted()
{
    const QString word = QStringLiteral("functio");
    QStringList texts;
    for (qsizetype i = 1; i <= word.size(); ++i)
        texts << word.left(i);
    for (qsizetype i = word.size() - 1; i >= 0; --i)
        texts << word.left(i);
    return texts;
}

void BM_SearchKeysOverLargeTexts(benchmark::State& state)
{
    ClipboardItemList items;
    for (int i = 0; i < 200; ++i) {
        auto item = ClipboardItem::create(ClipboardItemType::text);
        QString text = longText(i, 90000);
        if (i % 4 == 0)
            text += QStringLiteral(" the function of it ");
        item->setTextContent(text + longText(i, ClipboardItem::textContentLimit - int(text.size())));
        item->searchableText();
        items.push_back(item);
    }
    const PinOverrides overrides;
    const QStringList keys = typedAndDeleted();
    const bool matcherOn = state.range(0) == 1;
    for (auto _ : state) {
        // A fresh matcher each round: nothing remembered from the round before.
        SearchMatcher matcher;
        const auto search = [&matcher](
                                const ClipboardItemList& list, const QString& text) { return matcher.filter(list, text); };
        for (const QString& key : keys) {
            if (matcherOn) {
                bool ready = false;
                matcher.prepare(items, key, std::make_shared<std::atomic<bool>>(false), [&ready] { ready = true; });
                while (!ready)
                    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            }
            const CategoryCache cache = matcherOn
                ? ColumnBucketing::computeCategories({items, overrides, key, 200, true, search})
                : ColumnBucketing::computeCategories({items, overrides, key, 200, true});
            benchmark::DoNotOptimize(cache.tabs.size());
        }
    }
    state.counters["cpu_per_key"] =
        benchmark::Counter(double(keys.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SearchKeysOverLargeTexts)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
