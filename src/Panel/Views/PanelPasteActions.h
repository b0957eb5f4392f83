#pragma once

#include "Panel/State/PanelServices.h"
#include "Panel/State/Paste/PasteService.h"
#include "Platform/Desktop/Workspace.h"

#include <QString>
#include <Qt>

#include <functional>
#include <memory>
#include <optional>

class ClipboardItem;
class ModelContext;

// The panel's two ways of pasting: a history item (a click, Return, a
// number shortcut) and a plain text that is no item (a colour format, an
// SVG's code, a picked emoji). Both put the content on the clipboard, keep
// the capture from recording it, decide whether the panel closes and leave
// the keystroke and the restore to PasteService. Main thread only.
class PanelPasteActions {
public:
    static inline const QString copiedToast = QStringLiteral("Copied. Press Ctrl+V to paste.");
    static inline const QString noTargetToast =
        QStringLiteral("Copied. No window to paste into: press Ctrl+V where you want it.");
    static inline const QString fileDeletedToast = QStringLiteral("File was deleted");
    static inline const QString filesDeletedToast = QStringLiteral("Files were deleted");
    static inline const QString fileUnavailableToast = QStringLiteral("File is unavailable");

    // What the actions need of the panel and the shell.
    struct Host {
        std::function<bool()> isPanelPinned;
        std::function<void(const QString&)> showToast;
        // The application that was active before the panel opened.
        std::function<std::optional<RunningApplication>()> previousApp;
        // Closes the panel and gives the keyboard back to the previous application.
        std::function<void()> hidePanel;
        std::function<Qt::KeyboardModifiers()> modifiers;
        // Modifiers still held from the shortcut that opened the panel.
        std::function<Qt::KeyboardModifiers()> residualModifiers;
        // Removes an item whose files are gone (without the panel's deletion
        // animation); without one the item is deleted from the context.
        std::function<void(const std::shared_ptr<ClipboardItem>&)> removeItem;
    };

    PanelPasteActions(ModelContext& context, const PanelServices& services, Host host);

    void pasteItem(const std::shared_ptr<ClipboardItem>& item, bool fromClick);
    void pasteText(const QString& text);

    // The "n of m files were deleted" text.
    static QString missingFilesToast(int missing, int total);

private:
    // The window to type into: the active one unless it is ours, else the previous one.
    PasteService::Target pinnedPanelTarget() const;
    PasteService::Target previousTarget() const;
    // False when the item must not be pasted (its files are gone or unavailable).
    bool checkFiles(const std::shared_ptr<ClipboardItem>& item);
    void writeItem(const ClipboardItem& item, bool plainText);
    void writeText(const QString& text);
    void finishWithoutAccess(bool keepOpen);
    void finishWithoutTarget();
    // Keeps the capture from recording the panel's own write.
    void ignoreNextChange(qint64 changeCount);

    ModelContext& context_;
    const PanelServices& services_;
    Host host_;
};
