#pragma once

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

// Watches for the paste permission while the allow-pasting row is shown:
// 0.6 s after the start it makes the first request by itself when none was
// ever made, then checks once a second until the permission is there,
// reports it once and stops. Main thread only.
class PasteAccessWatch : public QObject {
    Q_OBJECT
public:
    struct Dependencies {
        std::function<bool()> isTrusted;
        // Whether a request was ever made, and making one.
        std::function<bool()> hasRequested;
        std::function<void()> request;
        // Runs work after delay (a timer; tests step a fake clock).
        std::function<void(std::chrono::milliseconds delay, std::function<void()> work)> after;
    };

    explicit PasteAccessWatch(Dependencies dependencies, QObject* parent = nullptr);
    ~PasteAccessWatch() override;

    // Computed once, at creation; becomes true only through the watch.
    bool canPaste() const { return canPaste_; }

    void start();
    // Drops the pending step; nothing of the watch runs afterwards.
    void cancel();

signals:
    void granted();

private:
    void schedule(std::chrono::milliseconds delay, void (PasteAccessWatch::*step)());
    void firstStep();
    void check();

    Dependencies deps_;
    bool canPaste_ = false;
    // Bumped by cancel and start so a step scheduled before is ignored.
    std::shared_ptr<int> generation_ = std::make_shared<int>(0);
};
