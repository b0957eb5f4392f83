// Writes a PNG of each settings tab, in light and dark, to the folder given
// as the first argument: settings-<tab>-<light|dark>.png. Used to look at the
// window and for the pictures in docs/.
#include "Model/AppSettings.h"
#include "Model/ClipboardItem.h"
#include "Platform/Core/Clock.h"
#include "Platform/Desktop/GlobalShortcut.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Store/ObjectStore.h"
#include "Platform/Highlighter/SyntaxHighlighter.h"
#include "Platform/Core/UserDefaults.h"
#include "Settings/AcknowledgementsView.h"
#include "Settings/ExclusionsTab.h"
#include "Settings/SettingsWindow.h"
#include "support/DarkPalette.h"
#include "support/FakeKeyGrabber.h"
#include "support/FakeLoginItem.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QStyle>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTemporaryDir>

namespace {

// Keeps the event loop running for at least the given time, so that repaints, timers and queued
// calls are done before a picture is taken. processEvents comes back early once nothing is
// pending, so the elapsed timer, not the number of rounds, decides when to stop.
void settle(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}
} // namespace

// Builds the settings, shortcut and store objects once, then runs the same series of pictures for
// each palette. Without a folder argument it ends with 2 before any of them is made.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    // Fusion is drawn by Qt itself, so the pictures don't vary with the desktop's own widget
    // style. The application takes ownership of the style object.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    // Locals are destroyed in reverse order: the folder goes last, after the defaults object that
    // works on a file in it, and the login item outlives the settings that hold its address.
    QTemporaryDir temp;
    UserDefaults defaults(temp.filePath(QStringLiteral("defaults.json")));
    FakeLoginItem loginItem;
    AppSettings settings(defaults, {&loginItem, nullptr, {}});
    AppSettings::setShared(&settings);
    // One pattern per line, so this gives the exclusions list two rows.
    settings.setExcludedURLPatterns(QStringLiteral("mybank.example.com\naccounts.example.org/login"));
    settings.setExcludedAppBundleIDs({QStringLiteral("org.keepassxc.KeePassXC"), QStringLiteral("firefox")});
    settings.setDisabledColorFormats({QStringLiteral("nsColor"), QStringLiteral("uiColor")});
    FakeKeyGrabber grabber;
    GlobalShortcut shortcuts(defaults, &grabber);
    shortcuts.declare(QString::fromLatin1(GlobalShortcut::togglePanel), QKeyCombination(Qt::MetaModifier, Qt::Key_Space));
    // One saved item is enough to enable the clear button on the history tab, which is disabled
    // while the store is empty.
    auto store = ObjectStore::openInMemory({&ClipboardItem::entityDescription()});
    auto item = ClipboardItem::create(ClipboardItemType::text);
    item->setTextContent(QStringLiteral("hello"));
    store->mainContext().insert(item);
    store->mainContext().save();

    // File name parts by tab index; the order must match the order of the tabs in the window.
    const QStringList names{QStringLiteral("general"), QStringLiteral("appearance"), QStringLiteral("colors"),
        QStringLiteral("history"), QStringLiteral("shortcuts"), QStringLiteral("exclusions")};
    // The palette is set before the window is built, and each pass builds a new window. The
    // settings, shortcuts and store are shared by both passes.
    for (const bool dark : {false, true}) {
        QApplication::setPalette(dark ? darkPalette() : QApplication::style()->standardPalette());
        SettingsServices services;
        services.settings = &settings;
        services.shortcuts = &shortcuts;
        services.clock = &Clock::shared();
        services.modelContext = [&] { return &store->mainContext(); };
        services.makeHighlighter = [] { return SyntaxHighlighter::create(); };
        services.canPostEvents = [] { return true; };
        services.openKeyboardSettings = [] {};
        services.shortVersion = QStringLiteral("1.0");
        services.buildNumber = QStringLiteral("1");
        SettingsWindow window(services);
        // Away from the offscreen pointer, which would hover the first tab.
        window.move(200, 100);
        window.show();
        for (int tab = 0; tab < names.size(); ++tab) {
            window.tabs()->setCurrentIndex(tab);
            // Index 1 is the appearance tab, whose code sample goes through the highlighter, so it
            // gets 1500 ms where the others get 200.
            settle(tab == 1 ? 1500 : 200);
            window.grab().save(folder + QStringLiteral("/settings-%1-%2.png").arg(names[tab], dark ? u"dark" : u"light"));
        }
        // Two states worth a look: double tap without the paste permission,
        // and a rejected URL under a timed pause.
        settings.setActivationMode(AppSettings::ActivationMode::doubleTap);
        // Set on the window's state directly, because the canPostEvents service above keeps
        // answering true.
        window.state().setCanPostEvents(false);
        settings.pauseCapture(std::chrono::hours(1));
        window.state().setNewExclusionPattern(QStringLiteral("not a link"));
        // The text has spaces in it and is refused, which leaves the error message on the tab for
        // the picture.
        window.exclusionsTab()->addExcludedURL();
        // Indexes 4 and 5 are shortcuts and exclusions, the two tabs that show the states just
        // set.
        for (const int tab : {4, 5}) {
            window.tabs()->setCurrentIndex(tab);
            settle(200);
            window.grab().save(
                folder + QStringLiteral("/settings-%1-states-%2.png").arg(names[tab], dark ? u"dark" : u"light"));
        }
        // The settings outlive this window. Left as they are, double tap and the pause would also
        // show in the plain pictures of the dark pass.
        settings.setActivationMode(AppSettings::ActivationMode::shortcut);
        settings.resumeCapture();
        QElapsedTimer loading;
        // Times the construction alone; showing and painting the sheet come after the message.
        loading.start();
        AcknowledgementsView sheet(Acknowledgements::components(), &window);
        qInfo("acknowledgements built in %lld ms", static_cast<long long>(loading.elapsed()));
        sheet.show();
        settle(200);
        sheet.grab().save(folder + QStringLiteral("/settings-acknowledgements-%1.png").arg(dark ? u"dark" : u"light"));
    }
    // Withdraws the shared pointer while the settings still exist, as they go out of scope right
    // after.
    AppSettings::setShared(nullptr);
    return 0;
}
