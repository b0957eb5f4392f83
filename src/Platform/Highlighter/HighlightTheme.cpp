/*
 * Offers a fixed list of themes and supplies the parsed colours of each one's light or dark style
 * sheet. The list is built on first use from a constant table and holds only names and paths. A
 * sheet is read and parsed when its colours are first asked for, then kept in a cache shared by
 * all threads. Because the cache is keyed by path, themes or variants that name the same sheet
 * share one entry.
 */
#include "Platform/Highlighter/HighlightTheme.h"

#include "Platform/Highlighter/CssThemeReader.h"
#include "Platform/Highlighter/HighlightJsResources.h"

#include <QHash>

#include <mutex>

namespace {

// Each theme's light and dark style sheet of the highlight.js package (under
// "styles/", without ".min.css"). A theme the package ships in one variant
// only names the same sheet twice.
struct ThemeSheets {
    // Decoded as UTF-8, whereas the two sheet names below are taken as Latin-1.
    const char* rawName;
    const char* light;
    const char* dark;
};

// The order here is the order all() returns. Sheet names follow no single pattern: the dark sheet
// of Solar Flare has no "-dark" suffix, and Standard uses sheets called "default", so they cannot
// be derived from the theme's name.
constexpr ThemeSheets themeSheets[] = {
    {"a11y", "a11y-light", "a11y-dark"},
    {"Atom One", "atom-one-light", "atom-one-dark"},
    {"Classic", "base16/classic-light", "base16/classic-dark"},
    {"Edge", "base16/edge-light", "base16/edge-dark"},
    {"GitHub", "github", "github-dark"},
    {"Google", "base16/google-light", "base16/google-dark"},
    {"Gradient", "gradient-light", "gradient-dark"},
    {"Grayscale", "base16/grayscale-light", "base16/grayscale-dark"},
    {"Harmonic16", "base16/harmonic16-light", "base16/harmonic16-dark"},
    {"Heetch", "base16/heetch-light", "base16/heetch-dark"},
    {"Horizon", "base16/horizon-light", "base16/horizon-dark"},
    {"Humanoid", "base16/humanoid-light", "base16/humanoid-dark"},
    {"iA", "base16/ia-light", "base16/ia-dark"},
    {"ISBL Editor", "isbl-editor-light", "isbl-editor-dark"},
    {"Kimbie", "kimbie-light", "kimbie-dark"},
    {"NNFX", "nnfx-light", "nnfx-dark"},
    {"Panda Syntax", "panda-syntax-light", "panda-syntax-dark"},
    {"Papercolor", "base16/papercolor-light", "base16/papercolor-dark"},
    {"Paraiso", "paraiso-light", "paraiso-dark"},
    {"QT Creator", "qtcreator-light", "qtcreator-dark"},
    {"Silk", "base16/silk-light", "base16/silk-dark"},
    {"Solar Flare", "base16/solar-flare-light", "base16/solar-flare"},
    {"Solarized", "base16/solarized-light", "base16/solarized-dark"},
    {"StackOverflow", "stackoverflow-light", "stackoverflow-dark"},
    {"Standard", "base16/default-light", "base16/default-dark"},
    {"Summerfruit", "base16/summerfruit-light", "base16/summerfruit-dark"},
    {"Synth Midnight Terminal", "base16/synth-midnight-terminal-light", "base16/synth-midnight-terminal-dark"},
    {"Tokyo Night", "tokyo-night-light", "tokyo-night-dark"},
    {"Unikitty", "base16/unikitty-light", "base16/unikitty-dark"},
    {"Xcode", "xcode", "xcode"},
};

QString sheetPath(const char* name)
{
    // "base16/edge-light" becomes "styles/base16/edge-light.min.css"; a subfolder is simply part
    // of the name.
    return QStringLiteral("styles/") + QLatin1String(name) + QStringLiteral(".min.css");
}

// Every sheet is read once and kept; highlighter threads and the GUI share them.
HighlightColorSet colorSetOf(const QString& sheet)
{
    static std::mutex mutex;
    static QHash<QString, HighlightColorSet> sets;
    // Held while a sheet is read and parsed as well, so two threads asking for the same new sheet
    // do not both parse it; the second waits and finds it.
    std::lock_guard lock(mutex);
    auto found = sets.constFind(sheet);
    // Whatever the reader returns is stored, even for a sheet that could not be read, so no path
    // is tried twice.
    if (found == sets.constEnd())
        found = sets.insert(sheet, CssThemeReader::read(HighlightJsResources::read(sheet)));
    // The result is copied while the lock is still held. A reference would not do, since a later
    // insert by another thread can move the hash's entries. The copy is cheap because sets share
    // their data.
    return *found;
}

} // namespace

HighlightTheme::HighlightTheme(QString rawName, QString lightSheet, QString darkSheet)
    : rawName_(std::move(rawName))
    , lightSheet_(std::move(lightSheet))
    , darkSheet_(std::move(darkSheet))
{
}

const QList<HighlightTheme>& HighlightTheme::all()
{
    // Initialised once even when several threads arrive together, and never changed afterwards, so
    // the returned reference can be read without a lock.
    static const QList<HighlightTheme> themes = [] {
        QList<HighlightTheme> list;
        for (const ThemeSheets& sheets : themeSheets)
            list.append(HighlightTheme(QString::fromUtf8(sheets.rawName), sheetPath(sheets.light), sheetPath(sheets.dark)));
        return list;
    }();
    return themes;
}

std::optional<HighlightTheme> HighlightTheme::named(const QString& rawName)
{
    // The comparison is exact and case-sensitive: "GitHub" is found, "github" is not.
    for (const HighlightTheme& theme : all()) {
        if (theme.rawName() == rawName)
            return theme;
    }
    return std::nullopt;
}

HighlightColorSet HighlightTheme::lightColors() const
{
    // The first call for a sheet pays for reading and parsing it; later ones cost a lock and a
    // lookup.
    return colorSetOf(lightSheet_);
}

HighlightColorSet HighlightTheme::darkColors() const
{
    // For a theme with a single sheet, such as Xcode, this returns the same cached set as
    // lightColors().
    return colorSetOf(darkSheet_);
}
