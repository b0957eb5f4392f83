#include "Platform/Desktop/X11/ClipboardPasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

ClipboardPasteboard::ClipboardPasteboard(QClipboard::Mode mode, QObject* parent)
    : QObject(parent)
    , clipboard_(QGuiApplication::clipboard())
    , mode_(mode)
{
    if (!clipboard_)
        return;
    if (mode == QClipboard::Selection)
        connect(clipboard_, &QClipboard::selectionChanged, this, &ClipboardPasteboard::clipboardChanged);
    else
        connect(clipboard_, &QClipboard::dataChanged, this, &ClipboardPasteboard::clipboardChanged);
}

const QMimeData* ClipboardPasteboard::contents() const
{
    return clipboard_ ? clipboard_->mimeData(mode_) : nullptr;
}

qint64 ClipboardPasteboard::setContents(QMimeData* data)
{
    if (!clipboard_) {
        delete data;
        return changeCount_;
    }
    writing_ = true;
    clipboard_->setMimeData(data, mode_);
    writing_ = false;
    return ++changeCount_;
}

qint64 ClipboardPasteboard::clearContents()
{
    if (!clipboard_)
        return changeCount_;
    // Owning an empty selection, rather than giving it up, keeps the X
    // server's owner-change report for the clearing from counting as a copy.
    return setContents(new QMimeData);
}

void ClipboardPasteboard::clipboardChanged()
{
    // While we own the selection, every change is one of our writes, which
    // counted itself already.
    if (writing_ || (mode_ == QClipboard::Selection ? clipboard_->ownsSelection() : clipboard_->ownsClipboard()))
        return;
    ++changeCount_;
}
