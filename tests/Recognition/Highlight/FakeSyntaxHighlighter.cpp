/*
 * Stands in for a real highlighter: it records each request in a shared State and answers as that
 * State says, with a result, with nothing or with an exception. Answers can be held back until
 * release() delivers them.
 */
#include "Recognition/Highlight/FakeSyntaxHighlighter.h"

#include <QException>

#include <stdexcept>

namespace {

class HighlightFailure : public QException {
public:
    // Throwing from the concrete class keeps the type when the future rethrows it.
    void raise() const override { throw *this; }
    HighlightFailure* clone() const override { return new HighlightFailure(*this); }
};

} // namespace

void FakeSyntaxHighlighter::State::release()
{
    // Both lists are emptied first, so a request made by a continuation during finish() joins
    // fresh lists, not the ones being walked.
    const auto promises = std::exchange(held, {});
    const auto results = std::exchange(heldResults, {});
    for (qsizetype i = 0; i < promises.size(); ++i) {
        promises[i]->addResult(results[i]);
        promises[i]->finish();
    }
}

FakeSyntaxHighlighter::FakeSyntaxHighlighter(State& state)
    : state_(state)
{
    ++state_.instances;
}

AttributedText FakeSyntaxHighlighter::highlighted(const QString& text, const HighlightColorSet& colors)
{
    AttributedText line;
    line.append(text, TextStyle{colors.baseStyle().foreground, {}, true, false});
    return line;
}

QFuture<std::optional<HighlightResult>> FakeSyntaxHighlighter::highlight(
    const QString& text, const std::optional<QString>& language, const HighlightColorSet& colors)
{
    state_.calls.append(Call{text, language, colors});
    auto promise = std::make_shared<QPromise<std::optional<HighlightResult>>>();
    QFuture<std::optional<HighlightResult>> future = promise->future();
    promise->start();
    if (state_.answer == Answer::Throw) {
        promise->setException(HighlightFailure());
        promise->finish();
        return future;
    }
    std::optional<HighlightResult> result;
    if (state_.answer == Answer::Highlight)
        result = HighlightResult{highlighted(text, colors), language.value_or(QStringLiteral("fake")), 10};
    if (state_.hold) {
        state_.held.append(promise);
        state_.heldResults.append(result);
        return future;
    }
    promise->addResult(result);
    promise->finish();
    return future;
}

QFuture<QStringList> FakeSyntaxHighlighter::languageNames()
{
    return QtFuture::makeReadyFuture(state_.languages);
}
