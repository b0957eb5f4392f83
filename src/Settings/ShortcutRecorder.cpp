/*
 * Turns a button into a recorder for one global shortcut. While it records, the button holds the
 * keyboard, and keyPressEvent() sorts the keys into cancel, remove and candidate. A candidate goes
 * to record(), which checks the keys themselves, then asks the library whether they are free, then
 * sets them and puts the old shortcut back if the grab failed. The outcome leaves through
 * messageChanged, and the title is read from the library, not stored here.
 */
#include "Settings/ShortcutRecorder.h"

#include "Platform/Core/KeyNames.h"
#include "Platform/Desktop/GlobalShortcut.h"

#include <QKeyEvent>

namespace {
// Key_unknown is counted too, so a key that Qt cannot name is waited out instead of recorded.
bool isModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta
        || key == Qt::Key_Super_L || key == Qt::Key_Super_R || key == Qt::Key_AltGr || key == Qt::Key_Hyper_L
        || key == Qt::Key_Hyper_R || key == Qt::Key_unknown;
}

bool isFunctionKey(Qt::Key key)
{
    return key >= Qt::Key_F1 && key <= Qt::Key_F35;
}
} // namespace

ShortcutRecorder::ShortcutRecorder(GlobalShortcut& shortcuts, QString name, QWidget* parent)
    : QPushButton(parent)
    , shortcuts_(shortcuts)
    , name_(std::move(name))
{
    setFocusPolicy(Qt::ClickFocus);
    setMinimumWidth(130);
    setToolTip(QStringLiteral("Click, then type the shortcut. Backspace or Delete removes it."));
    connect(this, &QPushButton::clicked, this, [this] { recording_ ? stopRecording() : startRecording(); });
    // The library may hold several names; only a change to this recorder's own one touches the
    // title.
    connect(&shortcuts_, &GlobalShortcut::shortcutChanged, this, [this](const QString& changed) {
        if (changed == name_)
            refreshTitle();
    });
    refreshTitle();
}

ShortcutRecorder::~ShortcutRecorder()
{
    // Gives the keyboard back, since a grab otherwise lasts until it is released.
    if (recording_)
        releaseKeyboard();
}

std::optional<QString> ShortcutRecorder::refusal(QKeyCombination combination)
{
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers() & ~Qt::KeypadModifier;
    const Qt::Key key = combination.key();
    // Shift alone does not count, because Shift+K is ordinary typing. Function keys type nothing,
    // so F5 or Shift+F5 passes without a further modifier.
    const bool hasCommandModifier = modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (!hasCommandModifier && !isFunctionKey(key))
        return QStringLiteral("Use Ctrl, Alt or Super with the key, so that typing is not taken over.");
    // The editing keys every application uses, and the paste keystroke
    // Stovary itself sends: holding one system-wide would break them.
    static const QList<QKeyCombination> reserved{Qt::ControlModifier | Qt::Key_C, Qt::ControlModifier | Qt::Key_V,
        Qt::ControlModifier | Qt::Key_X, Qt::ControlModifier | Qt::Key_Q,
        Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_V, Qt::ControlModifier | Qt::Key_Z,
        Qt::ControlModifier | Qt::Key_A};
    // The match is exact apart from the keypad flag: Ctrl+C is refused, while Ctrl+Shift+C is not
    // in the list and passes.
    if (reserved.contains(QKeyCombination(modifiers, key)))
        return displayText(combination) + QStringLiteral(" is reserved by applications and cannot be used.");
    return std::nullopt;
}

QString ShortcutRecorder::displayText(QKeyCombination combination)
{
    return KeyNames::text(combination);
}

bool ShortcutRecorder::record(QKeyCombination combination)
{
    // Recording ends before the checks, so the keyboard is released by the time the library tries
    // the combination. After a refusal the user has to click again.
    stopRecording();
    if (const auto reason = refusal(combination)) {
        refuse(*reason);
        return false;
    }
    const auto previous = shortcuts_.shortcut(name_);
    // Typing the current shortcut again counts as success and only clears an old message; the
    // library is not asked to set it.
    if (previous == combination) {
        emit messageChanged({});
        return true;
    }
    const QString taken =
        displayText(combination) + QStringLiteral(" is already used by another program. Choose another shortcut.");
    if (!shortcuts_.canHold(combination)) {
        refuse(taken);
        return false;
    }
    shortcuts_.setShortcut(name_, combination);
    // A grab can still lose a race with another program; then the old one comes back.
    if (shortcuts_.isEnabled(name_) && !shortcuts_.isAvailable(name_)) {
        // previous may be empty; then this leaves the name without a shortcut, as it was before.
        shortcuts_.setShortcut(name_, previous);
        refuse(taken);
        return false;
    }
    emit messageChanged({});
    return true;
}

void ShortcutRecorder::clear()
{
    stopRecording();
    shortcuts_.setShortcut(name_, std::nullopt);
    emit messageChanged({});
}

void ShortcutRecorder::startRecording()
{
    if (recording_)
        return;
    recording_ = true;
    // The focus is needed as well as the grab, because losing it is what ends the recording in
    // focusOutEvent().
    setFocus(Qt::MouseFocusReason);
    // An active grab keeps every key, our own shortcut's included, from
    // reaching another client's (or our) passive grab while recording.
    grabKeyboard();
    refreshTitle();
}

void ShortcutRecorder::stopRecording()
{
    if (!recording_)
        return;
    // The flag is cleared first because refreshTitle() reads it to choose between the prompt and
    // the shortcut.
    recording_ = false;
    releaseKeyboard();
    refreshTitle();
}

void ShortcutRecorder::keyPressEvent(QKeyEvent* event)
{
    if (!recording_) {
        QPushButton::keyPressEvent(event);
        return;
    }
    const int key = event->key();
    // For Ctrl+Alt+K the presses of Ctrl and Alt are dropped here, and K then arrives carrying
    // both modifiers.
    if (isModifierKey(key))
        return;
    // Escape, Backspace and Delete have their special meaning only without modifiers; Ctrl+Delete
    // goes on to record() like other combinations.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (key == Qt::Key_Escape && plain) {
        stopRecording();
        return;
    }
    if ((key == Qt::Key_Backspace || key == Qt::Key_Delete) && plain) {
        clear();
        return;
    }
    record(QKeyCombination(event->modifiers() & ~Qt::KeypadModifier, static_cast<Qt::Key>(key)));
}

void ShortcutRecorder::focusOutEvent(QFocusEvent* event)
{
    QPushButton::focusOutEvent(event);
    stopRecording();
}

void ShortcutRecorder::refreshTitle()
{
    if (recording_) {
        setText(recordPrompt);
        return;
    }
    const auto current = shortcuts_.shortcut(name_);
    setText(current ? displayText(*current) : noShortcutTitle);
}

void ShortcutRecorder::refuse(const QString& message)
{
    emit messageChanged(message);
}
