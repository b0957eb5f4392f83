#pragma once

#include "Capture/CaptureClassifier.h"
#include "Capture/CaptureFollowUps.h"
#include "Capture/CaptureProcessor.h"
#include "Capture/CaptureStore.h"
#include "Capture/CodePreviewPrewarmer.h"
#include "Platform/Core/MemoryPressure.h"
#include "Platform/Core/QuietTimeRelease.h"
#include "Platform/Core/SerialExecutor.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

class ClipboardMonitor;
class ObjectStore;

// The second half of the road of one copy: classification (and code
// detection) on a worker thread, then storing and the follow-ups on the main
// thread. Installed into the monitor as its capture processor.
class CapturePipeline : public QObject, public CaptureProcessor {
    Q_OBJECT
public:
    struct Parts {
        CaptureClassifier::Services classifier;
        CaptureFollowUps::LinkFetcher linkFetcher;
        CodePreviewPrewarmer::Prewarm prewarm;
        std::function<void()> returnFreeHeap = &MemoryPressure::returnFreeHeap;
    };

    // A burst of copies leaves the heap with free pages that the allocator
    // keeps (some 3 MB after forty mixed copies), and the detection models'
    // and the highlighter's releases, which give back theirs, come within
    // their quiet time of the last capture: this long after the last one,
    // the free pages are given back once more, on a worker.
    static constexpr std::chrono::milliseconds heapQuietTime = QuietTimeRelease::afterBurst + std::chrono::seconds(1);

    // The real recognisers, the monitor's database worker and main context;
    // code previews are prewarmed for the appearance isDark tells, the one
    // the panel's rows show, so the lines they store serve the rows.
    CapturePipeline(ClipboardMonitor& monitor, std::function<bool()> isDark);
    CapturePipeline(ClipboardMonitor& monitor, Parts parts);
    ~CapturePipeline() override;

    // Makes the real pipeline the monitor's capture processor and its code
    // preview walk; the monitor owns it.
    static CapturePipeline& install(ClipboardMonitor& monitor, std::function<bool()> isDark);

    void process(CaptureInputs inputs) override;

    CodePreviewPrewarmer& prewarmer() { return *prewarmer_; }

signals:
    // Emitted on the main thread after each capture has been handled.
    void captureHandled(bool stored);

private:
    static Parts realParts(ClipboardMonitor& monitor, std::function<bool()> isDark);

    CaptureClassifier classifier_;
    std::unique_ptr<CaptureFollowUps> followUps_;
    std::unique_ptr<CodePreviewPrewarmer> prewarmer_;
    std::unique_ptr<CaptureStore> store_;
    std::function<void()> returnFreeHeap_;
    std::unique_ptr<QuietTimeRelease> heapRelease_;
    // Written to from the classification worker too (large texts ahead of
    // their save).
    std::shared_ptr<ObjectStore> storeContainer_;
    // Last, so that they stop (finishing their queued jobs) first.
    SerialExecutor followUpWork_{QStringLiteral("capture.followups")};
    SerialExecutor classification_{QStringLiteral("capture.classification")};
};
