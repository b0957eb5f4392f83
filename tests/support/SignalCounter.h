/*
 * Connects to a signal on construction and adds one for each emission. record() takes no
 * arguments, so signals with any parameters can be counted.
 */
#pragma once

#include <QObject>

// Counts the emissions of one signal.
class SignalCounter : public QObject {
    Q_OBJECT
public:
    template <typename Sender, typename Signal> SignalCounter(const Sender* sender, Signal signal)
    {
        connect(sender, signal, this, &SignalCounter::record);
    }

    int count() const { return count_; }
    void reset() { count_ = 0; }

public slots:
    void record() { ++count_; }

private:
    int count_ = 0;
};
