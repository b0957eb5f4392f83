#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// Which embedded language script defines a language, so a context registers
// only the grammars it is asked for. Read from the scripts themselves: each
// registers one language under its id, lists its aliases and names the
// languages it embeds ("subLanguage"), which must be registered beside it
// for its output to be complete. Built once; safe to use from any thread.
class HighlightJsGrammars {
public:
    static const HighlightJsGrammars& shared();

    // The scripts to evaluate for a language id or alias (any case): its own
    // first, then those of the languages it embeds, each once (their order
    // does not matter: embedded languages are looked up when highlighting).
    // Empty for a name no script registers.
    QStringList scriptsFor(const QString& name) const;
    // Every language id, sorted.
    QStringList languageIds() const;

private:
    HighlightJsGrammars();
    void addScript(const QString& path, const QString& source);
    void collect(const QString& path, QStringList& ordered) const;

    QHash<QString, QString> scriptById_; // language id (lower case) -> script path
    QHash<QString, QString> scriptByName_; // id or alias (lower case) -> script path
    QHash<QString, QStringList> embeddedByScript_; // script path -> names it embeds
    QStringList ids_;
};
