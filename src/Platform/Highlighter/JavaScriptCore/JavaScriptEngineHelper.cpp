// The program's JavaScript engine process: it answers the program's requests
// (see JavaScriptEngineMessages.h) on the socket it has as standard input, one
// at a time, until the program closes it or goes.
#include "Platform/Highlighter/JavaScriptCore/JavaScriptCoreEngine.h"
#include "Platform/Highlighter/JavaScriptEngineMessages.h"

#include <unistd.h>

int main()
{
    using namespace JavaScriptEngineMessages;
    const std::unique_ptr<JavaScriptEngine> engine = JavaScriptCoreEngine::create();
    if (!engine)
        return 1;
    while (const auto request = receiveRequest(STDIN_FILENO)) {
        std::optional<QStringList> answer;
        const QStringList& texts = request->texts;
        if (request->kind == Kind::evaluate && texts.size() == 2) {
            if (const auto value = engine->evaluate(texts[0], texts[1]))
                answer = QStringList{*value};
        } else if (request->kind == Kind::call && !texts.isEmpty()) {
            answer = engine->call(texts.front(), texts.mid(1));
        }
        if (!sendReply(STDIN_FILENO, answer))
            break;
    }
    return 0;
}
