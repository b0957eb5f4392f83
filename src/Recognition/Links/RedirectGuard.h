#pragma once

#include <QUrl>

#include <mutex>

// Vets every redirect of a preview request. The target must be safe; unless
// the guard is host-only it must not be sensitive either. A refusal is
// remembered for the life of the guard. Called on the HTTP thread, read on
// the preview service's executor.
class RedirectGuard {
public:
    explicit RedirectGuard(bool hostOnly);

    // Whether the redirect to newUrl may be followed; refusing sets blocked.
    bool allowRedirect(const QUrl& newUrl);
    bool isBlocked() const;

    const bool hostOnly;

private:
    mutable std::mutex lock_;
    bool blocked_ = false;
};
