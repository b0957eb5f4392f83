#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// Decides whether a copy came from a password manager, from what the
// pasteboard reader collected: the type identifiers, the frontmost
// application and the page the copy came from. Pure and thread-safe.
class PasswordManagerSourceCheck {
public:
    static bool isPasswordManagerSource(
        const QStringList& types, const std::optional<QString>& bundleId, const std::optional<QString>& sourceURL);

    // Application identifier prefixes, tested case-sensitively in order:
    // the bundle identifiers of the known password managers, then their
    // Linux desktop-file ids and WM_CLASS values.
    static const QStringList& passwordManagerBundlePrefixes();
    // Browser-extension ids of password managers.
    static const QSet<QString>& passwordManagerExtensionIds();
    // Lower-case fragments of web-vault addresses.
    static const QStringList& passwordVaultURLFragments();
};
