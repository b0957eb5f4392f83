#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Pasteboard;
class QProcess;
class QTimer;
class EmojiPickerWindow;

// Opens an emoji picker for "/emoji" and hands the chosen emoji back. Where
// the desktop has a picker of its own it runs that one; those pickers copy
// the choice to the clipboard, so an emoji-only text that appears there
// while the picker runs (or shortly after it ends) is taken as the choice.
// Elsewhere, and when the desktop's picker fails, it opens our own picker
// window over the system's emoji list.
class CharacterPalette : public QObject {
    Q_OBJECT
public:
    struct DesktopPicker {
        QString program;
        QStringList arguments;
    };
    using FindExecutable = std::function<QString(const QString& program)>;

    // The desktop pickers we know, in order of preference.
    static QList<DesktopPicker> knownDesktopPickers();
    // The first known picker whose program is installed (by default looked up
    // in PATH); nothing when there is none.
    static std::optional<DesktopPicker> installedDesktopPicker(const FindExecutable& find = {});

    // clipboard: where a desktop picker puts what was picked.
    explicit CharacterPalette(Pasteboard& clipboard, QObject* parent = nullptr);
    ~CharacterPalette() override;

    // Replaces the desktop picker (tests; nothing opens our own window).
    void setDesktopPicker(std::optional<DesktopPicker> picker) { desktopPicker_ = std::move(picker); }
    void setEmojiListPath(const QString& path) { emojiListPath_ = path; }

    // Opens the picker; a new call replaces a picker still open. False when
    // neither a desktop picker nor the emoji list is there. Our own window
    // opens beside the frame given (the panel's), when there is one.
    bool open(std::function<void(const QString&)> onPick, const QRect& beside = {});
    // Our own window while it is open.
    EmojiPickerWindow* window() const { return window_; }
    // A desktop picker's choice is still awaited.
    bool isWatchingClipboard() const;
    // Looks at the clipboard once for the picker's choice (a timer calls it
    // every 100 ms while watching).
    void pollClipboard();

private:
    bool openDesktopPicker(const DesktopPicker& picker);
    bool openOwnWindow();
    void stopWatching();

    Pasteboard& clipboard_;
    std::optional<DesktopPicker> desktopPicker_;
    QString emojiListPath_;
    QRect beside_;
    std::function<void(const QString&)> onPick_;
    QPointer<EmojiPickerWindow> window_;
    QProcess* process_ = nullptr;
    QTimer* poll_ = nullptr;
    qint64 clipboardCountAtStart_ = 0;
    int pollsAfterExit_ = -1;
};
