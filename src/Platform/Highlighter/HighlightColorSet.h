#pragma once

#include "Platform/Highlighter/AttributedText.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// The colours of one variant (light or dark) of a highlighting theme, as its
// style sheet gives them: the base style of the ".hljs" block and one style
// rule per ".hljs-*" selector. Copies share their data.
class HighlightColorSet {
public:
    // A selector: compound class selectors joined by descendant combinators,
    // outermost first (".hljs-meta .hljs-keyword" is {{"hljs-meta"}, {"hljs-keyword"}}).
    using Selector = QList<QStringList>;

    struct Rule {
        Selector selector;
        int specificity = 0;
        // Only the properties the sheet sets; unset ones are empty optionals.
        std::optional<QColor> foreground;
        std::optional<QColor> background;
        std::optional<bool> bold;
        std::optional<bool> italic;

        bool setsAnything() const;
        // Sets the properties this rule sets, leaving the others.
        void applyTo(TextStyle& style) const;
    };

    HighlightColorSet();
    HighlightColorSet(TextStyle base, QList<Rule> rules);

    // The style of the text outside every highlighted span.
    const TextStyle& baseStyle() const;
    const QList<Rule>& rules() const;
    bool isEmpty() const;

    // The style of text inside nested spans: classPath holds the class list
    // of each enclosing span, outermost first. Properties the rules do not
    // set are inherited from the enclosing span; the base style is not
    // applied, so text no rule colours keeps the view's own colours.
    TextStyle styleFor(const QList<QStringList>& classPath) const;

private:
    struct Data;
    std::shared_ptr<const Data> data_;
};
