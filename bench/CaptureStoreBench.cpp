// The second half of the capture road: classification, duplicate detection
// and storing of a 1 KB text against a history of 200 and of 5,000 items
// (code detection off, and with both real detectors), a repeated text that
// merges, and the image road of a 4K screenshot (PNG re-encoding, thumbnail
// and hash), each on a store file in a temporary folder.
#include "Capture/CaptureClassifier.h"
#include "Capture/CaptureStore.h"
#include "Capture/CodeDetectionMerge.h"
#include "Capture/SecretTokenDetector.h"
#include "Model/ClipboardDatabaseActor.h"
#include "Model/ClipboardItem.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Store/ObjectStore.h"
#include "Recognition/Color/ColorFormatter.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

// About 1 KB of prose.
QString kilobyteText()
{
    const QString sentence = QStringLiteral("The quick brown fox jumps over the lazy dog near the quiet river bank. ");
    QString text;
    while (text.size() < 1024)
        text += sentence;
    return text.left(1024);
}

// A history store file with `count` distinct texts, and the capture stages
// over it.
class History {
public:
    explicit History(int count, qint64 limit)
    {
        StoreConfiguration configuration;
        configuration.name = QStringLiteral("default.store");
        configuration.filePath = dir_.filePath(QStringLiteral("default.store"));
        store = ObjectStore::open({&ClipboardItem::entityDescription()}, configuration);
        ModelContext& context = store->mainContext();
        const QDateTime now = QDateTime::currentDateTime();
        const QString body = kilobyteText();
        for (int i = 0; i < count; ++i) {
            auto item = ClipboardItem::create(ClipboardItemType::text);
            item->setTextContent(body + QString::number(i));
            item->setTimestamp(now.addSecs(-count + i));
            context.insert(item);
        }
        context.save();
        actor = std::make_unique<ClipboardDatabaseActor>(store);
        captureStore = std::make_unique<CaptureStore>(
            context, [limit] { return limit; }, deletingIds, CaptureStore::FollowUps{});
        CaptureClassifier::Services services;
        services.parseColor = [](const QString& text) { return ColorFormatter::parse(text); };
        services.parseBareHex = [](const QString& text) { return ColorFormatter::parseBareHex(text); };
        services.hasPinnedText = [this](const QString& text) { return actor->hasPinnedText(text).result(); };
        services.detectCode = [merge = CodeDetectionMerge()](const QString& normalised, const std::optional<QString>& html,
                                  const std::optional<QString>& bundleId, const std::optional<QString>& appName) {
            return merge.merge(normalised, CodeDetectionMerge::makeDetectionText(normalised), html, bundleId, appName);
        };
        services.isAdultURL = [](const QString&) { return false; };
        classifier = std::make_unique<CaptureClassifier>(services);
    }

    bool capture(const CaptureInputs& inputs)
    {
        const auto item = classifier->buildCapturedItem(inputs);
        return item && captureStore->storeCapturedItem(*item, false) != CaptureStore::Outcome::saveFailed;
    }

    QTemporaryDir dir_;
    std::shared_ptr<ObjectStore> store;
    std::unique_ptr<ClipboardDatabaseActor> actor;
    QSet<QUuid> deletingIds;
    std::unique_ptr<CaptureStore> captureStore;
    std::unique_ptr<CaptureClassifier> classifier;
};

// A new 1 KB text each time: the road of a new item, with the trim keeping
// the history at its size.
void BM_NewText(benchmark::State& state)
{
    const int size = static_cast<int>(state.range(0));
    const bool detect = state.range(1) != 0;
    History history(size, size);
    const QString body = kilobyteText();
    int counter = 0;
    for (auto _ : state) {
        CaptureInputs inputs;
        inputs.string = body + QStringLiteral(" new ") + QString::number(counter++);
        inputs.detectCode = detect;
        if (!history.capture(inputs))
            state.SkipWithError("capture not stored");
    }
    state.SetLabel(detect ? "with code detection" : "code detection off");
}
BENCHMARK(BM_NewText)->Args({200, 0})->Args({5000, 0})->Args({200, 1})->Args({5000, 1})->Unit(benchmark::kMillisecond);

// The same 1 KB text again and again: duplicate found, merged, saved.
void BM_RepeatedText(benchmark::State& state)
{
    const int size = static_cast<int>(state.range(0));
    History history(size, size + 1);
    CaptureInputs inputs;
    inputs.string = kilobyteText() + QString::number(size / 2);
    inputs.detectCode = false;
    for (auto _ : state)
        if (!history.capture(inputs))
            state.SkipWithError("capture not stored");
}
BENCHMARK(BM_RepeatedText)->Arg(200)->Arg(5000)->Unit(benchmark::kMillisecond);

// A 3840 × 2160 screenshot: flat panels, gradients, lines of "text" and a
// photo-like noisy area, encoded as PNG the way a screenshot tool offers it.
QByteArray screenshotPNG()
{
    QImage image(3840, 2160, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient background(0, 0, 3840, 2160);
    background.setColorAt(0, QColor(30, 40, 60));
    background.setColorAt(1, QColor(90, 110, 150));
    painter.fillRect(image.rect(), background);
    painter.fillRect(200, 150, 2400, 1700, QColor(250, 250, 250));
    painter.fillRect(200, 150, 2400, 60, QColor(220, 220, 225));
    for (int line = 0; line < 60; ++line)
        painter.fillRect(260, 260 + line * 26, 400 + (line * 347) % 1800, 12, QColor(40, 40, 40));
    painter.end();
    QRandomGenerator random(42);
    for (int y = 300; y < 1500; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 2800; x < 3700; ++x)
            row[x] = qRgb(int(random.bounded(256)), int(random.bounded(256)), 128);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    return bytes;
}

// Classification of copied image data: re-encoding, thumbnail and hash.
void BM_ImageClassification(benchmark::State& state)
{
    CaptureInputs inputs;
    inputs.rawImageBytes = screenshotPNG();
    const CaptureClassifier classifier({});
    for (auto _ : state) {
        const auto item = classifier.buildCapturedItem(inputs);
        benchmark::DoNotOptimize(item->mediaImageHash);
    }
    state.SetLabel(QStringLiteral("%1 KB PNG").arg(inputs.rawImageBytes->size() / 1024).toStdString());
}
BENCHMARK(BM_ImageClassification)->Unit(benchmark::kMillisecond);

// Storing a classified screenshot (a new image each time) into a history of 200.
void BM_ImageStore(benchmark::State& state)
{
    History history(200, 200);
    CaptureInputs inputs;
    inputs.rawImageBytes = screenshotPNG();
    const CaptureClassifier classifier({});
    auto item = classifier.buildCapturedItem(inputs);
    int counter = 0;
    for (auto _ : state) {
        // A different hash each time, so every capture is a new item.
        item->mediaImageHash = QString::number(counter++).rightJustified(64, QLatin1Char('0'));
        if (history.captureStore->storeCapturedItem(*item, false) == CaptureStore::Outcome::saveFailed)
            state.SkipWithError("capture not stored");
    }
}
BENCHMARK(BM_ImageStore)->Unit(benchmark::kMillisecond);

// The resident set and its high-water mark (the kernel's), in MB.
double statusMB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// Starts a new high-water mark at the present resident size.
void resetPeakResident()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// A long text copied from another program, from the selection's UTF-8 bytes
// to the stored item: decoding, the secret scan, classification with code
// detection on, duplicate search and storing into a history of 200. Goals:
// 50 MB in at most 2 s and +150 MB of peak resident memory; 5 MB under 0.5 s.
void BM_LargeText(benchmark::State& state)
{
    const qsizetype size = state.range(0) << 20;
    History history(200, 200);
    QByteArray copied;
    copied.reserve(size + 64);
    for (int line = 0; copied.size() < size; ++line)
        copied += "Lorem ipsum dolor sit amet, consectetur adipiscing elit, line " + QByteArray::number(line) + '\n';
    double peak = 0;
    int counter = 0;
    for (auto _ : state) {
        state.PauseTiming();
        copied.replace(0, 12, QByteArray::number(counter++).rightJustified(12, '0')); // new content each time
        resetPeakResident();
        const double before = statusMB("VmRSS:");
        state.ResumeTiming();
        CaptureInputs inputs;
        inputs.string = QString::fromUtf8(copied);
        inputs.detectCode = true;
        if (SecretTokenDetector::shared().containsSecret(*inputs.string))
            state.SkipWithError("the text looked like a secret");
        if (!history.capture(inputs))
            state.SkipWithError("capture not stored");
        state.PauseTiming();
        peak = std::max(peak, statusMB("VmHWM:") - before);
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = peak;
}
BENCHMARK(BM_LargeText)->Arg(5)->Arg(50)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
