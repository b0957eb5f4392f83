#pragma once

#include <QMetaMethod>
#include <QObject>

#include <type_traits>

// Counts the emissions of one signal, named either by pointer to member or
// by meta method (for tables that go over properties by name).
class SignalCounter : public QObject {
    Q_OBJECT
public:
    template <typename Sender, typename Signal>
        requires std::is_member_function_pointer_v<Signal>
    SignalCounter(const Sender* sender, Signal signal)
    {
        connect(sender, signal, this, &SignalCounter::record);
    }
    SignalCounter(const QObject* sender, const QMetaMethod& signal);

    int count() const { return count_; }
    void reset() { count_ = 0; }

public slots:
    void record() { ++count_; }

private:
    int count_ = 0;
};
