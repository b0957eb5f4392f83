#include "Capture/LinkDetector.h"

#include <QRegularExpression>
#include <QSet>

namespace LinkDetector {

namespace {
// Generic domains in common use plus every two-letter country domain.
constexpr const char* genericDomains =
    "com org net edu gov mil int info biz name pro aero coop museum mobi asia tel travel jobs cat xxx "
    "post app dev io ai co me tv cc ws fm am gg ly to so sh xyz site online store shop tech blog cloud "
    "page news live life world today space website digital email link club design art studio agency "
    "media network systems solutions services software company group global team center guide tools wiki "
    "academy school university education institute science photo photos gallery video music game games "
    "fun social chat zone one top vip win bio eco green city land house home family health care clinic "
    "law legal finance money bank capital fund trade market marketing events tours hotel restaurant cafe "
    "bar pub wine beer pizza coffee food recipes fashion style fit run bike cars auto taxi rocks ninja "
    "guru expert works rest host hosting domains codes engineering build builders plus new ltd llc inc "
    "gmbh srl sarl wtf lol moe";
constexpr const char* countryDomains =
    "ac ad ae af ag ai al am ao aq ar as at au aw ax az ba bb bd be bf bg bh bi bj bm bn bo br bs bt bw by "
    "bz ca cc cd cf cg ch ci ck cl cm cn co cr cu cv cw cx cy cz de dj dk dm do dz ec ee eg er es et eu fi "
    "fj fk fm fo fr ga gd ge gf gg gh gi gl gm gn gp gq gr gs gt gu gw gy hk hm hn hr ht hu id ie il im in "
    "io iq ir is it je jm jo jp ke kg kh ki km kn kp kr kw ky kz la lb lc li lk lr ls lt lu lv ly ma mc md "
    "me mg mh mk ml mm mn mo mp mq mr ms mt mu mv mw mx my mz na nc ne nf ng ni nl no np nr nu nz om pa pe "
    "pf pg ph pk pl pm pn pr ps pt pw py qa re ro rs ru rw sa sb sc sd se sg sh si sk sl sm sn so sr ss st "
    "su sv sx sy sz tc td tf tg th tj tk tl tm tn to tr tt tv tw tz ua ug uk us uy uz va vc ve vg vi vn vu "
    "wf ws ye yt za zm zw";

const QSet<QString>& topLevelDomains()
{
    static const QSet<QString> domains = [] {
        QSet<QString> set;
        for (const char* list : {genericDomains, countryDomains})
            for (const QString& d : QString::fromLatin1(list).split(QLatin1Char(' '), Qt::SkipEmptyParts))
                set.insert(d);
        return set;
    }();
    return domains;
}

const QRegularExpression& schemeLink()
{
    static const QRegularExpression re(QStringLiteral("\\A[A-Za-z][A-Za-z0-9+.-]*://[^\\s/?#]+[^\\s]*\\z"));
    return re;
}

// Top-level domains under which a bare host name alone ("example.com") reads
// as a web address. Kept short on purpose: it leaves out every domain that is
// also a common file extension (md, py, rs, sh, so, pl, pt, ai, in, am, ac),
// a common identifier (name, id, top, info, int, io, email, app, bar) or a
// word of code, so that "README.md" or "user.name" stay text.
constexpr const char* bareHostDomains =
    "com org net edu gov biz co uk de fr nl be ch at eu se no dk fi ie es it cz ru jp cn kr tw au nz ca us br mx";

const QSet<QString>& webDomainsForBareHosts()
{
    static const QSet<QString> domains = [] {
        QSet<QString> set;
        for (const QString& d : QString::fromLatin1(bareHostDomains).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            set.insert(d);
        return set;
    }();
    return domains;
}

// host (labels of letters, digits and hyphens in any script), optional port,
// optional path, query or fragment.
const QRegularExpression& bareHostLink()
{
    static const QRegularExpression re(QStringLiteral(
        "\\A((?:[\\p{L}\\p{N}](?:[\\p{L}\\p{N}-]{0,61}[\\p{L}\\p{N}])?\\.)+(\\p{L}{2,63}))(:\\d{1,5})?([/?#][^\\s]*)?\\z"));
    return re;
}

// A host without a scheme is a link when a person would read it as a web
// address: "www." in front, a path after it, or a last label from the short
// list above. A port alone does not count: "main.py:12" is a file and line.
bool readsAsWebAddress(const QRegularExpressionMatch& m)
{
    const QString host = m.captured(1);
    const QString domain = m.captured(2);
    if (!isKnownTopLevelDomain(domain))
        return false;
    if (host.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        return true;
    if (m.captured(4).startsWith(QLatin1Char('/')))
        return true;
    // Lower case as written: "System.Net" is a namespace, not a host.
    return m.captured(4).isEmpty() && domain == domain.toLower() && webDomainsForBareHosts().contains(domain);
}

const QRegularExpression& emailAddress()
{
    static const QRegularExpression re(
        QStringLiteral("\\A[A-Za-z0-9._%+-]+@((?:[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?\\.)+([A-Za-z]{2,63}))\\z"));
    return re;
}
} // namespace

bool isKnownTopLevelDomain(const QString& label)
{
    return topLevelDomains().contains(label.toLower());
}

std::optional<QUrl> wholeTextLink(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    if (schemeLink().match(text).hasMatch()) {
        const QUrl url(text, QUrl::TolerantMode);
        if (url.isValid() && !url.host().isEmpty())
            return url;
        return std::nullopt;
    }
    if (const auto m = emailAddress().match(text); m.hasMatch() && isKnownTopLevelDomain(m.captured(2)))
        return QUrl(QStringLiteral("mailto:") + text);
    if (const auto m = bareHostLink().match(text); m.hasMatch() && readsAsWebAddress(m)) {
        const QUrl url(QStringLiteral("http://") + text, QUrl::TolerantMode);
        if (url.isValid())
            return url;
    }
    return std::nullopt;
}

} // namespace LinkDetector
