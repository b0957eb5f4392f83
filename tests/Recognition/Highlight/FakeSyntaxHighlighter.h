#pragma once

#include "Platform/Highlighter/SyntaxHighlighter.h"

#include <QList>
#include <QPromise>
#include <QStringList>

#include <memory>
#include <optional>

// A deterministic stand-in for the syntax highlighter. A highlighted line is
// its text in one bold run coloured with the colour set's base foreground,
// so light and dark results differ. The shared state records every call and
// tells the fakes how to answer.
class FakeSyntaxHighlighter final : public SyntaxHighlighter {
public:
    enum class Answer { Highlight, Fail, Throw };

    struct Call {
        QString text;
        std::optional<QString> language;
        HighlightColorSet colors;
    };

    struct State {
        Answer answer = Answer::Highlight;
        // When set, answers wait until release() is called.
        bool hold = false;
        int instances = 0;
        // The languages the fake knows by name.
        QStringList languages{QStringLiteral("fake"), QStringLiteral("swift"), QStringLiteral("python"),
            QStringLiteral("rust"), QStringLiteral("cpp")};
        QList<Call> calls;
        QList<std::shared_ptr<QPromise<std::optional<HighlightResult>>>> held;
        QList<std::optional<HighlightResult>> heldResults;

        // Answers every held request, oldest first.
        void release();
    };

    explicit FakeSyntaxHighlighter(State& state);

    QFuture<std::optional<HighlightResult>> highlight(
        const QString& text, const std::optional<QString>& language, const HighlightColorSet& colors) override;
    QFuture<QStringList> languageNames() override;

    // What the fake makes of a line highlighted with a colour set.
    static AttributedText highlighted(const QString& text, const HighlightColorSet& colors);

private:
    State& state_;
};
