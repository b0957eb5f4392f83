#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The rules of the Exclusions tab's URL list: what an entry must be to be
// added, how it is stored, and removal. Plain functions over the pattern
// list (AppSettings::excludedURLPatternList) so they are tested headless.
class ExcludedURLEditor {
public:
    static constexpr int maxPatterns = 20;
    static inline const QString tooManyMessage = QStringLiteral("You can add up to 20 URLs.");
    static inline const QString invalidMessage = QStringLiteral("Please add a valid URL.");

    struct AddOutcome {
        // The message to show under the field; nothing clears it.
        std::optional<QString> error;
        // The patterns text to store (joined by line feeds); nothing: store nothing.
        std::optional<QString> patternsToStore;
        // Whether the entry field is emptied.
        bool clearField = false;
    };

    // Spaces and tabs only, as the pattern list trims.
    static QString trimmed(const QString& text);
    // Whether the whole text is one web link: an http(s) or ftp address, or
    // a bare host name with a top-level domain, optionally with a port,
    // path, query and fragment; never any whitespace.
    static bool isSingleLink(const QString& text);
    // Without one leading "https://" or "http://" (case-sensitive) and
    // without any trailing "/".
    static QString normalised(const QString& text);
    // What adding entry to the stored patterns does.
    static AddOutcome add(const QString& entry, const QStringList& patterns);
    // The patterns text without every entry equal to pattern.
    static QString remove(const QString& pattern, const QStringList& patterns);
};
