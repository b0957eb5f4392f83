// The settings window's first opening: the font scan, the six tabs and
// their controls, built while the user waits for the window; and the
// acknowledgements sheet, which reads every licence notice when it opens.
#include "Model/AppSettings.h"
#include "Model/ClipboardItem.h"
#include "Platform/Core/Clock.h"
#include "Platform/Core/UserDefaults.h"
#include "Platform/Desktop/GlobalShortcut.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Store/ObjectStore.h"
#include "Settings/Acknowledgements.h"
#include "Settings/AcknowledgementsView.h"
#include "Settings/FontFamilyLists.h"
#include "Settings/SettingsWindow.h"

#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextDocument>
#include <benchmark/benchmark.h>

namespace {

// The order of the members counts: they are built from top to bottom and destroyed in reverse. The
// defaults take their path from dir, and settings and shortcuts are built on the defaults, so none
// of them may move above what it uses.
struct SettingsEnvironment {
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(QStringLiteral("defaults.json"))};
    AppSettings settings{defaults, {}};
    GlobalShortcut shortcuts{defaults, nullptr};
    std::shared_ptr<ObjectStore> store = ObjectStore::openInMemory({&ClipboardItem::entityDescription()});

    SettingsEnvironment() { shortcuts.declare(QString::fromLatin1(GlobalShortcut::togglePanel), QKeyCombination()); }

    // What is returned points into this environment, and the lambda keeps this, so the environment
    // must outlive every window given these services.
    SettingsServices services()
    {
        SettingsServices s;
        s.settings = &settings;
        s.shortcuts = &shortcuts;
        s.clock = &Clock::shared();
        s.modelContext = [this] { return &store->mainContext(); };
        return s;
    }
};

void BM_FontFamilyScan(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(FontFamilyLists::load());
}
BENCHMARK(BM_FontFamilyScan)->Unit(benchmark::kMillisecond);

void BM_SettingsWindowFirstOpen(benchmark::State& state)
{
    // Made once outside the loop, so the directory and the store are not in the measured time.
    SettingsEnvironment environment;
    for (auto _ : state) {
        SettingsWindow window(environment.services());
        window.show();
        // show() alone leaves the painting to an event loop, and none runs here; grab() renders
        // the window at once, so layout and drawing are counted.
        benchmark::DoNotOptimize(window.grab());
    }
}
BENCHMARK(BM_SettingsWindowFirstOpen)->Unit(benchmark::kMillisecond);

void BM_AcknowledgementsSheet(benchmark::State& state)
{
    for (auto _ : state) {
        AcknowledgementsView sheet(Acknowledgements::components());
        // The sheet is never shown: the time covers fetching the components and building the
        // document, not painting.
        benchmark::DoNotOptimize(sheet.list()->document()->characterCount());
    }
}
BENCHMARK(BM_AcknowledgementsSheet)->Unit(benchmark::kMillisecond);

} // namespace
