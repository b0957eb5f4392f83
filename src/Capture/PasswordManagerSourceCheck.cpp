/*
 * Judges the source of a copy by three signs in turn: the concealed type, the prefix of the source
 * application's identifier, then the address of the page. The first sign that matches answers
 * true, and false comes only after each available sign has failed. The three lists are built on
 * first use and then shared by reference, so callers get the same constant objects every time. An
 * absent identifier skips its test, while an absent address ends the check.
 */
#include "Capture/PasswordManagerSourceCheck.h"

#include "Platform/Desktop/Pasteboard.h"

namespace {
// The id of an extension page starts right after this prefix, at index 19, which is why the check
// below uses its length as an offset.
const QString extensionScheme = QStringLiteral("chrome-extension://");
} // namespace

const QStringList& PasswordManagerSourceCheck::passwordManagerBundlePrefixes()
{
    // Each entry matches the start of an identifier with no dot required after it, so
    // "com.1password" covers "com.1password.anything". A shorter entry therefore claims more
    // applications. Many Linux names stand here in two spellings because the comparison respects
    // case.
    static const QStringList prefixes{QStringLiteral("com.apple.Passwords"), QStringLiteral("com.apple.keychainaccess"),
        QStringLiteral("com.1password"), QStringLiteral("com.agilebits"), QStringLiteral("com.lastpass"),
        QStringLiteral("com.bitwarden"), QStringLiteral("com.dashlane"), QStringLiteral("com.keepersecurity"),
        QStringLiteral("com.callpod.keeper"), QStringLiteral("com.nordsec.nordpass"), QStringLiteral("com.nordpass"),
        QStringLiteral("com.roboform"), QStringLiteral("com.sibersystems"), QStringLiteral("ch.protonmail.protonpass"),
        QStringLiteral("me.proton.pass"), QStringLiteral("in.sinew.Enpass"), QStringLiteral("org.keepassx"),
        QStringLiteral("org.keepassxc"), QStringLiteral("com.keepassx"), QStringLiteral("org.keepass"),
        QStringLiteral("com.stickypassword"), QStringLiteral("com.mcafee.TrueKey"),
        QStringLiteral("com.avira.passwordmanager"), QStringLiteral("com.logmeonce"), QStringLiteral("com.zoho.ZohoVault"),
        QStringLiteral("com.passwordboss"), QStringLiteral("com.myki"), QStringLiteral("com.strongbox"),
        QStringLiteral("com.outercorner.Secrets"), QStringLiteral("com.hicknhacksoftware.MacPass"),
        QStringLiteral("com.minimalist.Minimalist"), QStringLiteral("org.passky"),
        QStringLiteral("com.rabbit-company.passky"), QStringLiteral("com.safeincloud"), QStringLiteral("com.mseven"),
        QStringLiteral("design.codeux.authpass"), QStringLiteral("com.ascendo"), QStringLiteral("ch.alpeinsoft"),
        // Linux: desktop-file ids and WM_CLASS values of the same managers
        // and of the desktop's own keyring managers.
        QStringLiteral("org.gnome.seahorse"), QStringLiteral("seahorse"), QStringLiteral("Seahorse"),
        QStringLiteral("org.kde.kwalletmanager"), QStringLiteral("kwalletmanager"), QStringLiteral("1password"),
        QStringLiteral("1Password"), QStringLiteral("bitwarden"), QStringLiteral("Bitwarden"),
        QStringLiteral("me.proton.Pass"), QStringLiteral("proton-pass"), QStringLiteral("Proton Pass"),
        QStringLiteral("enpass"), QStringLiteral("Enpass"), QStringLiteral("nordpass"), QStringLiteral("NordPass"),
        QStringLiteral("keepassxc"), QStringLiteral("KeePassXC"), QStringLiteral("keepassx"), QStringLiteral("KeePassX"),
        QStringLiteral("keepass2"), QStringLiteral("KeePass2"), QStringLiteral("passky"), QStringLiteral("Passky"),
        QStringLiteral("authpass"), QStringLiteral("AuthPass")};
    return prefixes;
}

const QSet<QString>& PasswordManagerSourceCheck::passwordManagerExtensionIds()
{
    // Ids are looked up whole and exactly as written in the address, so an entry must be the full
    // id without scheme or slash.
    static const QSet<QString> ids{QStringLiteral("aeblfdkhhhdcdjpifhhbdiojplfjncoa"),
        QStringLiteral("nngceckbapebfimnlniiiahkandclblb"), QStringLiteral("hdokiejnpimakedhajhdlcegeplioahd"),
        QStringLiteral("fdjamakpfbbddfjaooikfcpapjohcfmg"), QStringLiteral("bfogiafebfohielmmehodmfbbebbbpei"),
        QStringLiteral("eiaeiblijfjekdanodkjadfinkhbfgcd"), QStringLiteral("pnlccmojcmeohlpggmfnbbiapkmbliob"),
        QStringLiteral("ghmbeldphafepmbegfdlkpapadhbakde"), QStringLiteral("kmcfomidfpdkfieipokbalgegidffkal"),
        QStringLiteral("oboonakemofpalcgghocfoadofidjkkk"), QStringLiteral("igkpcodhieompeloncfnbekccinhapdb"),
        QStringLiteral("bnfdmghkeppfadphbnkjcicejfepnbfe"), QStringLiteral("ngncpgfjhnkgfcjamgljadegplonbihi")};
    return ids;
}

const QStringList& PasswordManagerSourceCheck::passwordVaultURLFragments()
{
    // Entries must stay lower-case, since they are sought in a lower-cased address. Some carry a
    // path, as "lastpass.com/vault" does, so that other pages of the same site do not count.
    static const QStringList fragments{QStringLiteral("chrome://password-manager"), QStringLiteral("vault.bitwarden.com"),
        QStringLiteral("vault.bitwarden.eu"), QStringLiteral("my.1password.com"), QStringLiteral("my.1password.eu"),
        QStringLiteral("my.1password.ca"), QStringLiteral("lastpass.com/vault"), QStringLiteral("keepersecurity.com/vault"),
        QStringLiteral("app.dashlane.com"), QStringLiteral("app.nordpass.com"), QStringLiteral("pass.proton.me"),
        QStringLiteral("online.roboform.com"), QStringLiteral("vault.zoho.com"), QStringLiteral("vault.passky.org"),
        QStringLiteral("passwords.google.com")};
    return fragments;
}

bool PasswordManagerSourceCheck::isPasswordManagerSource(
    const QStringList& types, const std::optional<QString>& bundleId, const std::optional<QString>& sourceURL)
{
    // The concealed mark is enough by itself and is tested first, so it also works when neither
    // application nor page is known.
    if (types.contains(PasteboardType::concealed))
        return true;
    if (bundleId) {
        const QStringList& prefixes = passwordManagerBundlePrefixes();
        for (const QString& prefix : prefixes) {
            if (bundleId->startsWith(prefix))
                return true;
        }
    }
    // Both remaining tests read the page address, so without one the answer is final.
    if (!sourceURL)
        return false;
    if (sourceURL->startsWith(extensionScheme)) {
        // Searching from the end of the scheme skips its own slashes. For a 32-character id
        // followed by "/popup.html" the slash is at 51, and the part taken is the 32 characters
        // from index 19. An unknown id does not end the check; the fragments are still tried.
        const qsizetype slash = sourceURL->indexOf(u'/', extensionScheme.size());
        if (slash >= 0
            && passwordManagerExtensionIds().contains(
                sourceURL->mid(extensionScheme.size(), slash - extensionScheme.size())))
            return true;
    }
    // Lower-casing happens only here, after the extension id was compared in its original case. A
    // fragment may stand anywhere in the address, so scheme and subdomain do not matter.
    const QString lower = sourceURL->toLower();
    const QStringList& fragments = passwordVaultURLFragments();
    for (const QString& fragment : fragments) {
        if (lower.contains(fragment))
            return true;
    }
    return false;
}
