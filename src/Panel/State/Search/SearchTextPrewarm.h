#pragma once

#include "Panel/State/Items/ClipboardItemList.h"

#include <QObject>

// Computes the search text of items that have none cached yet, in the
// background of the event loop: it gives way to other work after the first
// item and after every fifth one from then on, and stops before its next
// item once cancelled, so typing stays responsive while the caches fill.
class SearchTextPrewarm : public QObject {
    Q_OBJECT
public:
    explicit SearchTextPrewarm(QObject* parent = nullptr);

    // Cancels a running walk and starts one over the items.
    void start(ClipboardItemList items);
    void cancel();
    bool isRunning() const { return running_; }

signals:
    // After each stretch of items, before giving way.
    void yielded(int itemsDone);
    void finished();

private:
    void step();

    ClipboardItemList items_;
    std::size_t next_ = 0;
    bool running_ = false;
    // Tells a queued step of a walk from a later walk's.
    quint64 generation_ = 0;
};
