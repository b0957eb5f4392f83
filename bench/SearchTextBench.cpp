// The per-keystroke work of the panel's search handling that does not depend
// on the history: the handler's own share of a keystroke (the resets and the
// start of the search task, without the column computation), the emoji-only
// test that runs on every change in emoji mode, and one search of the emoji
// picker over the whole system emoji list. Goal for the sum on a keystroke:
// well under the 4 ms that a whole search keystroke may take.
#include "Panel/Views/EmojiCatalog.h"
#include "Panel/Views/EmojiText.h"
#include "Panel/State/PanelViewActions.h"
#include "Panel/Views/SearchTextChangeHandler.h"

#include <benchmark/benchmark.h>

#include <deque>

namespace {

void BM_SearchKeystrokeHandlerShare(benchmark::State& state)
{
    std::deque<std::function<void()>> posted;
    SearchTextChangeHandler::PanelHooks hooks;
    hooks.clearSelection = [] {};
    hooks.setSearchRebuilding = [](bool) {};
    hooks.noteSearchTextChanged = [] {};
    hooks.computeCategories = [] { return std::function<void()>([] {}); };
    hooks.applyResult = [](const std::function<void()>& install, const QString&) { install(); };
    hooks.selectFirstSearchResult = [] {};
    hooks.isSingleColumnLayout = [] { return false; };
    hooks.armHandoffPause = [] {};
    hooks.setSearchText = [](const QString&) {};
    hooks.pasteText = [](const QString&) {};
    PanelViewActions none;
    SearchTextChangeHandler handler(
        none, std::move(hooks), [&posted](std::function<void()> work) { posted.push_back(std::move(work)); });
    const QString texts[] = {QStringLiteral("s"), QStringLiteral("se"), QStringLiteral("sea")};
    int i = 0;
    for (auto _ : state) {
        handler.handleSearchTextChange(texts[i++ % 3]);
        while (!posted.empty()) {
            posted.front()();
            posted.pop_front();
        }
    }
}
BENCHMARK(BM_SearchKeystrokeHandlerShare);

void BM_IsEmojiOnly(benchmark::State& state)
{
    const QString texts[] = {
        QString::fromUtf8("👨‍👩‍👧"), QStringLiteral("search words"), QString::fromUtf8("🇫🇷❤️1️⃣")};
    for (auto _ : state) {
        for (const QString& text : texts)
            benchmark::DoNotOptimize(isEmojiOnly(text));
    }
}
BENCHMARK(BM_IsEmojiOnly);

void BM_EmojiPickerSearch(benchmark::State& state)
{
    const std::optional<EmojiCatalog> catalog = EmojiCatalog::load();
    if (!catalog) {
        state.SkipWithError("no system emoji list (unicode-data)");
        return;
    }
    const QString queries[] = {QStringLiteral("f"), QStringLiteral("face"), QStringLiteral("face with")};
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(catalog->matching(queries[i++ % 3]));
    state.counters["entries"] = double(catalog->entries().size());
}
BENCHMARK(BM_EmojiPickerSearch)->Unit(benchmark::kMicrosecond);

} // namespace
