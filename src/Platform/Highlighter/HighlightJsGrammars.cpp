#include "Platform/Highlighter/HighlightJsGrammars.h"

#include "Platform/Highlighter/HighlightJsResources.h"

#include <QRegularExpression>
#include <QSet>

namespace {

QStringList quotedNames(const QString& list)
{
    static const QRegularExpression quoted(QStringLiteral("\"([^\"]+)\""));
    QStringList names;
    for (auto it = quoted.globalMatch(list); it.hasNext();)
        names.append(it.next().captured(1).toLower());
    return names;
}

} // namespace

const HighlightJsGrammars& HighlightJsGrammars::shared()
{
    static const HighlightJsGrammars grammars;
    return grammars;
}

HighlightJsGrammars::HighlightJsGrammars()
{
    for (const QString& path : HighlightJsResources::languageScripts())
        addScript(path, HighlightJsResources::read(path));
    // As in highlight.js: a language id wins over any alias.
    for (auto it = scriptById_.cbegin(); it != scriptById_.cend(); ++it)
        scriptByName_.insert(it.key(), it.value());
    ids_ = scriptById_.keys();
    ids_.sort();
}

void HighlightJsGrammars::addScript(const QString& path, const QString& source)
{
    static const QRegularExpression registered(QStringLiteral("registerLanguage\\(\"([^\"]+)\""));
    static const QRegularExpression aliasList(QStringLiteral("aliases[:=]\\[([^\\]]*)\\]"));
    static const QRegularExpression embedded(QStringLiteral("subLanguage:(\"[^\"]+\"|\\[[^\\]]*\\])"));
    const auto id = registered.match(source);
    if (!id.hasMatch())
        return;
    scriptById_.insert(id.captured(1).toLower(), path);
    // A script that builds on another grammar (TypeScript on JavaScript,
    // Arduino on C++) carries that grammar's alias list too; its own list
    // comes last, in the definition or assigned after it.
    QString aliases;
    for (auto it = aliasList.globalMatch(source); it.hasNext();)
        aliases = it.next().captured(1);
    // Scripts are read in name order, and an alias two of them claim goes
    // to the later one, as when highlight.js registers them in that order.
    for (const QString& alias : quotedNames(aliases))
        scriptByName_.insert(alias, path);
    QStringList embeds;
    for (auto it = embedded.globalMatch(source); it.hasNext();)
        embeds.append(quotedNames(it.next().captured(1)));
    embeddedByScript_.insert(path, embeds);
}

void HighlightJsGrammars::collect(const QString& path, QStringList& ordered) const
{
    if (ordered.contains(path))
        return;
    ordered.append(path);
    for (const QString& name : embeddedByScript_.value(path)) {
        if (const QString embeddedPath = scriptByName_.value(name); !embeddedPath.isEmpty())
            collect(embeddedPath, ordered);
    }
}

QStringList HighlightJsGrammars::scriptsFor(const QString& name) const
{
    const QString path = scriptByName_.value(name.toLower());
    if (path.isEmpty())
        return {};
    QStringList ordered;
    collect(path, ordered);
    return ordered;
}

QStringList HighlightJsGrammars::languageIds() const
{
    return ids_;
}
