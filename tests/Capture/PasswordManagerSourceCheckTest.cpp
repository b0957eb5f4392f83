/*
 * Pins down when a copy counts as coming from a password manager, which can follow from its
 * offered types, the source app's bundle id or the source page's URL. The check() helper feeds
 * these three signals in, and the table tests vary one of them while the others stay neutral. A
 * last test checks the form of the built-in tables themselves.
 */
#include "Capture/PasswordManagerSourceCheck.h"

#include "Platform/Desktop/Pasteboard.h"

#include <gtest/gtest.h>

namespace {

// A null pointer stands for a signal that is absent, while "" is passed on as a present but empty
// text.
bool check(const QStringList& types, const char* bundleId, const char* sourceURL)
{
    return PasswordManagerSourceCheck::isPasswordManagerSource(types,
        bundleId ? std::optional<QString>(QString::fromUtf8(bundleId)) : std::nullopt,
        sourceURL ? std::optional<QString>(QString::fromUtf8(sourceURL)) : std::nullopt);
}

const QStringList plainTypes{QStringLiteral("text/plain")};

TEST(PasswordManagerSourceCheck, ConcealedTypeAlwaysCounts)
{
    // The concealed type decides alone: the app here is the text editor that BundlePrefixes
    // expects not to match. The lower-case spelling further down shows that the type name is
    // compared exactly.
    EXPECT_TRUE(check({QStringLiteral("text/plain"), PasteboardType::concealed}, "org.gnome.TextEditor", nullptr));
    EXPECT_TRUE(check({PasteboardType::concealed}, nullptr, nullptr));
    EXPECT_FALSE(check({QStringLiteral("org.nspasteboard.concealedtype")}, nullptr, nullptr));
    EXPECT_FALSE(check(plainTypes, nullptr, nullptr));
}

TEST(PasswordManagerSourceCheck, BundlePrefixes)
{
    // Ids count by how they begin, so a helper with a longer id still matches, but letter case
    // matters. The empty id must match nothing.
    const struct {
        const char* bundleId;
        bool matches;
    } cases[] = {
        {"com.1password.1password", true},
        {"com.bitwarden.desktop", true},
        {"com.agilebits.onepassword7-helper", true}, // companion app extends the prefix
        {"COM.1PASSWORD.1password", false}, // case-sensitive
        {"org.keepassxc.KeePassXC", true},
        {"keepassxc", true},
        {"KeePassXC", true},
        {"1password", true},
        {"Bitwarden", true},
        {"me.proton.Pass", true},
        {"proton-pass", true},
        {"Enpass", true},
        {"NordPass", true},
        {"org.gnome.seahorse.Application", true},
        {"org.kde.kwalletmanager5", true},
        {"org.gnome.TextEditor", false},
        {"firefox", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(check(plainTypes, c.bundleId, nullptr), c.matches) << c.bundleId;
}

TEST(PasswordManagerSourceCheck, SourcePages)
{
    // Vault addresses match in any letter case, as the upper-case host shows, while extension
    // addresses need the exact scheme and a "/" after the id. A product name in the path of some
    // other site is not enough.
    const struct {
        const char* sourceURL;
        bool matches;
    } cases[] = {
        {"chrome-extension://nngceckbapebfimnlniiiahkandclblb/popup/index.html", true},
        {"chrome-extension://nngceckbapebfimnlniiiahkandclblb", false}, // no "/" after the id
        {"chrome-extension://aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa/page.html", false},
        {"CHROME-EXTENSION://nngceckbapebfimnlniiiahkandclblb/x", false},
        {"https://VAULT.BITWARDEN.COM/#/vault", true},
        {"https://www.lastpass.com/vault/", true},
        {"chrome://password-manager/passwords", true},
        {"https://example.com/bitwarden", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(check(plainTypes, nullptr, c.sourceURL), c.matches) << c.sourceURL;
}

TEST(PasswordManagerSourceCheck, TablesHaveTheirShape)
{
    // Extension ids are compared with their case, so an entry with a capital or a wrong length
    // could not match a real id.
    for (const QString& id : PasswordManagerSourceCheck::passwordManagerExtensionIds()) {
        EXPECT_EQ(id.size(), 32);
        EXPECT_EQ(id, id.toLower());
    }
    for (const QString& fragment : PasswordManagerSourceCheck::passwordVaultURLFragments())
        EXPECT_EQ(fragment, fragment.toLower());
}

} // namespace
