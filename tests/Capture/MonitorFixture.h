/*
 * Gives the capture tests a ClipboardMonitor that runs on fakes, so a test can set up settings,
 * stored items or pasteboard contents first and then call startMonitor(). Snapshots reach the
 * captured list through a RecordingProcessor, and prewarm requests reach prewarms through a
 * callback. GoogleTest builds a new fixture for each test, so both lists start empty.
 */
#pragma once

#include "Capture/ClipboardMonitor.h"
#include "Model/AppSettings.h"
#include "Model/ClipboardItem.h"
#include "Platform/Store/ObjectStore.h"
#include "Platform/Core/UserDefaults.h"
#include "support/FakeClock.h"
#include "support/FakeInputSources.h"
#include "support/FakeLoginItem.h"
#include "support/FakePasteboard.h"
#include "support/FakeWorkspace.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Keeps every snapshot the monitor hands on.
class RecordingProcessor final : public CaptureProcessor {
public:
    explicit RecordingProcessor(std::vector<CaptureInputs>& captured)
        : captured_(captured)
    {
    }
    void process(CaptureInputs inputs) override { captured_.push_back(std::move(inputs)); }

private:
    // Belongs to the fixture and must outlive this processor, which is handed over to the monitor.
    std::vector<CaptureInputs>& captured_;
};

// A monitor over the fake clock, pasteboard and workspace, settings over a
// temporary defaults file and a history store in memory.
class MonitorFixture : public ::testing::Test {
protected:
    using ms = std::chrono::milliseconds;

    MonitorFixture()
    {
        UserDefaults::setStandardFilePath(dir.file(QStringLiteral("standard.json")));
        defaults = std::make_unique<UserDefaults>(dir.file(QStringLiteral("settings.json")));
        AppSettings::Services services;
        services.loginItem = &loginItem;
        services.inputSources = &inputSources;
        settings = std::make_unique<AppSettings>(*defaults, services);
        AppSettings::setShared(settings.get());
        store = ObjectStore::openInMemory({&ClipboardItem::entityDescription()});
    }

    ~MonitorFixture() override
    {
        // Members die in reverse order, so captured and prewarms would go before the monitor whose
        // processor and callback refer to them. Ending the monitor here prevents that, and does so
        // while the shared settings are still set.
        monitor.reset();
        AppSettings::setShared(nullptr);
    }

    ClipboardMonitor& createMonitor()
    {
        // A second call builds the new monitor before the old one is destroyed. Reset monitor
        // first if the two must not overlap.
        monitor = std::make_unique<ClipboardMonitor>(store);
        monitor->setCaptureProcessor(std::make_unique<RecordingProcessor>(captured));
        monitor->setCodePreviewPrewarm([this](bool force) { prewarms.push_back(force); });
        return *monitor;
    }

    ClipboardMonitor& startMonitor()
    {
        createMonitor().startMonitoring();
        return *monitor;
    }

    // The texts of the snapshots handed on so far.
    QStringList capturedTexts() const
    {
        QStringList texts;
        for (const CaptureInputs& inputs : captured)
            texts.append(inputs.string.value_or(QStringLiteral("(no text)")));
        return texts;
    }

    FakeClock clock;
    FakePasteboard pasteboard;
    FakeWorkspace workspace;
    TempDir dir;
    FakeLoginItem loginItem;
    FakeInputSources inputSources;
    std::unique_ptr<UserDefaults> defaults;
    // Built on *defaults, so it has to stay declared after defaults to be destroyed before it.
    std::unique_ptr<AppSettings> settings;
    std::shared_ptr<ObjectStore> store;
    std::unique_ptr<ClipboardMonitor> monitor;
    std::vector<CaptureInputs> captured;
    std::vector<bool> prewarms;
};
