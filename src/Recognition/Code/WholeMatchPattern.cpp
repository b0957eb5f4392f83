#include "Recognition/Code/WholeMatchPattern.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

namespace {

// Per thread, as QRegularExpression keeps them: the one start and end a
// match reports, and a stack for the machine code that grows from 32 KB up
// to 512 KB for patterns that backtrack deeply.
struct MatchState {
    pcre2_match_data* data = pcre2_match_data_create(1, nullptr);
    pcre2_jit_stack* stack = pcre2_jit_stack_create(32 * 1024, 512 * 1024, nullptr);
    pcre2_match_context* context = [this] {
        pcre2_match_context* c = pcre2_match_context_create(nullptr);
        pcre2_jit_stack_assign(c, nullptr, stack);
        return c;
    }();

    MatchState() = default;
    MatchState(const MatchState&) = delete;
    MatchState& operator=(const MatchState&) = delete;
    ~MatchState()
    {
        pcre2_match_context_free(context);
        pcre2_jit_stack_free(stack);
        pcre2_match_data_free(data);
    }
};

} // namespace

WholeMatchPattern::WholeMatchPattern(const QString& pattern)
{
    int error = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.utf16()), PCRE2_SIZE(pattern.size()),
        PCRE2_UTF | PCRE2_UCP | PCRE2_MULTILINE, &error, &offset, nullptr);
    if (!code)
        return;
    // Without machine code (a platform without it) pcre2_match interprets.
    pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
    code_.reset(code, pcre2_code_free);
}

std::optional<std::pair<qsizetype, qsizetype>> WholeMatchPattern::match(QStringView subject) const
{
    if (!code_)
        return std::nullopt;
    thread_local MatchState state;
    // An empty view may have no characters behind it at all.
    const char16_t* text = subject.isEmpty() ? u"" : subject.utf16();
    const int found = pcre2_match(code_.get(), reinterpret_cast<PCRE2_SPTR>(text), PCRE2_SIZE(subject.size()), 0,
        PCRE2_NO_UTF_CHECK, state.data, state.context);
    // 0 says the pair did not hold every group; the whole match is in it.
    if (found < 0)
        return std::nullopt;
    const PCRE2_SIZE* pair = pcre2_get_ovector_pointer(state.data);
    return std::pair{qsizetype(pair[0]), qsizetype(pair[1])};
}
