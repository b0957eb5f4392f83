/*
 * Judges each redirect target as it comes and latches a refusal under a lock, so the executor can
 * still see it once the request is over.
 */
#include "Recognition/Links/RedirectGuard.h"

#include "Recognition/Links/UrlSafety.h"

RedirectGuard::RedirectGuard(bool hostOnly)
    : hostOnly(hostOnly)
{
}

bool RedirectGuard::allowRedirect(const QUrl& newUrl)
{
    const bool allowed = newUrl.isValid() && !newUrl.isEmpty() && isSafeURL(newUrl) && (hostOnly || !isSensitiveURL(newUrl));
    if (!allowed) {
        std::lock_guard guard(lock_);
        blocked_ = true;
    }
    return allowed;
}

bool RedirectGuard::isBlocked() const
{
    std::lock_guard guard(lock_);
    return blocked_;
}
