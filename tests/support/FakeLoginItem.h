#pragma once

#include "Platform/Desktop/LoginItem.h"

// A login item whose status and registration outcome a test sets by hand.
class FakeLoginItem final : public LoginItem {
public:
    Status currentStatus = Status::notRegistered;
    // What a successful registerItem() leaves as the status.
    Status statusAfterRegister = Status::enabled;
    // When set, the next calls fail with this description and change nothing.
    QString failure;
    int registerCalls = 0;
    int unregisterCalls = 0;

    Status status() const override { return currentStatus; }
    bool registerItem(QString* error) override;
    bool unregisterItem(QString* error) override;

private:
    bool fail(QString* error) const;
};
