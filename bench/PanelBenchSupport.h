#pragma once

// Helpers shared by the benchmarks that drive the real panel: a picture to
// copy, turns of the event loop until a condition or for a time, and the
// warm panel shell.
#include "Panel/Rows/PreviewPresenter.h"
#include "Panel/State/PanelController.h"
#include "support/TestPanelServices.h"
#include "Panel/Window/ClipboardPanel.h"
#include "Panel/Window/PanelLinks.h"
#include "Panel/Window/PanelShell.h"
#include "Panel/Window/PreviewPanelManager.h"
#include "Platform/Core/UserDefaults.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

namespace PanelBench {

// A 640 x 400 gradient as PNG bytes, its colours chosen by seed.
inline QByteArray pngPicture(int seed)
{
    QImage image(640, 400, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 640, 400);
    gradient.setColorAt(0, QColor::fromHsv(seed * 7 % 360, 200, 230));
    gradient.setColorAt(1, QColor::fromHsv(seed * 13 % 360, 120, 90));
    painter.fillRect(image.rect(), gradient);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Runs the event loop until done() or limitMs have passed.
inline void spinUntil(const std::function<bool()>& done, int limitMs = 5000)
{
    QElapsedTimer guard;
    guard.start();
    while (!done() && guard.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Runs the event loop, waits included, for ms.
inline void spinFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The panel shell as the program builds it at start, over the content that
// makeContent makes, warmed up: its defaults in a folder of its own
// (presetDefaults writes what the shell reads at start), the preview window
// installed. With prebuild the warm-up realises the columns as the
// program's does; without, it is ended as soon as it has begun.
class WarmPanel {
public:
    struct Options {
        int columns = 7;
        bool prebuild = true;
        std::function<void(UserDefaults&)> presetDefaults;
    };

    WarmPanel(std::function<QWidget*(ClipboardPanel&)> makeContent, Options options)
        : defaults_(dir_.filePath(QStringLiteral("defaults.json")))
        , previews_(panel_.services())
    {
        if (options.presetDefaults)
            options.presetDefaults(defaults_);
        links_.initialColumnCount = [columns = options.columns] { return columns; };
        if (options.prebuild) {
            links_.setWarmingUpPanel = [this](bool on) { shell_->panel()->controller().setIsWarmingUpPanel(on); };
            links_.startColumnPrebuild = [this](std::function<void()> done) {
                shell_->panel()->controller().realizeForWarmUp(std::move(done));
            };
        }
        PreviewPresenter::install(&previews_);
        PanelShell::Services services;
        services.panel = panel_.services();
        services.previews = &previews_;
        services.links = &links_;
        services.defaults = &defaults_;
        services.makeContent = std::move(makeContent);
        shell_ = std::make_unique<PanelShell>(std::move(services));
        shell_->setUpPanel();
        spinUntil([this] { return shell_->isWarmingUpPanel(); });
        if (options.prebuild)
            spinUntil([this] { return !shell_->isWarmingUpPanel(); });
        else
            shell_->finishPanelWarmUp();
    }

    PanelShell& shell() { return *shell_; }

private:
    QTemporaryDir dir_;
    UserDefaults defaults_;
    PanelLinks links_;
    TestPanelServices panel_;
    PreviewPanelManager previews_;
    std::unique_ptr<PanelShell> shell_;
};

} // namespace PanelBench
