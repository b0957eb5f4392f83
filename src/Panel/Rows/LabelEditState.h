#pragma once

#include <QObject>
#include <QString>

#include <chrono>
#include <cstdint>

class Clock;

// The panel's record of an item-label edit in progress, shared by the rows,
// their menus, the panel's key handling and its hide path: an edit asked
// for and not started yet, the keys typed before the label field is ready,
// and whether a row edits. While a row edits, a left click anywhere but on
// a text field ends the edit (after the click has reached its target), and a
// right click anywhere but on a text field goes nowhere.
// An edit whose field never becomes ready is dropped after a second, so no
// typing is swallowed for good. Main thread only; signals fire only on a
// real change.
class LabelEditState : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isEditPending READ isEditPending WRITE setIsEditPending NOTIFY isEditPendingChanged)
    Q_PROPERTY(QString pendingKeystrokes READ pendingKeystrokes WRITE setPendingKeystrokes NOTIFY pendingKeystrokesChanged)
    Q_PROPERTY(bool isLabelFieldReady READ isLabelFieldReady WRITE setIsLabelFieldReady NOTIFY isLabelFieldReadyChanged)
    Q_PROPERTY(bool isEditing READ isEditing WRITE setIsEditing NOTIFY isEditingChanged)

public:
    static constexpr std::chrono::milliseconds readyTimeout{1000};

    // The ready timeout runs on clock.
    explicit LabelEditState(Clock& clock, QObject* parent = nullptr);
    ~LabelEditState() override;

    bool isEditPending() const { return isEditPending_; }
    void setIsEditPending(bool value);
    const QString& pendingKeystrokes() const { return pendingKeystrokes_; }
    void setPendingKeystrokes(const QString& value);
    // Appends and notifies every time, also for an empty text.
    void appendPendingKeystrokes(const QString& text);
    bool isLabelFieldReady() const { return isLabelFieldReady_; }
    void setIsLabelFieldReady(bool value);
    bool isEditing() const { return isEditing_; }
    // Installs the click monitor when true, removes it when false, on every write.
    void setIsEditing(bool value);
    bool hasClickMonitor() const { return clickMonitor_ != nullptr; }

    // Back to idle: nothing pending, no edit, no buffered keys.
    void reset();

signals:
    void isEditPendingChanged();
    void pendingKeystrokesChanged();
    void isLabelFieldReadyChanged();
    void isEditingChanged();

private:
    void installClickMonitor();
    void removeClickMonitor();
    void armReadyTimeout();

    bool isEditPending_ = false;
    QString pendingKeystrokes_;
    bool isLabelFieldReady_ = false;
    bool isEditing_ = false;
    Clock& clock_;
    QObject* clickMonitor_ = nullptr;
    std::uint64_t readyTimer_ = 0;
};
