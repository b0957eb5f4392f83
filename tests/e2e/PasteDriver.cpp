// Drives the paste service end to end on a real X server (run by
// paste_e2e.sh under Xvfb and openbox): windows of other programs (a plain
// Qt text window and terminals) are focused, a window of this process
// stands in for the panel and takes the focus, and then an item is chosen:
// the stand-in hides and the item is pasted into the window focused before.
// Each run checks that the item's text arrives in the target and that the
// clipboard holds its earlier content again afterwards, and times the
// choice until the text arrives.
//
// Usage: stovary_paste_driver <runs> <target window program> [terminal...]
// Each terminal is "name=command" and must run its -e argument.
#include "Capture/ClipboardMonitor.h"
#include "Model/AppSettings.h"
#include "Model/ClipboardItem.h"
#include "Panel/State/Drag/DragTemporaryFiles.h"
#include "Panel/State/Drag/ItemDragCoordinator.h"
#include "Panel/State/Drag/ItemDragState.h"
#include "Panel/State/Paste/PasteService.h"
#include "Platform/Core/Clock.h"
#include "Platform/Desktop/ActiveWindow.h"
#include "Platform/Desktop/KeyEventPoster.h"
#include "Platform/Core/UserDefaults.h"
#include "Platform/Desktop/Pasteboard.h"
#include "Platform/Desktop/WindowList.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Store/ObjectStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QRasterWindow>
#include <QTemporaryDir>
#include <QThread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Runs the event loop until done() holds or timeoutMs pass.
bool spin(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::usleep(200);
    }
    return true;
}

void say(const QString& line)
{
    std::fprintf(stdout, "%s\n", qPrintable(line));
    std::fflush(stdout);
}

// Runs a command while the event loop keeps answering the X server's
// selection requests (xclip reads and writes the clipboard we may own).
std::optional<QByteArray> run(const QString& program, const QStringList& arguments, const QByteArray& input = {})
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted())
        return std::nullopt;
    if (!input.isNull()) {
        process.write(input);
        process.closeWriteChannel();
    }
    if (!spin([&] { return process.state() == QProcess::NotRunning; }, 5000))
        return std::nullopt;
    return process.readAllStandardOutput();
}

struct Target {
    QString name;
    QString program;
    QStringList arguments;
    QString fifo;
    int fd = -1;
    QByteArray received;
    QProcess process;
    std::optional<ActiveWindow::Info> window;

    void readAvailable()
    {
        char buffer[4096];
        ssize_t got;
        while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
            received.append(buffer, got);
    }
};

bool startTarget(Target& target)
{
    if (::mkfifo(QFile::encodeName(target.fifo).constData(), 0600) != 0)
        return false;
    // Read and write: the FIFO never reports end of file between writers.
    target.fd = ::open(QFile::encodeName(target.fifo).constData(), O_RDWR | O_NONBLOCK);
    if (target.fd < 0)
        return false;
    target.process.start(target.program, target.arguments);
    if (!target.process.waitForStarted())
        return false;
    // A new window gets the focus under openbox.
    const qint64 pid = target.process.processId();
    spin(
        [&] {
            const auto active = ActiveWindow::shared().active();
            // Terminals may not name their process; their window has a class.
            if (active && ActiveWindow::shared().exists(active->id)
                && (active->processIdentifier == pid || (active->processIdentifier == 0 && !active->className.isEmpty())))
                target.window = active;
            return target.window.has_value();
        },
        10000);
    return target.window.has_value();
}

bool activate(ActiveWindow::WindowId window)
{
    ActiveWindow::shared().activate(window);
    return spin(
        [&] {
            const auto active = ActiveWindow::shared().active();
            return active && active->id == window;
        },
        3000);
}

// A drop on the window's middle lands on it: the window list finds it
// there once it is moved to a known place on top of the others.
bool windowListFinds(const Target& target)
{
    const QString id = QString::number(target.window->id);
    if (!run(QStringLiteral("xdotool"),
            {QStringLiteral("windowmove"), QStringLiteral("--sync"), id, QStringLiteral("40"), QStringLiteral("40")})
        || !run(QStringLiteral("xdotool"),
            {QStringLiteral("windowsize"), QStringLiteral("--sync"), id, QStringLiteral("400"), QStringLiteral("300")}))
        return false;
    std::optional<ActiveWindow::Info> found;
    spin(
        [&] {
            found = WindowList::shared().windowAt(QPoint(240, 190));
            return found && found->id == target.window->id;
        },
        3000);
    return found && found->id == target.window->id;
}

QString clipboardText()
{
    const QMimeData* mime = Pasteboard::general().contents();
    return mime ? mime->text() : QString();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// One choice: the earlier content is set by another program, the target is
// focused, the stand-in panel takes the focus, the item is chosen. Returns
// the milliseconds from the choice to the text's arrival.
std::optional<double> pasteOnce(Target& target, QWindow& panel, ModelContext& context, PasteService& paste, int run)
{
    const QString earlier = QStringLiteral("earlier-%1-%2").arg(target.name).arg(run);
    if (!::run(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-i")},
            earlier.toUtf8())
        || !spin([&] { return clipboardText() == earlier; }, 3000)) {
        say(QStringLiteral("FAIL: %1: could not set the earlier clipboard").arg(target.name));
        return std::nullopt;
    }
    if (!activate(target.window->id)) {
        say(QStringLiteral("FAIL: %1: the target window did not take the focus").arg(target.name));
        return std::nullopt;
    }
    panel.show();
    panel.requestActivate();
    if (!spin(
            [&] {
                const auto active = ActiveWindow::shared().active();
                return active && active->processIdentifier == QCoreApplication::applicationPid();
            },
            3000)) {
        say(QStringLiteral("FAIL: %1: the stand-in panel did not take the focus").arg(target.name));
        return std::nullopt;
    }

    const QString token = QStringLiteral("pasted-%1-%2").arg(target.name).arg(run);
    auto item = ClipboardItem::create(ClipboardItemType::text);
    item->setTextContent(token);
    context.insert(item);

    QElapsedTimer choice;
    choice.start();
    panel.hide();
    paste.pasteItem(*item, target.window, false, PasteService::itemPasteDelay);
    const bool arrived = spin(
        [&] {
            target.readAvailable();
            return target.received.contains(token.toUtf8());
        },
        5000);
    const double elapsed = choice.nsecsElapsed() / 1e6;
    if (!arrived) {
        say(QStringLiteral("FAIL: %1: the text did not arrive (received: %2)")
                .arg(target.name, QString::fromUtf8(target.received.right(200))));
        return std::nullopt;
    }
    if (!spin([&] { return !paste.isPasting(); }, 3000)) {
        say(QStringLiteral("FAIL: %1: the clipboard was not restored").arg(target.name));
        return std::nullopt;
    }
    // Read back by another program, as the user's next paste would.
    const auto restored =
        ::run(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o")});
    if (restored != earlier.toUtf8()) {
        say(QStringLiteral("FAIL: %1: the clipboard holds \"%2\" after the paste, not \"%3\"")
                .arg(target.name, QString::fromUtf8(restored.value_or("(unreadable)")), earlier));
        return std::nullopt;
    }
    return elapsed;
}

// A drag of a text item from the stand-in panel onto the target window,
// with the real pointer (XTest through xdotool): the text must arrive by the
// drop alone, and the clipboard must stay as it was.
bool dragOnce(Target& target, QWindow& panel, ModelContext& context, PasteService& paste, const QString& dragFolder)
{
    const QString token = QStringLiteral("dragged-%1").arg(target.name);
    auto item = ClipboardItem::create(ClipboardItemType::text);
    item->setTextContent(token);
    context.insert(item);
    const QString before = clipboardText();

    DragTemporaryFiles files(dragFolder, Clock::shared());
    ItemDragState state;
    ItemDragCoordinator coordinator(files, state, paste, WindowList::shared());
    coordinator.setPanelWindow(&panel);
    ItemDragCoordinator::Hooks hooks;
    hooks.hitTest = [&](const QPointF&) { return std::optional<QUuid>(item->id()); };
    hooks.fetchItem = [&](const QUuid&) { return item; };
    bool ended = false;
    hooks.itemDragEnded = [&] { ended = true; };
    coordinator.setHooks(hooks);
    coordinator.installMonitors();

    panel.setGeometry(700, 100, 360, 300);
    panel.show();
    panel.requestActivate();
    spin([&] { return panel.isExposed(); }, 3000);
    QProcess pointer;
    pointer.start(QStringLiteral("xdotool"),
        QStringLiteral("mousemove 800 200 sleep 0.3 mousedown 1 sleep 0.2 mousemove 790 205 sleep 0.2 "
                       "mousemove 500 200 sleep 0.2 mousemove 240 190 sleep 0.2 mousemove 242 192 sleep 0.4 mouseup 1")
            .split(u' '));
    const bool arrived = spin(
        [&] {
            target.readAvailable();
            return target.received.contains(token.toUtf8()) && ended;
        },
        10000);
    spin([&] { return pointer.state() == QProcess::NotRunning; }, 5000);
    panel.hide();
    if (!arrived) {
        say(QStringLiteral("FAIL: %1: the dragged text did not arrive (drag ended: %2)").arg(target.name).arg(ended));
        return false;
    }
    if (clipboardText() != before) {
        say(QStringLiteral("FAIL: %1: a drop onto another program changed the clipboard").arg(target.name));
        return false;
    }
    say(QStringLiteral("drag %1: the dropped text arrived").arg(target.name));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        say(QStringLiteral("usage: stovary_paste_driver <runs> <target window program> [name=terminal...]"));
        return 2;
    }
    const int runs = args.at(1).toInt();
    QTemporaryDir work;
    auto store = ObjectStore::openInMemory({&ClipboardItem::entityDescription()});

    std::vector<std::unique_ptr<Target>> targets;
    auto addTarget = [&](const QString& name, const QString& program, const QStringList& arguments) {
        auto target = std::make_unique<Target>();
        target->name = name;
        target->fifo = work.filePath(name + QStringLiteral(".fifo"));
        target->program = program;
        target->arguments = arguments;
        for (QString& argument : target->arguments)
            argument.replace(QStringLiteral("@FIFO@"), target->fifo);
        targets.push_back(std::move(target));
    };
    addTarget(QStringLiteral("window"), args.at(2), {QStringLiteral("@FIFO@")});
    for (int i = 3; i < args.size(); ++i) {
        const QString name = args.at(i).section(u'=', 0, 0);
        const QString program = args.at(i).section(u'=', 1);
        // The terminal hands what is typed to cat, unchanged and at once.
        addTarget(name, program,
            {QStringLiteral("-e"), QStringLiteral("sh"), QStringLiteral("-c"),
                QStringLiteral("stty raw -echo; exec cat > '@FIFO@'")});
    }

    // The program's paste service over this display.
    PasteService paste({Clock::shared(), Pasteboard::general(), ActiveWindow::shared(), KeyEventPoster::shared(),
        AppSettings::shared(), UserDefaults::standard(), [] { return ClipboardMonitor::shared(); }});
    paste.setPrimarySelection(Pasteboard::primarySelection());

    QRasterWindow panel;
    panel.setTitle(QStringLiteral("Stand-in panel"));
    panel.resize(360, 300);

    int failures = 0;
    for (auto& target : targets) {
        if (!startTarget(*target)) {
            say(QStringLiteral("FAIL: %1: could not start %2").arg(target->name, target->program));
            ++failures;
            continue;
        }
        if (!windowListFinds(*target)) {
            say(QStringLiteral("FAIL: %1: the window list does not find the window under its middle").arg(target->name));
            ++failures;
        }
        say(QStringLiteral("%1: window 0x%2 (pid %3, WM_CLASS %4 %5)")
                .arg(target->name)
                .arg(target->window->id, 0, 16)
                .arg(target->window->processIdentifier)
                .arg(target->window->instanceName, target->window->className));
        std::vector<double> times;
        for (int run = 0; run < runs; ++run) {
            if (const auto elapsed = pasteOnce(*target, panel, store->mainContext(), paste, run))
                times.push_back(*elapsed);
            else
                ++failures;
        }
        if (!times.empty()) {
            say(QStringLiteral("paste %1 (WM_CLASS %2): choice to text arriving, median %3 ms (min %4, max %5) over %6 runs")
                    .arg(target->name, target->window->className)
                    .arg(median(times), 0, 'f', 1)
                    .arg(*std::min_element(times.begin(), times.end()), 0, 'f', 1)
                    .arg(*std::max_element(times.begin(), times.end()), 0, 'f', 1)
                    .arg(times.size()));
        }
        // Plain text windows take drops; terminals here do not.
        if (target->name == QStringLiteral("window")
            && !dragOnce(*target, panel, store->mainContext(), paste, work.filePath(QStringLiteral("drag"))))
            ++failures;
        target->process.terminate();
        target->process.waitForFinished(3000);
    }
    return failures == 0 ? 0 : 1;
}
