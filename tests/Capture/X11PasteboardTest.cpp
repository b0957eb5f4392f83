// The pasteboard and workspace layers against a real X server. The parent
// test starts Xvfb and runs this binary again on it (X11Child.*), since the
// Qt application object of a test binary is created before any test runs.
#include "Capture/ClipboardMonitor.h"
#include "Capture/PasteboardReader.h"
#include "Model/ClipboardItem.h"
#include "Platform/Store/ObjectStore.h"
#include "Platform/Desktop/Pasteboard.h"
#include "Platform/Desktop/PasteboardSnapshot.h"
#include "Platform/Desktop/Workspace.h"
#include "Platform/Desktop/X11/X11Workspace.h"
#include "support/TempDir.h"
#include "support/XvfbChildRun.h"
#include "support/TestPng.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <xcb/xcb.h>

namespace {

// isChild asks whether this variable is set and ignores its value. The same name is handed to
// XvfbChildRun::start by the parent test.
const char* const childMarker = "STOVARY_X11_CHILD";
// Set for the child when a window manager runs on its display.
const char* const windowManagerMarker = "STOVARY_X11_WINDOW_MANAGER";

// An EWMH window manager (openbox) on a display for the life of the object.
class WindowManager {
public:
    // A missing openbox, or one that does not start, leaves running_ false and is no failure: the
    // parent test goes on and the child skips the one test that needs a window manager.
    explicit WindowManager(const XvfbServer& server)
    {
        if (QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty())
            return;
        // Starts from the environment of this process so that openbox keeps its search paths and
        // home; DISPLAY alone is replaced, which puts it on the Xvfb server instead of the desktop
        // the tests were started from.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), server.display());
        process_.setProcessEnvironment(env);
        process_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        if (!process_.waitForStarted())
            return;
        // Ready once it has announced itself on the root window.
        running_ = QTest::qWaitFor(
            [&] {
                // The text of the reply is checked as well as the run, because xprop also ends
                // normally when the root window lacks the property.
                QByteArray reply;
                return server.run(QStringLiteral("xprop"),
                           {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")}, &reply)
                    && reply.contains("window id");
            },
            10000);
    }
    // Asks openbox to quit and gives it three seconds. What still runs after that is killed by the
    // destructor of QProcess.
    ~WindowManager()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.terminate();
        process_.waitForFinished(3000);
    }
    bool isRunning() const { return running_; }

private:
    QProcess process_;
    // True once openbox has been seen on the root window. A process that started but did not
    // announce itself within ten seconds leaves it false.
    bool running_ = false;
};

bool isChild()
{
    return qEnvironmentVariableIsSet(childMarker);
}

TEST(X11Pasteboard, RealClipboardUnderXvfb)
{
    // The filter given to the child already leaves this test out. The check covers other runs with
    // the marker set, which would otherwise start one more server and one more child.
    if (isChild())
        GTEST_SKIP() << "the parent test runs only outside the X server";
    if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
        GTEST_SKIP() << "xclip is not installed";
    const XvfbServer server;
    if (!server.isRunning())
        GTEST_SKIP() << server.skipReason().toStdString();

    // Declared after server and so destroyed before it: openbox is ended while its display still
    // exists.
    const WindowManager windowManager(server);
    QProcessEnvironment extra;
    // The child is another process and cannot ask windowManager, so the result travels in its
    // environment. With no window manager the variable stays unset, and that is what the child
    // tests for.
    if (windowManager.isRunning())
        extra.insert(QString::fromLatin1(windowManagerMarker), QStringLiteral("1"));
    // The filter names the fixture, so a further TEST_F(X11Child, ...) is run on the server
    // without a change here.
    const XvfbChildRun child =
        XvfbChildRun::start(server, QStringLiteral("X11Child.*"), QString::fromLatin1(childMarker), extra, 120000);
    // Without a window manager the child skips what needs one.
    child.expectEveryTestPassed(!windowManager.isRunning());
}

TEST(X11Workspace, UnknownWithoutADisplay)
{
    // The display is put back for the tests that follow in this process. qgetenv gives an empty
    // array for an unset variable, so one that was unset before stays unset.
    const QByteArray display = qgetenv("DISPLAY");
    qunsetenv("DISPLAY");
    const X11Workspace workspace;
    EXPECT_FALSE(workspace.frontmostApplication());
    if (!display.isEmpty())
        qputenv("DISPLAY", display);
}

// These tests are part of the ordinary run too, where no display of their own exists. SetUp skips
// them there, and a skip in SetUp keeps the test body from running.
class X11Child : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!isChild())
            GTEST_SKIP() << "run on Xvfb by X11Pasteboard.RealClipboardUnderXvfb";
    }

    // Offers bytes as one target of the CLIPBOARD selection, as another
    // application would, and waits until the change has been seen.
    void copyWithXclip(const QString& target, const QByteArray& bytes)
    {
        const QString path = dir.file(QStringLiteral("offer.bin"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        // The count is read before xclip starts. Read afterwards, it could already include the new
        // copy, and the wait for a greater count would run into its time limit.
        Pasteboard& pasteboard = Pasteboard::general();
        const qint64 before = pasteboard.changeCount();
        // xclip moves itself to the background and keeps the selection from there, so execute
        // returns while the offer stands. No events are handled during execute; the change is
        // noticed in the wait below, which runs the event loop. A failed assertion ends this
        // helper, not the test that called it.
        ASSERT_EQ(QProcess::execute(QStringLiteral("xclip"),
                      {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"), target,
                          QStringLiteral("-i"), path}),
            0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return pasteboard.changeCount() > before; }, 5000)) << target.toStdString();
    }

    TempDir dir;
};

TEST_F(X11Child, CopiesOfOtherApplicationsArriveWithTheirTypes)
{
    Pasteboard& pasteboard = Pasteboard::general();

    // The last three bytes are the UTF-8 form of the check mark expected below. The target names
    // no charset, so this also covers that plain text is read as UTF-8.
    copyWithXclip(QStringLiteral("text/plain"), "plain text \xe2\x9c\x93");
    EXPECT_TRUE(pasteboard.types().contains(PasteboardType::string));
    EXPECT_EQ(pasteboard.string(PasteboardType::string), QStringLiteral("plain text ✓"));

    copyWithXclip(QStringLiteral("text/html"), "<p>an <b>HTML</b> copy</p>");
    EXPECT_TRUE(pasteboard.types().contains(PasteboardType::html));
    EXPECT_EQ(pasteboard.string(PasteboardType::html), QStringLiteral("<p>an <b>HTML</b> copy</p>"));

    // The escape %20 must come back as a space in the local path, and the line end after the
    // second entry must not give a third URL.
    copyWithXclip(QStringLiteral("text/uri-list"), "file:///tmp/one.txt\r\nfile:///tmp/two%20words.png\r\n");
    EXPECT_EQ(pasteboard.fileURLs(),
        (QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/one.txt")),
            QUrl::fromLocalFile(QStringLiteral("/tmp/two words.png"))}));

    const QByteArray png = testPng(4, 3, Qt::blue, QImage::Format_RGB32);
    copyWithXclip(QStringLiteral("image/png"), png);
    EXPECT_TRUE(pasteboard.types().contains(PasteboardType::png));
    // Bytes are compared, not pixels: the PNG has to arrive exactly as it was offered.
    const auto image = PasteboardReader::readImageBytes(pasteboard.offer());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->first, png);
    EXPECT_FALSE(image->second);

    // The target name alone marks the copy. The monitor test below uses the same target for a copy
    // that must not be captured.
    copyWithXclip(QStringLiteral("x-kde-passwordManagerHint"), "secret");
    EXPECT_TRUE(pasteboard.types().contains(PasteboardType::concealed));
}

TEST_F(X11Child, OwnWriteCountsOnceAndReachesOtherApplications)
{
    Pasteboard& pasteboard = Pasteboard::general();
    PasteboardItem item;
    item.setString(PasteboardType::string, QStringLiteral("written by us"));
    // The count returned is already the current one, before the event loop has run.
    const qint64 written = pasteboard.writeItems({item});
    EXPECT_EQ(written, pasteboard.changeCount());

    QProcess reader;
    // Started without waiting for the end: this process owns the selection and must answer xclip
    // from its own event loop, which a blocking wait would hold up.
    reader.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o")});
    // Serve the selection request while xclip waits for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return reader.state() == QProcess::NotRunning; }, 5000));
    EXPECT_EQ(reader.readAllStandardOutput(), QByteArray("written by us"));
    // The server sent the notice of our own ownership change before xclip's
    // request, which has now been served: had it counted, it would show.
    EXPECT_EQ(pasteboard.changeCount(), written);

    // Clearing counts as one change, as a write does: with written at 7 it returns 8. Reading the
    // text afterwards gives no value, which is not the same as an empty string.
    const qint64 cleared = pasteboard.clearContents();
    EXPECT_EQ(cleared, written + 1);
    EXPECT_FALSE(pasteboard.string(PasteboardType::string));
}

TEST_F(X11Child, MonitorTakesACopyFromTheRealClipboard)
{
    // Declared before monitor and so destroyed after it, since the recorder inside the monitor
    // writes into this list through a plain pointer.
    std::vector<CaptureInputs> captured;
    struct Recorder final : CaptureProcessor {
        std::vector<CaptureInputs>* out;
        void process(CaptureInputs inputs) override { out->push_back(std::move(inputs)); }
    };
    // The monitor takes over the recorder, so its results are kept outside it. The pointer to the
    // list is set before the recorder is moved away.
    auto recorder = std::make_unique<Recorder>();
    recorder->out = &captured;
    ClipboardMonitor monitor(ObjectStore::openInMemory({&ClipboardItem::entityDescription()}));
    monitor.setCaptureProcessor(std::move(recorder));
    monitor.startMonitoring();
    QTest::qWait(300);

    copyWithXclip(QStringLiteral("text/plain"), "copied in another application");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !captured.empty(); }, 5000));
    EXPECT_EQ(captured.front().string, QStringLiteral("copied in another application"));

    Pasteboard& general = Pasteboard::general();
    const qint64 before = general.changeCount();
    copyWithXclip(QStringLiteral("x-kde-passwordManagerHint"), "secret");
    // The monitor has looked at the new copy once its count caught up.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return general.changeCount() > before && monitor.lastChangeCount() == general.changeCount(); }, 5000));
    // Still the first copy alone. The concealed one was seen, as the wait above has shown, but was
    // not handed to the processor.
    EXPECT_EQ(captured.size(), 1u);
}

// Takes the CLIPBOARD selection on a connection of its own and never answers
// a request, as a hung program does.
class SilentOwner {
public:
    SilentOwner()
    {
        // A null display name makes xcb use DISPLAY. Nothing in this class reads events from the
        // connection, so requests for the selection stay unanswered.
        connection_ = xcb_connect(nullptr, nullptr);
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        // A selection belongs to a window, so one is made though it is not shown. For an
        // input-only window the protocol demands depth 0 and border 0; XCB_COPY_FROM_PARENT, given
        // as the depth, is that 0.
        const xcb_window_t window = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
            XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        // The 9 is the length of the name, and the 0 before it lets the server create the atom if
        // it does not exist yet. The reply belongs to the caller and is freed below.
        xcb_intern_atom_reply_t* atom =
            xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, 9, "CLIPBOARD"), nullptr);
        xcb_set_selection_owner(connection_, window, atom->atom, XCB_CURRENT_TIME);
        std::free(atom);
        xcb_aux_sync();
    }
    // Closing the connection makes the server destroy the window, and the selection loses its
    // owner with it. The test below relies on this when it resets the owner.
    ~SilentOwner() { xcb_disconnect(connection_); }

private:
    // xcb buffers requests. Asking for a reply sends them and waits, and since the server handles
    // the requests of one connection in order, the selection has been taken when the reply
    // arrives.
    void xcb_aux_sync() { std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr)); }
    xcb_connection_t* connection_ = nullptr;
};

TEST_F(X11Child, AnOwnerThatNeverAnswersHoldsUpNoWindowAndTheReadIsDropped)
{
    Pasteboard& pasteboard = Pasteboard::general();
    const qint64 before = pasteboard.changeCount();
    // Held in an optional so that the owner can go in the middle of the test, and built in place
    // because the destructor closes the connection and must run once.
    std::optional<SilentOwner> owner(std::in_place);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pasteboard.changeCount() > before; }, 5000));

    // Counts how often the event loop got a turn while the read was pending. The check at the end
    // asks for half of the possible ticks, to allow for a busy machine: after 2000 ms that is 2000
    // / 50 / 2 = 20 of about 40.
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(50);
    bool answered = false;
    bool gotNothing = false;
    QElapsedTimer waited;
    waited.start();
    pasteboard.fetch(Pasteboard::ReadPurpose::everything, [&](const QMimeData* mime) {
        answered = true;
        gotNothing = mime == nullptr;
    });
    EXPECT_FALSE(answered) << "the read waits on its own thread";
    // Waits longer than the three seconds demanded below, so that a late answer fails there with
    // its measured time and not here.
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 5000));
    EXPECT_TRUE(gotNothing);
    EXPECT_LT(waited.elapsed(), 3000);
    // The event loop ran all along: about one tick every 50 ms.
    EXPECT_GE(ticks, waited.elapsed() / 50 / 2);

    // The owner goes; the next test starts from an unowned clipboard.
    const qint64 owned = pasteboard.changeCount();
    owner.reset();
    // Losing the owner is counted as a change as well, so a greater count shows that the
    // pasteboard has noticed it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pasteboard.changeCount() > owned; }, 5000));
}

TEST_F(X11Child, FetchHandsOverAnotherProgramsCopyAndWatchesRequestsForOurs)
{
    Pasteboard& pasteboard = Pasteboard::general();
    copyWithXclip(QStringLiteral("text/html"), "<p>fetched <b>off</b> the thread</p>");
    // The snapshot is taken inside the callback, so nothing below uses the mime pointer after the
    // callback has ended. A failed read leaves this empty and the wait runs out.
    std::optional<PasteboardSnapshot> fetched;
    pasteboard.fetch(Pasteboard::ReadPurpose::everything,
        [&](const QMimeData* mime) { fetched = mime ? std::optional(PasteboardSnapshot::of(mime)) : std::nullopt; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return fetched.has_value(); }, 5000));
    EXPECT_EQ(fetched->formats,
        (QList<std::pair<QString, QByteArray>>{{QStringLiteral("text/html"), "<p>fetched <b>off</b> the thread</p>"}}));

    PasteboardItem item;
    item.setString(PasteboardType::string, QStringLiteral("ours"));
    pasteboard.writeItems({item});
    QList<std::uint64_t> requests;
    // The observer is set after our own write and before xclip starts, so the list holds what
    // xclip asks for.
    pasteboard.setRequestObserver([&](std::uint64_t requestor) { requests << requestor; });
    QProcess reader;
    reader.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return reader.state() == QProcess::NotRunning; }, 5000));
    // The observer refers to a local list, while the pasteboard is shared by the tests of this
    // process, so it is taken out before the list goes.
    pasteboard.setRequestObserver(nullptr);
    EXPECT_EQ(reader.readAllStandardOutput(), QByteArray("ours"));
    ASSERT_EQ(requests.size(), 1) << "the text was asked for once (the list of targets is no request)";
    // winId() makes the temporary window create its native window, which stands for this program
    // in the comparison.
    EXPECT_FALSE(pasteboard.sameProgram(requests.front(), QWindow().winId())) << "xclip is another program";
}

TEST_F(X11Child, BackgroundFetchWorksOnAnotherThreadAndFinishesOnThisOne)
{
    Pasteboard& pasteboard = Pasteboard::general();
    const QByteArray text(3 << 20, 'x'); // large enough to come in pieces (INCR)
    // Offered under the X target name instead of text/plain; it must be readable as the same
    // string type.
    copyWithXclip(QStringLiteral("UTF8_STRING"), text);
    QThread* const guiThread = QThread::currentThread();
    // Set on the work thread and read on this one. read is a plain optional: it is looked at after
    // done, which the finishing callback sets on this thread once the work is over.
    std::atomic<QThread*> workThread{nullptr};
    std::optional<QString> read;
    bool done = false;
    pasteboard.fetchInBackground(
        Pasteboard::ReadPurpose::capture,
        [&](const QMimeData* mime) {
            workThread = QThread::currentThread();
            read = PasteboardOffer(mime).string(PasteboardType::string);
        },
        [&] {
            EXPECT_EQ(QThread::currentThread(), guiThread);
            done = true;
        });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
    EXPECT_NE(workThread.load(), guiThread);
    EXPECT_EQ(read, QString::fromLatin1(text));
}

TEST_F(X11Child, FrontmostApplicationIsTheActiveWindowsApplication)
{
    if (!qEnvironmentVariableIsSet(windowManagerMarker))
        GTEST_SKIP() << "openbox is not installed: no window manager to name the active window";
    QWindow window;
    window.resize(200, 100);
    window.show();
    // The window has to be on screen before it can be made active, hence the wait before the
    // request.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.requestActivate();

    // Name the window's class in a desktop file, as an installed application does.
    QProcess xprop;
    // The class is read back from the window instead of being assumed. Blocking is fine here,
    // unlike in the clipboard tests: the X server answers xprop, not this process.
    xprop.start(
        QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window.winId()), QStringLiteral("WM_CLASS")});
    ASSERT_TRUE(xprop.waitForFinished(5000));
    const QString reply = QString::fromUtf8(xprop.readAllStandardOutput()); // WM_CLASS(STRING) = "inst", "Class"
    // Splitting at the quotes gives the parts WM_CLASS(STRING) =, inst, a comma, Class; counted
    // from 0, the class is part 3.
    const QString windowClass = reply.section(u'"', 3, 3);
    ASSERT_FALSE(windowClass.isEmpty()) << reply.toStdString();
    // The run needs XDG_DATA_HOME to point at a folder of its own. Unset, it would give the path
    // /applications.
    const QString applications = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications");
    ASSERT_TRUE(QDir().mkpath(applications));
    QFile desktop(applications + QStringLiteral("/org.example.StovaryProbe.desktop"));
    ASSERT_TRUE(desktop.open(QIODevice::WriteOnly));
    desktop.write(
        "[Desktop Entry]\nType=Application\nName=Stovary Probe\nExec=true\nStartupWMClass=" + windowClass.toUtf8() + "\n");
    desktop.close();

    // Filled by the wait below and kept for the checks. If the wait runs out with some other
    // window in front, the comparisons still show which application was found.
    std::optional<RunningApplication> frontmost;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            frontmost = Workspace::shared().frontmostApplication();
            return frontmost && frontmost->windowId == window.winId();
        },
        10000));
    ASSERT_TRUE(frontmost);
    // The identifier is the name of the desktop file without its ending, and the display name is
    // its Name entry. The process is this one, since the window is its own.
    EXPECT_EQ(frontmost->bundleIdentifier, QStringLiteral("org.example.StovaryProbe"));
    EXPECT_EQ(frontmost->localizedName, QStringLiteral("Stovary Probe"));
    EXPECT_EQ(frontmost->processIdentifier, QCoreApplication::applicationPid());
    window.close();
}

} // namespace
