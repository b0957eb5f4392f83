/*
 * Works out the style of highlighted text by running a small CSS cascade over rules parsed
 * beforehand. The class path is walked from the outermost span inwards; at each depth the matching
 * rules are sorted by specificity and applied to one running style, so an inner span overrides its
 * parents property by property. Base style and rules sit in one constant block that copies of a
 * set share.
 */
#include "Platform/Highlighter/HighlightColorSet.h"

#include <algorithm>

struct HighlightColorSet::Data {
    TextStyle base;
    QList<Rule> rules;
};

namespace {

bool compoundMatches(const QStringList& compound, const QStringList& classes)
{
    // The element may carry further classes, and an empty compound matches every element.
    return std::all_of(compound.begin(), compound.end(), [&](const QString& name) { return classes.contains(name); });
}

// Descendant selectors only: the last compound must match the element, the
// earlier ones its ancestors, nearest first (greedy matching is exact for
// descendant combinators). The implicit root element carries "hljs".
bool selectorMatches(const HighlightColorSet::Selector& selector, const QList<QStringList>& classPath, qsizetype depth)
{
    if (selector.isEmpty() || !compoundMatches(selector.last(), classPath[depth]))
        return false;
    static const QStringList root{QStringLiteral("hljs")};
    // Index into classPath; -1 stands for the root element.
    const auto classesAt = [&](qsizetype i) -> const QStringList& { return i >= 0 ? classPath[i] : root; };
    qsizetype ancestor = depth - 1;
    // Example: {{"hljs-meta"}, {"hljs-keyword"}} against the path meta, string, keyword at depth
    // 2. The keyword matched above; the search starts at 1, passes over string and finds meta at
    // 0.
    for (qsizetype part = selector.size() - 2; part >= 0; --part) {
        while (ancestor >= -1 && !compoundMatches(selector[part], classesAt(ancestor)))
            --ancestor;
        // Index -1 is still a candidate, the root; only at -2 have all ancestors been tried.
        if (ancestor < -1)
            return false;
        // One ancestor satisfies one part only, so the next part looks further out.
        --ancestor;
    }
    return true;
}

} // namespace

bool HighlightColorSet::Rule::setsAnything() const
{
    return foreground || background || bold || italic;
}

void HighlightColorSet::Rule::applyTo(TextStyle& style) const
{
    if (foreground)
        style.foreground = *foreground;
    if (background)
        style.background = *background;
    if (bold)
        style.bold = *bold;
    if (italic)
        style.italic = *italic;
}

HighlightColorSet::HighlightColorSet()
    : data_(std::make_shared<const Data>())
{
}

HighlightColorSet::HighlightColorSet(TextStyle base, QList<Rule> rules)
    : data_(std::make_shared<const Data>(Data{std::move(base), std::move(rules)}))
{
}

const TextStyle& HighlightColorSet::baseStyle() const
{
    return data_->base;
}

const QList<HighlightColorSet::Rule>& HighlightColorSet::rules() const
{
    return data_->rules;
}

bool HighlightColorSet::isEmpty() const
{
    return data_->rules.isEmpty() && data_->base.isPlain();
}

TextStyle HighlightColorSet::styleFor(const QList<QStringList>& classPath) const
{
    // Declared outside the loop because carrying it from depth to depth is what makes properties
    // inherit.
    TextStyle style;
    for (qsizetype depth = 0; depth < classPath.size(); ++depth) {
        QList<const Rule*> matched;
        for (const Rule& rule : data_->rules) {
            if (selectorMatches(rule.selector, classPath, depth))
                matched.append(&rule);
        }
        // Later rules of equal specificity win, as in the cascade.
        std::stable_sort(
            matched.begin(), matched.end(), [](const Rule* a, const Rule* b) { return a->specificity < b->specificity; });
        for (const Rule* rule : matched)
            rule->applyTo(style);
    }
    return style;
}
