// Writes a PNG of each page of the first-run window, in light and dark, to
// the folder given as the first argument: onboarding-<page>-<light|dark>.png.
// The pages show their stills (as with reduced motion), each taken once the
// page change has ended.
#include "Model/AppSettings.h"
#include "Onboarding/OnboardingModel.h"
#include "Onboarding/OnboardingView.h"
#include "Onboarding/OnboardingWindowController.h"
#include "Platform/Core/UserDefaults.h"
#include "Platform/Core/FrameClock.h"
#include "Platform/Desktop/GlobalShortcut.h"
#include "Platform/Desktop/WindowHints.h"
#include "support/DarkPalette.h"
#include "support/FakeKeyGrabber.h"
#include "support/FakeLoginItem.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Without a target folder there is nothing to do; the exit code 2 tells this apart from a
    // finished run.
    if (argc < 2)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    // A fixed style keeps the pictures from depending on the desktop they are taken on.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Settings go to a temporary folder that is removed at the end, so a run neither reads nor
    // changes the user's own.
    QTemporaryDir temp;
    UserDefaults defaults(temp.filePath(QStringLiteral("defaults.json")));
    FakeLoginItem loginItem;
    AppSettings settings(defaults, {&loginItem, nullptr, {}});
    settings.setActivationMode(AppSettings::ActivationMode::shortcut);
    FakeKeyGrabber grabber;
    GlobalShortcut shortcuts(defaults, &grabber);
    shortcuts.declare(QString::fromLatin1(GlobalShortcut::togglePanel), QKeyCombination(Qt::MetaModifier, Qt::Key_Space));
    // Any second argument switches to the state without paste access, which changes the setup
    // page.
    const bool trusted = argc < 3;

    for (const bool dark : {false, true}) {
        // Set before the controller is made, so its window is built with the right colours.
        QApplication::setPalette(dark ? darkPalette() : QApplication::style()->standardPalette());
        OnboardingWindowController::Dependencies d;
        d.settings = &settings;
        d.shortcuts = &shortcuts;
        d.frames = &FrameClock::shared();
        d.windowHints = &WindowHints::shared();
        // Access counts as already requested and delayed work is dropped, so no prompt appears and
        // the trusted state stays fixed for all pictures.
        d.pasteAccess = {[trusted] { return trusted; }, [] { return true; }, [] {},
            [](std::chrono::milliseconds, std::function<void()>) {}};
        d.reduceMotion = [] { return true; };
        OnboardingWindowController controller(d, [] {});
        controller.show();
        for (int page = 0; page < 6; ++page) {
            // stepBy() takes a distance, so the target page is turned into one; for page 0 it is
            // 0.
            controller.model().stepBy(page - controller.model().index());
            QElapsedTimer waited;
            waited.start();
            // Waits at least 50 ms, so that a page without a transition is laid out too, and gives
            // up on a transition after 2000 ms.
            while ((controller.view()->isInTransition() && waited.elapsed() < 2000) || waited.elapsed() < 50)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            const QString file = QStringLiteral("%1/onboarding-%2-%3.png")
                                     .arg(folder)
                                     .arg(page)
                                     .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"));
            controller.window()->grab().save(file);
        }
    }
    return 0;
}
