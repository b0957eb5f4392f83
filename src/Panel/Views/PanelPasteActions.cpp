/*
 * Turns a paste request into a keystroke sent to another window or, where that is not possible,
 * into a plain copy with a message. Both entry points look up the previous window first, then test
 * paste access, then the target, and hide the panel just before handing over to the paste service.
 * An item also has its files checked before anything is written, which can end the request and
 * even delete the item. The direct clipboard writes pass their change count to the capture
 * monitor.
 */
#include "Panel/Views/PanelPasteActions.h"

#include "Capture/ClipboardMonitor.h"
#include "Model/ClipboardItem.h"
#include "Panel/Views/EmojiText.h"
#include "Platform/Core/Clock.h"
#include "Platform/Core/Log.h"
#include "Platform/Desktop/ActiveWindow.h"
#include "Platform/Desktop/PasteAccess.h"
#include "Platform/Desktop/Pasteboard.h"
#include "Platform/Store/ModelContext.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMimeData>

#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// Used when the panel has just been hidden, so the explanation follows the hiding instead of
// competing with it.
constexpr auto explanationDelay = 300ms;

PasteService::Target targetOf(const std::optional<RunningApplication>& app)
{
    // A window id of 0 counts as no window. The empty result makes the callers copy instead of
    // paste.
    if (!app || app->windowId == 0)
        return std::nullopt;
    ActiveWindow::Info info;
    info.id = app->windowId;
    info.processIdentifier = app->processIdentifier;
    info.className = app->bundleIdentifier;
    return info;
}

bool isOwn(const ActiveWindow::Info& window)
{
    // A process id of 0 never matches, so a window whose process is unknown is treated as foreign.
    return window.processIdentifier != 0 && window.processIdentifier == QCoreApplication::applicationPid();
}

// A missing file is really gone when the folder that held it can still be
// read; a folder that cannot (an unmounted volume, an unreachable share)
// says nothing about the file.
bool isReallyGone(const QUrl& url)
{
    const QString path = url.toLocalFile();
    // A URL that is not a local file has an empty path and counts as not gone, so it can never
    // cause a deletion.
    if (path.isEmpty() || QFileInfo::exists(path))
        return false;
    const QString folder = QFileInfo(path).absolutePath();
    // Looking a name up in a folder needs the execute right as well as read. For /media/disk/a.png
    // with /media/disk missing, access() fails and the file is reported as not gone.
    return ::access(QFile::encodeName(folder).constData(), R_OK | X_OK) == 0;
}

} // namespace

PanelPasteActions::PanelPasteActions(ModelContext& context, const PanelServices& services, Host host)
    : context_(context)
    , services_(services)
    , host_(std::move(host))
{
}

void PanelPasteActions::ignoreNextChange(qint64 changeCount)
{
    if (ClipboardMonitor* monitor = services_.monitor())
        monitor->ignoreNextChange(changeCount);
}

QString PanelPasteActions::missingFilesToast(int missing, int total)
{
    return QStringLiteral("%1 of %2 files were deleted").arg(missing).arg(total);
}

PasteService::Target PanelPasteActions::previousTarget() const
{
    return targetOf(host_.previousApp ? host_.previousApp() : std::nullopt);
}

PasteService::Target PanelPasteActions::pinnedPanelTarget() const
{
    // A pinned panel stays open while the user moves between windows, so the window remembered
    // from its opening may be out of date.
    if (const auto active = services_.activeWindow->active(); active && !isOwn(*active))
        return active;
    return previousTarget();
}

bool PanelPasteActions::checkFiles(const std::shared_ptr<ClipboardItem>& item)
{
    const ClipboardItemType kind = item->type();
    if ((kind != ClipboardItemType::file && kind != ClipboardItemType::media) || !item->fileURL())
        return true;
    // The first file is stored apart from the others: a file URL plus two additional strings makes
    // a total of 3.
    const int total = 1 + static_cast<int>(item->additionalFileURLStrings().value_or(QStringList()).size());
    const int available = item->itemCount(true);
    if (available >= total)
        return true;
    if (available > 0) {
        // Some files are left, so the paste goes on. With 2 of 3 available the toast counts 1 of 3
        // as deleted.
        host_.showToast(missingFilesToast(total - available, total));
        return true;
    }
    // Nothing to paste. The item leaves the history only when it is not
    // pinned and every file is known to be gone, not merely out of reach.
    const QList<QUrl> urls = item->bundleFileURLs();
    const bool gone = std::all_of(urls.begin(), urls.end(), isReallyGone);
    if (item->isPinned() || !gone) {
        host_.showToast(fileUnavailableToast);
        return false;
    }
    if (host_.removeItem) {
        host_.removeItem(item);
    } else {
        context_.remove(item);
        // Only this fallback saves the context here. A failed save is logged, and the toast still
        // follows.
        if (!context_.save())
            Log::system(QStringLiteral("Panel: could not save the deletion of an item whose files are gone"));
    }
    host_.showToast(total >= 2 ? filesDeletedToast : fileDeletedToast);
    return false;
}

void PanelPasteActions::writeItem(const ClipboardItem& item, bool plainText)
{
    const std::shared_ptr<ClipboardItem> reference = item.pinnedReference();
    // The write has to run first because its result is the change count to ignore. An item with a
    // pinned reference is written from that reference.
    ignoreNextChange(PasteService::writeItemToPasteboard(reference ? *reference : item, *services_.clipboard, plainText));
}

void PanelPasteActions::pasteItem(const std::shared_ptr<ClipboardItem>& item, bool fromClick)
{
    if (!item)
        return;
    const Qt::KeyboardModifiers modifiers = host_.modifiers ? host_.modifiers() : Qt::NoModifier;
    const bool plainText = modifiers.testFlag(Qt::ShiftModifier);
    const PasteService::Target previous = previousTarget();
    const Qt::KeyboardModifiers residual = host_.residualModifiers ? host_.residualModifiers() : Qt::NoModifier;
    // A Ctrl+click keeps the panel open for further pastes. If Ctrl is still held from the
    // shortcut that opened the panel, the residual modifiers contain it and the click closes the
    // panel as usual.
    const bool keepOpen =
        previous && fromClick && modifiers.testFlag(Qt::ControlModifier) && !residual.testFlag(Qt::ControlModifier);
    // Runs before any clipboard write, so an item that cannot be pasted leaves the present
    // clipboard content alone.
    if (!checkFiles(item))
        return;
    if (!PasteAccess::isTrusted()) {
        writeItem(*item, plainText);
        finishWithoutAccess(keepOpen);
        return;
    }
    const bool panelStays = host_.isPanelPinned() || keepOpen;
    // Only a pinned panel looks at the active window. A panel kept open by Ctrl+click still pastes
    // into the previous one.
    const PasteService::Target target = host_.isPanelPinned() ? pinnedPanelTarget() : previous;
    // No known window to type into: a keystroke would land wherever the
    // focus happens to be (a terminal could run a pasted line). The item
    // stays on the clipboard instead.
    if (!target) {
        writeItem(*item, plainText);
        finishWithoutTarget();
        return;
    }
    // Hiding comes before the paste because it returns the keyboard to the previous application,
    // which is to receive the keystroke.
    if (!panelStays)
        host_.hidePanel();
    services_.paste->pasteItem(*item, target, plainText, PasteService::itemPasteDelay);
}

void PanelPasteActions::writeText(const QString& text)
{
    auto mime = std::make_unique<QMimeData>();
    mime->setText(text);
    // release() gives up ownership of the mime data, so the clipboard has to take it over.
    ignoreNextChange(services_.clipboard->setContents(mime.release()));
}

// Like an item, the text goes back off the clipboard once the target took it.
void PanelPasteActions::pasteText(const QString& text)
{
    const PasteService::Target previous = previousTarget();
    // Emoji-only text activates the previous window before the access check, so this happens even
    // when the text ends up merely copied.
    if (isEmojiOnly(text) && previous)
        services_.activeWindow->activate(previous->id);
    if (!PasteAccess::isTrusted()) {
        writeText(text);
        finishWithoutAccess(false);
        return;
    }
    const PasteService::Target target = host_.isPanelPinned() ? pinnedPanelTarget() : previous;
    if (!target) {
        writeText(text);
        finishWithoutTarget();
        return;
    }
    if (!host_.isPanelPinned())
        host_.hidePanel();
    services_.paste->pasteText(text, target, PasteService::stringPasteDelay);
}

void PanelPasteActions::finishWithoutAccess(bool keepOpen)
{
    // The panel remains visible, so the toast and the explanation can come at once.
    if (keepOpen || host_.isPanelPinned()) {
        host_.showToast(copiedToast);
        services_.paste->explainPasteAccess(pinnedPanelTarget());
        return;
    }
    // Read before hidePanel, so the explanation gets the target as it was while the panel was
    // open.
    const PasteService::Target previous = previousTarget();
    host_.hidePanel();
    services_.paste->explainPasteAccessLater(previous, explanationDelay);
}

void PanelPasteActions::finishWithoutTarget()
{
    // Neither caller has hidden the panel by this point, so it stays as it was.
    host_.showToast(noTargetToast);
}
