#pragma once

// The process entry: the application object of a tray program (no main
// window, it keeps running with no window open), then the delegate's
// start-up, the event loop and the quit path.
class QApplication;
class SingleInstance;

class StovaryApp {
public:
    static int run(int argc, char** argv);

private:
    // The shell, the delegate's start-up and the event loop, once this copy holds the lock.
    static int runShell(QApplication& app, SingleInstance& instance);
};
