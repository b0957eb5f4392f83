#pragma once

#include "Panel/State/Staging/ColumnRealizedFlag.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

class Clock;

// Realises the panel's columns one per step, and tears them down again one
// per step, so that no turn of the main event loop builds or drops more than
// one column. Steps are one-shot timers of the clock, 0.1 s apart, or
// 0.25 s apart while the owner's isBlocked test holds. The owner
// (PanelController) installs the three tests. Main thread only.
class ColumnPrebuild : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds stepDelay{100};
    static constexpr std::chrono::milliseconds blockedStepDelay{250};

    explicit ColumnPrebuild(Clock& clock, QObject* parent = nullptr);
    ~ColumnPrebuild() override;

    // The flag of a title, created unrealised on first request and kept.
    ColumnRealizedFlag* flag(const QString& title);

    // Realises the titles of order not yet realised, in that order.
    // completion (when given) replaces a stored one, which is then never
    // called; it runs once on a later turn when the run ends.
    void startRealizing(const QStringList& order, std::function<void()> completion = {});
    // startRealizing with the order provider's list after delay; a later
    // call makes an earlier one that has not run yet do nothing.
    void scheduleRealizing(std::chrono::milliseconds delay);
    // Tears down every column realised by steps, the last realised first.
    void startTearingDown();
    // Drops all pending work; realised columns stay realised.
    void cancel();

    // A realisation or teardown run is in progress.
    bool isStaging() const { return isStaging_; }
    // Titles realised by steps, in the order they were realised.
    const QStringList& realizedOrder() const { return realizedOrder_; }

    // Installed by the owner; absent tests count as empty order, not
    // blocked and visible.
    void setOrderProvider(std::function<QStringList()> provider) { orderProvider_ = std::move(provider); }
    void setIsBlocked(std::function<bool()> test) { isBlocked_ = std::move(test); }
    void setIsPanelVisible(std::function<bool()> test) { isPanelVisible_ = std::move(test); }

private:
    void scheduleNextStep();
    void performStep();
    void finish();
    bool blocked() const;

    Clock& clock_;
    QHash<QString, ColumnRealizedFlag*> flags_;
    QStringList pendingRealize_;
    QStringList pendingTeardown_;
    QStringList realizedOrder_;
    bool chainScheduled_ = false;
    int startGeneration_ = 0;
    std::function<void()> realizeCompletion_;
    bool isStaging_ = false;
    std::function<QStringList()> orderProvider_;
    std::function<bool()> isBlocked_;
    std::function<bool()> isPanelVisible_;
};
