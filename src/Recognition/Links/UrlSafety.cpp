/*
 * Judges links by their text alone, in two separate questions: may the address be contacted at
 * all, and does the link look private or single-use. isSafeURL sorts hosts into names and numeric
 * forms and accepts a numeric one only as a public dotted quad. isSensitiveURL looks at query
 * items first, then at path segments. Names and words are lower-cased before they are compared, so
 * the entries in the sets must be lower case.
 */
#include "Recognition/Links/UrlSafety.h"

#include <QSet>
#include <QStringList>
#include <QUrlQuery>

#include <algorithm>

namespace {

const QSet<QString>& sensitiveQueryNames()
{
    static const QSet<QString> names{
        QStringLiteral("code"),
        QStringLiteral("key"),
        QStringLiteral("sig"),
        QStringLiteral("signature"),
        QStringLiteral("x-amz-signature"),
        QStringLiteral("otp"),
        QStringLiteral("reset"),
        QStringLiteral("confirm"),
        QStringLiteral("verify"),
        QStringLiteral("magic"),
        QStringLiteral("unsubscribe"),
        QStringLiteral("invite"),
        QStringLiteral("secret"),
        QStringLiteral("ticket"),
    };
    return names;
}

// Names whose values are often long and random-looking without being secret; they skip the token
// test on the value.
const QSet<QString>& benignQueryNames()
{
    static const QSet<QString> names{
        QStringLiteral("list"),
        QStringLiteral("v"),
        QStringLiteral("q"),
        QStringLiteral("query"),
        QStringLiteral("search"),
        QStringLiteral("url"),
        QStringLiteral("continue"),
        QStringLiteral("next"),
        QStringLiteral("ref"),
    };
    return names;
}

const QSet<QString>& oneTimeLinkPathWords()
{
    static const QSet<QString> words{
        QStringLiteral("reset"),
        QStringLiteral("verify"),
        QStringLiteral("confirm"),
        QStringLiteral("unsubscribe"),
        QStringLiteral("magic"),
    };
    return words;
}

bool isLocalHostName(const QString& host)
{
    if (host == QLatin1String("localhost"))
        return true;
    // The leading dot limits a match to whole labels: "printer.lan" is local, "mylan" is not.
    for (const char* suffix : {".local", ".localhost", ".internal", ".lan", ".home.arpa"}) {
        if (host.endsWith(QLatin1String(suffix)))
            return true;
    }
    return false;
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isHexDigit(QChar c)
{
    return isAsciiDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Expects lower case, which isNumericHost provides. "127" and "0x7f" are numeric; "0x" alone and
// an empty piece are not.
bool isNumericPiece(const QString& piece)
{
    if (piece.startsWith(QLatin1String("0x")))
        return piece.size() > 2 && std::all_of(piece.begin() + 2, piece.end(), isHexDigit);
    return !piece.isEmpty() && std::all_of(piece.begin(), piece.end(), isAsciiDigit);
}

bool isSensitiveQueryItem(const QString& rawName, const QString& value)
{
    const QString name = rawName.toLower();
    // Comes before the benign names, so "utm_token" is sensitive although it starts with "utm_".
    if (name.contains(QLatin1String("token")) || sensitiveQueryNames().contains(name))
        return true;
    if (benignQueryNames().contains(name) || name.startsWith(QLatin1String("utm_")))
        return false;
    return !value.isEmpty() && isTokenLikeValue(value);
}

} // namespace

bool isSafeURL(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return false;
    if (!url.userName().isEmpty() || !url.password().isEmpty())
        return false;
    QString host = url.host().toLower();
    // A trailing dot only marks a name as fully qualified. Without this step "localhost." would
    // get past the comparison with local names.
    while (host.endsWith(u'.'))
        host.chop(1);
    if (host.isEmpty() || isLocalHostName(host) || host.contains(u':'))
        return false;
    // A name without a dot, such as "intranet", can only be found on the local network, so it is
    // refused.
    if (!isNumericHost(host))
        return host.contains(u'.');
    // "2130706433" and "0x7f.1" count as numeric but are not four decimal parts, so they give no
    // octets and are refused. Many resolvers would read both as loopback addresses.
    const auto octets = parseIPv4Octets(host);
    return octets && !isPrivateIPv4(*octets);
}

bool isSensitiveURL(const QUrl& url)
{
    if (url.isValid() && url.hasQuery()) {
        const QUrlQuery query(url);
        // Fully decoded, so that a name with percent-encoded letters is still recognised.
        for (const auto& [name, value] : query.queryItems(QUrl::FullyDecoded)) {
            if (isSensitiveQueryItem(name, value))
                return true;
        }
    }
    const QStringList components = url.path(QUrl::FullyDecoded).split(u'/', Qt::SkipEmptyParts);
    // Whole segments are compared: "/reset/abc" is sensitive because of its first segment.
    for (const QString& component : components) {
        if (oneTimeLinkPathWords().contains(component.toLower()))
            return true;
    }
    return false;
}

bool isPrivateIPv4(std::span<const std::uint8_t> octets)
{
    // Anything but four octets counts as private, so a malformed address is refused rather than
    // let through.
    if (octets.size() != 4)
        return true;
    const int a = octets[0];
    const int b = octets[1];
    // The second octet decides within the partial ranges: 172.31 is private, 172.32 is not.
    return a == 10 || (a == 100 && b >= 64 && b <= 127) || a == 127 || (a == 169 && b == 254)
        || (a == 172 && b >= 16 && b <= 31) || (a == 192 && b == 168);
}

bool isNumericHost(const QString& host)
{
    const QStringList pieces = host.split(u'.');
    return std::all_of(pieces.begin(), pieces.end(), [](const QString& piece) { return isNumericPiece(piece.toLower()); });
}

std::optional<std::array<std::uint8_t, 4>> parseIPv4Octets(const QString& host)
{
    const QStringList pieces = host.split(u'.');
    if (pieces.size() != 4)
        return std::nullopt;
    std::array<std::uint8_t, 4> octets{};
    for (int i = 0; i < 4; ++i) {
        const QString& piece = pieces[i];
        // At most three digits, so toInt below cannot overflow.
        if (piece.isEmpty() || piece.size() > 3 || !std::all_of(piece.begin(), piece.end(), isAsciiDigit))
            return std::nullopt;
        // Some parsers read a leading zero as octal, "010" as 8, so the piece is refused rather
        // than given one of two meanings.
        if (piece.size() > 1 && piece.startsWith(u'0'))
            return std::nullopt;
        const int value = piece.toInt();
        if (value > 255)
            return std::nullopt;
        octets[i] = std::uint8_t(value);
    }
    return octets;
}

bool isTokenLikeValue(const QString& value)
{
    // Every allowed character is a single ASCII code unit and a grapheme of
    // its own, so once all of them pass, the length counts graphemes.
    auto allowed = [](QChar c) { return isAsciiLetter(c) || isAsciiDigit(c) || QStringView(u"-_.~=").contains(c); };
    // Needs 24 or more characters with at least one digit and one letter, so a long word or a long
    // number alone does not count.
    return value.size() >= 24 && std::all_of(value.begin(), value.end(), allowed)
        && std::any_of(value.begin(), value.end(), isAsciiDigit) && std::any_of(value.begin(), value.end(), isAsciiLetter);
}
