#pragma once

#include <QDateTime>
#include <QObject>
#include <QUuid>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class ClipboardItem;
class ClipboardMonitor;
class Clock;
class ClipboardPanelViewState;
class ModelContext;

// The panel's pin action. A pin change shows at once through the view's pin
// overrides and is written into the item a moment later, once the rows have
// moved; the store is then saved and its write-ahead log checkpointed.
// Pinning an entry that stands for a pinned item removes the entry instead;
// unpinning an item removes the first entry that stands for it. Main thread
// only.
class PanelPinToggle : public QObject {
    Q_OBJECT
public:
    // The rows' move (0.25 s) and a pause after it.
    static constexpr std::chrono::milliseconds commitDelay{750};

    // monitor: the capture engine, none before capture started.
    PanelPinToggle(ClipboardPanelViewState& view, ModelContext& context, Clock& clock,
        std::function<ClipboardMonitor*()> monitor, QObject* parent = nullptr);

    void togglePin(const std::shared_ptr<ClipboardItem>& item);

signals:
    // A pin change reached its commit; written is false when the item had
    // left the history meanwhile and nothing was written.
    void pinChangeCommitted(const QUuid& id, bool written);

private:
    struct PinChange {
        std::shared_ptr<ClipboardItem> item;
        bool newPinned = false;
        std::optional<QDateTime> pinnedAt;
        std::optional<QUuid> referenceId;
    };

    void removeReferenceEntry(const std::shared_ptr<ClipboardItem>& entry);
    std::optional<QUuid> referenceEntryId(bool newPinned, const ClipboardItem& item) const;
    void applyPinOverride(const PinChange& change);
    void commitPinChange(const PinChange& change);
    void deleteReferenceEntry(const QUuid& id);
    // Whether the item is still a live, stored item that no deletion waits for.
    bool isStillInHistory(const ClipboardItem& item) const;
    void saveAndCheckpoint();

    ClipboardPanelViewState& view_;
    ModelContext& context_;
    Clock& clock_;
    std::function<ClipboardMonitor*()> monitor_;
};
