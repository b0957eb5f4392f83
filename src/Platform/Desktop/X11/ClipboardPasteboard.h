#pragma once

#include "Platform/Desktop/Pasteboard.h"

#include <QClipboard>
#include <QObject>

// The general pasteboard on X11: the CLIPBOARD selection through QClipboard.
// Qt reports every change of the selection's owner (XFixes selection events);
// each one raises the change count. Our own writes raise it exactly once,
// whatever Qt reports for them, so a writer can name the count of its write.
class ClipboardPasteboard final : public QObject, public Pasteboard {
    Q_OBJECT
public:
    // mode: the CLIPBOARD selection (the general pasteboard) or the PRIMARY
    // selection (what is selected, pasted by the middle button and by some
    // terminals' keys).
    explicit ClipboardPasteboard(QClipboard::Mode mode = QClipboard::Clipboard, QObject* parent = nullptr);

    qint64 changeCount() const override { return changeCount_; }
    const QMimeData* contents() const override;
    qint64 setContents(QMimeData* data) override;
    qint64 clearContents() override;

private:
    void clipboardChanged();

    QClipboard* clipboard_;
    QClipboard::Mode mode_;
    qint64 changeCount_ = 0;
    bool writing_ = false;
};
