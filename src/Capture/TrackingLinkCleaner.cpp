/*
 * Cleans a link by working on its text, with QUrl used only to validate it and to read host and
 * path; rebuilding from QUrl could change the spelling of untouched parts. The text is split into
 * query and fragment, a known redirector is replaced by its target, and that target goes through
 * the whole cleaning again. Otherwise each query item is judged by name and host, and the text is
 * joined again only if something was dropped. The parameter tables are built once and only read
 * afterwards.
 */
#include "Capture/TrackingLinkCleaner.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <QUrl>

#include <array>

namespace TrackingLinkCleaner {

namespace {
struct RedirectGroup {
    std::array<const char*, 2> hosts;
    const char* path;
    std::array<const char*, 2> targets; // the second may be empty
};

// Outbound-link redirectors whose target parameter is the real link.
constexpr RedirectGroup redirectWrapperHosts[] = {
    {{"l.facebook.com", "lm.facebook.com"}, "/l.php", {"u", ""}},
    {{"l.instagram.com", "l.threads.net"}, "/", {"u", ""}},
    {{"google.com", "www.google.com"}, "/url", {"q", "url"}},
};

const QSet<QString>& globalTrackingParameters()
{
    // Names here, in the prefixes and in the host table must be lower-case, because the name
    // tested is lower-cased first.
    static const QSet<QString> names = [] {
        QSet<QString> set;
        for (const char* name :
            {"fbclid", "gclid", "gclsrc", "gad_source", "dclid", "gbraid", "wbraid", "srsltid", "msclkid", "twclid",
                "ttclid", "epik", "_openstat", "mc_cid", "mkt_tok", "vero_id", "vero_conv", "oly_enc_id", "oly_anon_id",
                "elqtrack", "elqtrackid", "ck_subscriber_id", "s_kwcid", "_branch_match_id", "_ga"})
            set.insert(QString::fromLatin1(name));
        return set;
    }();
    return names;
}

constexpr const char* trackingPrefixes[] = {"utm_", "wt.", "pk_", "mtm_", "hsa_"};

// Holds names too short or general to drop everywhere, such as "t" or "ref". They are removed only
// on the key host and its subdomains.
const QHash<QString, QSet<QString>>& perHostTrackingParameters()
{
    static const QHash<QString, QSet<QString>> table = [] {
        const auto set = [](std::initializer_list<const char*> names) {
            QSet<QString> s;
            for (const char* n : names)
                s.insert(QString::fromLatin1(n));
            return s;
        };
        QHash<QString, QSet<QString>> t;
        t.insert(QStringLiteral("twitter.com"), set({"t", "s"}));
        t.insert(QStringLiteral("x.com"), set({"t", "s"}));
        t.insert(QStringLiteral("linkedin.com"), set({"trk", "rcm"}));
        t.insert(QStringLiteral("tiktok.com"), set({"share_app_id", "share_item_id", "share_link_id", "_t", "tt_from"}));
        t.insert(QStringLiteral("snapchat.com"), set({"sccid"}));
        t.insert(QStringLiteral("facebook.com"), set({"ref", "share_url", "mibextid", "rdid"}));
        t.insert(QStringLiteral("fb.watch"), set({"ref", "share_url", "mibextid", "rdid"}));
        t.insert(QStringLiteral("hubspot.com"), set({"_hsenc", "_hsmi"}));
        t.insert(QStringLiteral("list-manage.com"), set({"mc_eid"}));
        t.insert(QStringLiteral("yandex.ru"), set({"yclid"}));
        t.insert(QStringLiteral("yandex.com"), set({"yclid"}));
        t.insert(QStringLiteral("threads.net"), set({"xmt", "igshid"}));
        t.insert(QStringLiteral("instagram.com"), set({"igshid", "igsh", "wa_logging_event"}));
        return t;
    }();
    return table;
}

// The host itself or one of its subdomains.
bool hostMatchesKey(const QString& host, const QString& key)
{
    // The added dot keeps the match on a label boundary: "m.facebook.com" matches "facebook.com",
    // but "notfacebook.com" does not.
    return host == key || host.endsWith(QLatin1Char('.') + key);
}

// Where the query of a link text lies: after the first "?" and before the
// first "#" that follows it.
struct TextParts {
    // An absent query or fragment differs from an empty one: "a?" has an empty query and is joined
    // back with its "?", while "a" has none.
    QString beforeQuery; // up to and excluding "?"
    std::optional<QString> query;
    std::optional<QString> fragment; // after "#"
};

TextParts splitText(const QString& text)
{
    TextParts parts;
    // The fragment is cut off first, so a "?" after the "#" belongs to the fragment and starts no
    // query: "a#b?c" has the fragment "b?c".
    const qsizetype hash = text.indexOf(QLatin1Char('#'));
    const QString head = hash < 0 ? text : text.left(hash);
    if (hash >= 0)
        parts.fragment = text.mid(hash + 1);
    const qsizetype question = head.indexOf(QLatin1Char('?'));
    parts.beforeQuery = question < 0 ? head : head.left(question);
    if (question >= 0)
        parts.query = head.mid(question + 1);
    return parts;
}

QString joinText(const TextParts& parts)
{
    QString text = parts.beforeQuery;
    if (parts.query)
        text += QLatin1Char('?') + *parts.query;
    if (parts.fragment)
        text += QLatin1Char('#') + *parts.fragment;
    return text;
}

QString decodedName(const QString& item)
{
    // Decoding lets "utm%5Fsource" be recognised as "utm_source". An item without "=" is all name.
    return QUrl::fromPercentEncoding(item.section(QLatin1Char('='), 0, 0).toUtf8());
}

std::optional<QString> decodedValue(const QString& item)
{
    if (!item.contains(QLatin1Char('=')))
        return std::nullopt;
    // Takes everything after the first "=", so "u=a=b" gives "a=b". No "=" at all gives nothing
    // rather than an empty value.
    return QUrl::fromPercentEncoding(item.section(QLatin1Char('='), 1).toUtf8());
}

std::optional<QString> unwrapRedirect(const QString& host, const QString& path, const QStringList& items)
{
    for (const RedirectGroup& group : redirectWrapperHosts) {
        if (host != QLatin1String(group.hosts[0]) && host != QLatin1String(group.hosts[1]))
            continue;
        if (path != QLatin1String(group.path))
            continue;
        for (const QString& item : items) {
            const QString name = decodedName(item);
            // The second name counts only when it is not empty; otherwise an item with an empty
            // name, such as "=x", would match it.
            if (name != QLatin1String(group.targets[0]) && (!*group.targets[1] || name != QLatin1String(group.targets[1])))
                continue;
            const auto value = decodedValue(item);
            // A missing or empty value ends the search in this group, and the link is then cleaned
            // as an ordinary one.
            if (!value || value->isEmpty())
                break;
            // The value was decoded once as a query item; links inside it are
            // often encoded twice.
            return QUrl::fromPercentEncoding(value->toUtf8());
        }
    }
    return std::nullopt;
}
} // namespace

bool shouldKeepQueryItem(const QString& name, const QString& host)
{
    const QString lower = name.toLower();
    if (globalTrackingParameters().contains(lower))
        return false;
    for (const char* prefix : trackingPrefixes)
        if (lower.startsWith(QLatin1String(prefix)))
            return false;
    const auto& table = perHostTrackingParameters();
    // Each key is tried, not just looked up by host, because a key also covers its subdomains. An
    // empty host matches none, which leaves only the global names and prefixes.
    for (auto it = table.begin(); it != table.end(); ++it)
        if (hostMatchesKey(host, it.key()) && it.value().contains(lower))
            return false;
    return true;
}

QString cleanTrackingLink(const QString& text)
{
    const QUrl url(text);
    // A text without a scheme, such as "example.com/?utm_source=x", is returned as it came.
    if (!url.isValid() || url.scheme().isEmpty())
        return text;
    TextParts parts = splitText(text);
    bool changed = false;
    // A lone "#" at the end points nowhere and is dropped, which alone is enough to make the
    // result differ from the text.
    if (parts.fragment && parts.fragment->isEmpty()) {
        parts.fragment.reset();
        changed = true;
    }
    const QString host = url.host().toLower();
    const QStringList items = parts.query ? parts.query->split(QLatin1Char('&'), Qt::SkipEmptyParts) : QStringList();
    if (!host.isEmpty()) {
        if (const auto target = unwrapRedirect(host, url.path(), items))
            return cleanTrackingLink(*target);
    }
    if (items.isEmpty())
        return changed ? joinText(parts) : text;
    QStringList kept;
    for (const QString& item : items)
        if (shouldKeepQueryItem(decodedName(item), host))
            kept.append(item);
    // With nothing to drop, the original query is kept, including empty items as in "a=1&&b=2",
    // which the split skipped and a join would lose.
    if (kept.size() == items.size())
        return changed ? joinText(parts) : text;
    // Removing the query altogether avoids a leftover "?". Otherwise the kept items are joined in
    // their order and original encoding: "id=7&utm_source=x" becomes "id=7".
    if (kept.isEmpty())
        parts.query.reset();
    else
        parts.query = kept.join(QLatin1Char('&'));
    return joinText(parts);
}

} // namespace TrackingLinkCleaner
