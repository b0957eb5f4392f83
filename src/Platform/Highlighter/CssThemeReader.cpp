/*
 * Turns a highlight.js style sheet into a set of colour rules. The reader strips comments, then
 * walks the sheet block by block: the text before a brace is the selector list, the text inside is
 * parsed once into a rule, and that rule is copied for each selector it can express. Declarations
 * for the lone .hljs class go into the base style instead. What the parsers cannot read comes back
 * as nullopt and is skipped, so one odd value or selector does not spoil the rest.
 */
#include "Platform/Highlighter/CssThemeReader.h"

#include <QRegularExpression>

namespace {

QString withoutComments(const QString& css)
{
    // The match is lazy, so it ends at the first closing mark; a greedy one would also swallow the
    // rules between two comments. The option lets a comment span lines.
    static const QRegularExpression comment(QStringLiteral("/\\*.*?\\*/"), QRegularExpression::DotMatchesEverythingOption);
    QString text = css;
    text.remove(comment);
    return text;
}

// "#rgb", "#rgba", "#rrggbb", "#rrggbbaa" (CSS puts alpha last), names, rgb()/rgba().
std::optional<QColor> parseColor(QString value)
{
    value = value.trimmed();
    // Each digit is doubled, so "#f80c" becomes "#ff8800cc", which the step for eight digits then
    // turns into "#ccff8800".
    if (value.startsWith(QLatin1Char('#')) && value.size() == 5) {
        QString doubled(1, QLatin1Char('#'));
        for (qsizetype i = 1; i < 5; ++i)
            doubled += QString(2, value[i]);
        value = doubled;
    }
    // Qt reads eight digits as #AARRGGBB.
    if (value.startsWith(QLatin1Char('#')) && value.size() == 9)
        value = QLatin1Char('#') + value.right(2) + value.mid(1, 6);
    static const QRegularExpression rgb(
        QStringLiteral("^rgba?\\(\\s*(\\d+)\\s*,\\s*(\\d+)\\s*,\\s*(\\d+)\\s*(?:,\\s*([0-9.]+)\\s*)?\\)$"));
    if (const auto match = rgb.match(value); match.hasMatch()) {
        QColor color(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
        if (match.hasCaptured(4))
            color.setAlphaF(std::clamp(match.captured(4).toFloat(), 0.0f, 1.0f));
        // A channel above 255 makes the colour invalid, so "rgb(300, 0, 0)" gives nothing.
        return color.isValid() ? std::optional(color) : std::nullopt;
    }
    // Qt would read this word as a valid colour with zero alpha; here it counts as no colour.
    if (value.compare(QLatin1String("transparent"), Qt::CaseInsensitive) == 0)
        return std::nullopt;
    const QColor color = QColor::fromString(value);
    return color.isValid() ? std::optional(color) : std::nullopt;
}

// The shorthand "background" may hold more than a colour; take its first word that is one.
std::optional<QColor> parseBackground(const QString& value)
{
    // The whole value goes first, because splitting at spaces would break "rgb(1, 2, 3)" apart.
    if (const auto color = parseColor(value))
        return color;
    const QStringList words = value.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& word : words) {
        if (const auto color = parseColor(word))
            return color;
    }
    return std::nullopt;
}

std::optional<bool> parseWeight(const QString& value)
{
    if (value == QLatin1String("bold") || value == QLatin1String("bolder"))
        return true;
    if (value == QLatin1String("normal") || value == QLatin1String("lighter"))
        return false;
    bool numeric = false;
    const int weight = value.toInt(&numeric);
    // Numbers from 600 up are bold, so 500 gives false and 700 true; a word that is no number
    // gives nothing.
    return numeric ? std::optional(weight >= 600) : std::nullopt;
}

std::optional<bool> parseFontStyle(const QString& value)
{
    if (value == QLatin1String("italic") || value == QLatin1String("oblique"))
        return true;
    if (value == QLatin1String("normal"))
        return false;
    return std::nullopt;
}

// Declarations are applied in order, so the later of two readable values for the same property
// wins. Unknown properties and pieces without a colon are passed over.
void readDeclarations(const QString& block, HighlightColorSet::Rule& rule)
{
    const QStringList declarations = block.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& declaration : declarations) {
        const qsizetype colon = declaration.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        const QString name = declaration.left(colon).trimmed().toLower();
        QString value = declaration.mid(colon + 1).trimmed();
        // The mark is only cut off so that the value can be parsed; it gives the declaration no
        // higher rank.
        value.remove(QLatin1String("!important"));
        value = value.trimmed();
        // A value that cannot be read leaves what the block set before.
        if (name == QLatin1String("color")) {
            if (const auto color = parseColor(value))
                rule.foreground = color;
        } else if (name == QLatin1String("background") || name == QLatin1String("background-color")) {
            if (const auto color = parseBackground(value))
                rule.background = color;
        } else if (name == QLatin1String("font-weight")) {
            if (const auto bold = parseWeight(value.toLower()))
                rule.bold = bold;
        } else if (name == QLatin1String("font-style")) {
            if (const auto italic = parseFontStyle(value.toLower()))
                rule.italic = italic;
        }
    }
}

// A selector of class compounds joined by spaces; nullopt for anything else.
std::optional<HighlightColorSet::Selector> parseSelector(const QString& text)
{
    // Only classes are accepted: an element name, a pseudo-class or a ">" makes the whole selector
    // unreadable.
    static const QRegularExpression compoundForm(QStringLiteral("^(\\.[A-Za-z0-9_-]+)+$"));
    HighlightColorSet::Selector selector;
    const QStringList compounds = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& compound : compounds) {
        if (!compoundForm.match(compound).hasMatch())
            return std::nullopt;
        // One entry per compound, each a list of its classes: ".a.b .c" becomes {a, b} and {c}.
        selector.append(compound.split(QLatin1Char('.'), Qt::SkipEmptyParts));
    }
    if (selector.isEmpty())
        return std::nullopt;
    return selector;
}

// Selectors hold nothing but classes, so their number is enough to rank them: ".a.b .c" gives 3.
int specificityOf(const HighlightColorSet::Selector& selector)
{
    int classes = 0;
    for (const QStringList& compound : selector)
        classes += static_cast<int>(compound.size());
    return classes;
}

// Skips a block that opens at position; returns the position after its closing brace.
qsizetype skipBlock(const QString& css, qsizetype open)
{
    // Counting depth steps over the rules nested in an at-rule: in "{.a{}}" the inner brace brings
    // the depth back to 1 and only the last one to 0.
    int depth = 0;
    for (qsizetype i = open; i < css.size(); ++i) {
        if (css[i] == QLatin1Char('{'))
            ++depth;
        else if (css[i] == QLatin1Char('}') && --depth == 0)
            return i + 1;
    }
    // A block that never closes takes up the rest of the sheet, which ends the caller's loop.
    return css.size();
}

} // namespace

HighlightColorSet CssThemeReader::read(const QString& sheet)
{
    const QString css = withoutComments(sheet);
    TextStyle base;
    QList<HighlightColorSet::Rule> rules;
    qsizetype position = 0;
    while (position < css.size()) {
        const qsizetype open = css.indexOf(QLatin1Char('{'), position);
        if (open < 0)
            break;
        const QString prelude = css.mid(position, open - position).trimmed();
        if (prelude.startsWith(QLatin1Char('@'))) {
            position = skipBlock(css, open);
            continue;
        }
        const qsizetype close = css.indexOf(QLatin1Char('}'), open);
        // A rule cut off at the end of the sheet is dropped; those read before it are kept.
        if (close < 0)
            break;
        HighlightColorSet::Rule declared;
        readDeclarations(css.mid(open + 1, close - open - 1), declared);
        position = close + 1;
        if (!declared.setsAnything())
            continue;
        const QStringList selectors = prelude.split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const QString& text : selectors) {
            const auto selector = parseSelector(text);
            // Only this selector is left out; the others in the same list still get the
            // declarations.
            if (!selector)
                continue;
            // The selector must be this one class alone; ".hljs .x" becomes an ordinary rule.
            if (*selector == HighlightColorSet::Selector{{QStringLiteral("hljs")}}) {
                declared.applyTo(base);
                continue;
            }
            // A copy, since the selectors of one list share the declarations but differ in
            // selector and specificity. Rules are appended in sheet order.
            HighlightColorSet::Rule rule = declared;
            rule.selector = *selector;
            rule.specificity = specificityOf(*selector);
            rules.append(rule);
        }
    }
    return HighlightColorSet(base, rules);
}
