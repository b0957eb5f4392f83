#pragma once

#include <QString>

// The program's registration to start when the user logs in. The Linux
// implementation is an XDG autostart entry (XdgAutostartLoginItem); tests
// use a fake.
class LoginItem {
public:
    // The values mirror the login-item service the settings were designed
    // against; requiresApproval never occurs on Linux.
    enum class Status { notRegistered = 0, enabled = 1, requiresApproval = 2, notFound = 3 };

    virtual ~LoginItem() = default;

    virtual Status status() const = 0;
    // Each returns false and describes the failure in *error (when given).
    virtual bool registerItem(QString* error) = 0;
    virtual bool unregisterItem(QString* error) = 0;
};
