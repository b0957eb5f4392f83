// The panel's root view over a full history (200 items and 300 pins, texts
// up to 100 KB, 20 images): one show of the warm view, that is the rebuild
// each show runs, the layout of its columns and the first paint; and the
// part of a pin or unpin the user waits for (the override, the list edit,
// the columns and their layout), before its commit; and one arrow key.
#include "Model/ClipboardItem.h"
#include "Panel/State/ClipboardPanelViewState.h"
#include "Panel/State/Selection/KeyboardNavigation.h"
#include "Panel/State/PanelController.h"
#include "Panel/State/Selection/PanelSelectionState.h"
#include "Panel/State/Actions/PanelPinToggle.h"
#include "Panel/Views/ClipboardPanelView.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Store/ObjectStore.h"
#include "support/TestPanelServices.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

void fillHistory(ModelContext& context)
{
    const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-10);
    for (int i = 0; i < 500; ++i) {
        const bool image = i % 25 == 0;
        auto item = ClipboardItem::create(
            image ? ClipboardItemType::media : ClipboardItemTypes::allCases[static_cast<std::size_t>(i % 4)]);
        if (image) {
            item->setMediaImageData(QByteArray(64 * 1024, char(i)));
            item->setPreviewText(QStringLiteral("Image %1").arg(i));
        } else {
            QString text = QStringLiteral("copied entry %1 ").arg(i);
            const int length = i % 10 == 4 ? ClipboardItem::textContentLimit : 120;
            while (text.size() < length)
                text += QStringLiteral("lorem ipsum dolor sit amet %1 ").arg(i);
            item->setTextContent(text.left(length));
            item->setPreviewText(text.left(200));
        }
        item->setTimestamp(start.addSecs(i * 37));
        if (i >= 200) {
            item->setIsPinned(true);
            item->setPinnedTimestamp(start.addSecs(i * 41));
        }
        context.insert(item);
    }
    context.save();
}

void BM_ShowWarmPanelView(benchmark::State& state)
{
    auto store = ObjectStore::openInMemory({&ClipboardItem::entityDescription()});
    fillHistory(store->mainContext());
    TestPanelServices panel;
    PanelController controller(nullptr, panel.clock(), panel.stagingDeadlines());
    ClipboardPanelView view(controller, store->mainContext(), panel.services());
    view.resize(960, 520);
    view.show();
    QApplication::processEvents();
    view.hide();
    const auto items = *store->mainContext().fetch<ClipboardItem>();
    int shows = 0;
    for (auto _ : state) {
        view.state().rebuildCategories();
        view.show();
        view.repaint();
        QApplication::processEvents();
        state.PauseTiming();
        view.hide();
        // A changed list on the next show: another item becomes the newest.
        ++shows;
        items[shows % 20]->setTimestamp(QDateTime::currentDateTimeUtc().addSecs(shows));
        store->mainContext().save();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ShowWarmPanelView)->Unit(benchmark::kMillisecond);

void BM_TogglePinInShownPanelView(benchmark::State& state)
{
    auto store = ObjectStore::openInMemory({&ClipboardItem::entityDescription()});
    fillHistory(store->mainContext());
    TestPanelServices panel;
    PanelController controller(nullptr, panel.clock(), panel.stagingDeadlines());
    ClipboardPanelView view(controller, store->mainContext(), panel.services());
    view.resize(960, 520);
    view.show();
    QApplication::processEvents();
    // An unpinned text of the History column: pinned, then unpinned, and so on;
    // the commits are never reached (the event loop does not run).
    std::shared_ptr<ClipboardItem> item;
    for (const auto& each : view.state().cachedFilteredItems())
        if (!each->isPinned() && each->type() == ClipboardItemType::text)
            item = each;
    for (auto _ : state)
        view.pinToggle().togglePin(item);
}
BENCHMARK(BM_TogglePinInShownPanelView)->Unit(benchmark::kMillisecond);

// One Down key in the shown panel over the full history: the move through
// the Text column's display order (its pins expanded) with the column's
// reveal of the row (argument 0), and with the turn of the event loop that
// lays out and paints it (argument 1), as a held key repeats it.
void BM_ArrowKeyInShownPanelView(benchmark::State& state)
{
    auto store = ObjectStore::openInMemory({&ClipboardItem::entityDescription()});
    fillHistory(store->mainContext());
    TestPanelServices panel;
    PanelController controller(nullptr, panel.clock(), panel.stagingDeadlines());
    ClipboardPanelView view(controller, store->mainContext(), panel.services());
    view.resize(960, 520);
    view.show();
    QApplication::processEvents();
    view.state().setPinnedExpandedCategories({QStringLiteral("Text")});
    view.relayout();
    const auto text = indexOfTitle(view.state().cachedCategories().visible, QStringLiteral("Text"));
    view.state().selectionState().selectByKeyboard(text.value_or(0), 0);
    for (auto _ : state) {
        view.navigation().handleVerticalArrowKey(true);
        if (state.range(0))
            QApplication::processEvents();
    }
}
BENCHMARK(BM_ArrowKeyInShownPanelView)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
