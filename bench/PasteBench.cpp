// The main-thread work of a paste between the choice and the keystroke's
// wait: the snapshot of the clipboard, the item's forms and the write, for a
// 100 KB text with HTML and a stored 4K JPEG screenshot (whose PNG form is
// made only when a receiver asks; that conversion is timed on its own). And
// the off-thread decoding of an 80-point file thumbnail from a 4K picture.
// Goals: a paste's own work under 2 ms, so the keystroke follows the
// caller's delay at once.
#include "Model/ClipboardItem.h"
#include "Panel/State/Paste/ItemPasteboardWriters.h"
#include "Panel/State/Paste/PasteService.h"
#include "Platform/Desktop/Pasteboard.h"
#include "Platform/Desktop/Thumbnailer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Store/ObjectStore.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

class MemoryPasteboard final : public Pasteboard {
public:
    qint64 changeCount() const override { return count_; }
    const QMimeData* contents() const override { return mime_.get(); }
    qint64 setContents(QMimeData* data) override
    {
        mime_.reset(data);
        return ++count_;
    }
    qint64 clearContents() override { return setContents(new QMimeData); }

private:
    std::unique_ptr<QMimeData> mime_ = std::make_unique<QMimeData>();
    qint64 count_ = 0;
};

QByteArray screenshot(const char* format)
{
    QImage image(3840, 2160, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgb(x % 256, y % 256, (x ^ y) % 256);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 90);
    return bytes;
}

struct PasteSetUp {
    std::shared_ptr<ObjectStore> store = ObjectStore::openInMemory({&ClipboardItem::entityDescription()});
    MemoryPasteboard pasteboard;

    PasteSetUp()
    {
        auto* earlier = new QMimeData;
        earlier->setText(QString(20000, QLatin1Char('e')));
        earlier->setHtml(QStringLiteral("<p>") + QString(20000, QLatin1Char('e')) + QStringLiteral("</p>"));
        pasteboard.setContents(earlier);
    }
    std::shared_ptr<ClipboardItem> insert(ClipboardItemType type)
    {
        auto item = ClipboardItem::create(type);
        store->mainContext().insert(item);
        return item;
    }
};

void pasteWork(benchmark::State& state, const ClipboardItem& item, Pasteboard& pasteboard)
{
    for (auto _ : state) {
        const PasteboardSnapshot snapshot = PasteboardSnapshot::take(pasteboard);
        benchmark::DoNotOptimize(PasteService::writeItemToPasteboard(item, pasteboard, false));
        pasteboard.setContents(snapshot.mimeData().release());
    }
}

void pasteText(benchmark::State& state)
{
    PasteSetUp setUp;
    auto item = setUp.insert(ClipboardItemType::text);
    item->setTextContent(QString(100000, QLatin1Char('t')));
    item->setHtmlContent(QStringLiteral("<pre>") + QString(100000, QLatin1Char('t')) + QStringLiteral("</pre>"));
    pasteWork(state, *item, setUp.pasteboard);
}
BENCHMARK(pasteText)->Unit(benchmark::kMicrosecond);

void pasteStoredJpeg(benchmark::State& state)
{
    PasteSetUp setUp;
    auto item = setUp.insert(ClipboardItemType::media);
    item->setMediaSubtypeRaw(QStringLiteral("image"));
    item->setMediaImageData(screenshot("JPEG"));
    pasteWork(state, *item, setUp.pasteboard);
}
BENCHMARK(pasteStoredJpeg)->Unit(benchmark::kMicrosecond);

void pngFormOfAStoredJpeg(benchmark::State& state)
{
    PasteSetUp setUp;
    auto item = setUp.insert(ClipboardItemType::media);
    item->setMediaSubtypeRaw(QStringLiteral("image"));
    item->setMediaImageData(screenshot("JPEG"));
    for (auto _ : state) {
        const auto mime = ItemPasteboardWriters::pasteContents(*item, false);
        benchmark::DoNotOptimize(mime->data(QStringLiteral("image/png")));
    }
}
BENCHMARK(pngFormOfAStoredJpeg)->Unit(benchmark::kMillisecond);

void fileThumbnailOf4KPicture(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("shot.jpg"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(screenshot("JPEG"));
    file.close();
    DesktopThumbnailer thumbnailer;
    for (auto _ : state)
        benchmark::DoNotOptimize(thumbnailer.thumbnail(path, 160));
}
BENCHMARK(fileThumbnailOf4KPicture)->Unit(benchmark::kMillisecond);

} // namespace
