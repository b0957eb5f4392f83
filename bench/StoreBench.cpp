// The history store at the size of a long history: opening it and showing
// the newest items of one kind, storing one copy, pruning and vacuuming.
#include "Model/ClipboardDatabaseActor.h"
#include "Model/ClipboardItem.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Store/ObjectStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {
using Key = ClipboardItem::Key;
constexpr int historySize = 10000;

std::vector<const EntityDescription*> schema()
{
    return {&ClipboardItem::entityDescription()};
}

std::shared_ptr<ObjectStore> openStore(const QString& path)
{
    return ObjectStore::open(schema(), {QStringLiteral("default.store"), path, false});
}

// A template store of historySize items of all kinds, made once.
const QString& templateStore()
{
    // The directory is a static declared before the path, because the lambda writes the store into
    // it; it stays until the program ends, so each later call gets the same finished file.
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath(QStringLiteral("default.store"));
        auto store = openStore(file);
        ModelContext& context = store->mainContext();
        const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-30);
        for (int i = 0; i < historySize; ++i) {
            // The kinds take turns: 10000 items over 6 places give 1667 items to each of the first
            // four and 1666 to the last two, well above the 200 that the fetch asks for.
            auto item = ClipboardItem::create(ClipboardItemTypes::allCases[i % 6]);
            item->setTimestamp(start.addSecs(i * 60));
            item->setTextContent(QStringLiteral("copied text number %1 with some words in it").arg(i));
            item->setPreviewText(QStringLiteral("copied text number %1").arg(i));
            item->setSourceAppName(QStringLiteral("Editor"));
            context.insert(item);
        }
        context.save();
        // Saved items may still be in the write-ahead log beside the database. copyOfTemplate
        // copies the main file alone, so the log must be written back into it, and waited for,
        // before the path is handed out.
        ClipboardDatabaseActor(store).checkpointWAL().waitForFinished();
        return file;
    }();
    return path;
}

QString copyOfTemplate(QTemporaryDir& dir)
{
    const QString file = dir.filePath(QStringLiteral("default.store"));
    // QFile::copy does not overwrite an existing file, and pruneTo200 comes here with the same
    // directory on every pass.
    QFile::remove(file);
    QFile::copy(templateStore(), file);
    return file;
}

FetchDescriptor newestOfOneKind()
{
    FetchDescriptor descriptor;
    descriptor.predicate = Predicate::equal(Key::itemType, QStringLiteral("text"));
    descriptor.sortBy = {{Key::timestamp, false}};
    descriptor.limit = 200;
    return descriptor;
}

void openAndFirstFetch(benchmark::State& state)
{
    QTemporaryDir dir;
    // The first call in the program also builds the template, so it stays ahead of the timed loop.
    const QString file = copyOfTemplate(dir);
    for (auto _ : state) {
        auto store = openStore(file);
        auto items = store->mainContext().fetch<ClipboardItem>(newestOfOneKind());
        benchmark::DoNotOptimize(items);
        // A full page of 200 is certain with this template, so a smaller result means that the
        // fetch went wrong and the time is worthless.
        if (!items || items->size() != 200)
            state.SkipWithError("fetch failed");
    }
}
BENCHMARK(openAndFirstFetch)->Unit(benchmark::kMillisecond);

void insertAndSave(benchmark::State& state)
{
    QTemporaryDir dir;
    auto store = openStore(copyOfTemplate(dir));
    ModelContext& context = store->mainContext();
    int n = 0;
    for (auto _ : state) {
        // The items stay in the store, so each pass saves into a history one item longer than the
        // last.
        auto item = ClipboardItem::create(ClipboardItemType::text);
        item->setTextContent(QStringLiteral("a new copy %1").arg(++n));
        item->setPreviewText(QStringLiteral("a new copy"));
        context.insert(item);
        if (!context.save())
            state.SkipWithError("save failed");
    }
}
BENCHMARK(insertAndSave)->Unit(benchmark::kMillisecond);

void pruneTo200(benchmark::State& state)
{
    QTemporaryDir dir;
    for (auto _ : state) {
        state.PauseTiming();
        // Pruning uses up its input, so every pass needs a fresh copy, made while the clock
        // stands.
        auto store = openStore(copyOfTemplate(dir));
        auto actor = std::make_unique<ClipboardDatabaseActor>(store);
        state.ResumeTiming();
        actor->enforceHistoryLimit(200).waitForFinished();
        state.PauseTiming();
        // The actor and then the store are let go before the clock resumes, so closing is not
        // counted and the next pass can replace the file.
        actor.reset();
        store.reset();
        state.ResumeTiming();
    }
}
// The count is fixed because the library would otherwise choose it from the measured time, which
// leaves out the copying.
BENCHMARK(pruneTo200)->Unit(benchmark::kMillisecond)->Iterations(5);

void vacuum(benchmark::State& state)
{
    QTemporaryDir dir;
    auto store = openStore(copyOfTemplate(dir));
    ClipboardDatabaseActor actor(store);
    for (auto _ : state)
        actor.vacuumStore().waitForFinished();
}
BENCHMARK(vacuum)->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace
