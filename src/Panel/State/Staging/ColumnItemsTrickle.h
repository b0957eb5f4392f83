#pragma once

#include "Panel/State/Staging/ColumnItemsSnapshot.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

class Clock;
class StagingDeadlines;

// Hands new contents over to the columns that are not in front, one column
// per step: the column in front shows its live contents at once, every other
// column keeps its previous (staged) contents until its turn. Each hand-over
// raises generation, the one observed value, and starts a hand-over pause.
// Steps are one-shot timers of the clock, 0.1 s apart, 0.25 s while
// the owner's isBlocked test holds. Main thread only.
class ColumnItemsTrickle : public QObject {
    Q_OBJECT
    Q_PROPERTY(int generation READ generation NOTIFY generationChanged)

public:
    struct Column {
        QString title;
        ClipboardItemList items;
    };

    static constexpr std::chrono::milliseconds stepDelay{100};
    static constexpr std::chrono::milliseconds blockedStepDelay{250};

    ColumnItemsTrickle(Clock& clock, StagingDeadlines& deadlines, QObject* parent = nullptr);
    ~ColumnItemsTrickle() override;

    // Takes the contents just computed for every column (in column order).
    // live is the column in front; absent in the column layout, where every
    // column shows its live contents. Changes no observed value, so the panel
    // view may call it while it lays out.
    void stage(const std::vector<Column>& columns, const QHash<QString, ClipboardItemList>& overflow,
        const QHash<QString, int>& overflowTotals, bool isSearching, const QSet<QString>& expandedPinned,
        const std::optional<QString>& live, const QStringList& order);
    // The staged contents of a column; absent: the column shows live contents.
    std::optional<ColumnItemsSnapshot> snapshot(const QString& title) const;
    // Forgets all staged contents and pending titles.
    void reset();

    int generation() const { return generation_; }
    // Titles whose shown contents are out of date, next first.
    const QStringList& pending() const { return pending_; }

    void setIsBlocked(std::function<bool()> test) { isBlocked_ = std::move(test); }

signals:
    void generationChanged(int generation);

private:
    void scheduleNextStep();
    void performStep();
    void sortPending(const QStringList& order);

    Clock& clock_;
    StagingDeadlines& deadlines_;
    int generation_ = 0;
    QHash<QString, ColumnItemsSnapshot> staged_;
    QStringList pending_;
    bool chainScheduled_ = false;
    std::function<bool()> isBlocked_;
};
