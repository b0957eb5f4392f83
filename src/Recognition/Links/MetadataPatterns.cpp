/*
 * Holds the regular expressions that pick metadata out of raw HTML, grouped in one ordered set for
 * each kind of value. A set is compiled on first use and then kept for the life of the process,
 * and firstMatch tries its patterns in turn.
 */
#include "Recognition/Links/MetadataPatterns.h"

#include <re2/re2.h>

#include <cstdlib>

namespace {

// Error logging is off because the check below deals with a bad pattern itself.
std::unique_ptr<re2::RE2> compile(const char* pattern)
{
    re2::RE2::Options options;
    options.set_case_sensitive(false);
    options.set_log_errors(false);
    auto re = std::make_unique<re2::RE2>(pattern, options);
    // The patterns are constants: one that does not compile is a bug.
    if (!re->ok())
        std::abort();
    return re;
}

} // namespace

MetadataPatterns::MetadataPatterns(std::initializer_list<const char*> patterns)
{
    for (const char* pattern : patterns)
        patterns_.push_back(compile(pattern));
}

MetadataPatterns::~MetadataPatterns() = default;

const MetadataPatterns& MetadataPatterns::titlePatterns()
{
    // Two patterns for one tag, since property and content may come in either order. The [^>]+
    // parts keep a match inside a single tag, and content="" does not match because the value
    // needs at least one character.
    static const MetadataPatterns set{
        R"(<meta[^>]+property=["']og:title["'][^>]+content=["']([^"']+)["'])",
        R"(<meta[^>]+content=["']([^"']+)["'][^>]+property=["']og:title["'])",
    };
    return set;
}

const MetadataPatterns& MetadataPatterns::descriptionPatterns()
{
    // Order outranks position: an og:description further down the page beats a plain description
    // above it.
    static const MetadataPatterns set{
        R"(<meta[^>]+property=["']og:description["'][^>]+content=["']([^"']+)["'])",
        R"(<meta[^>]+content=["']([^"']+)["'][^>]+property=["']og:description["'])",
        R"(<meta[^>]+name=["']description["'][^>]+content=["']([^"']+)["'])",
        R"(<meta[^>]+content=["']([^"']+)["'][^>]+name=["']description["'])",
    };
    return set;
}

const MetadataPatterns& MetadataPatterns::imagePatterns()
{
    static const MetadataPatterns set{
        R"(<meta[^>]+property=["']og:image["'][^>]+content=["']([^"']+)["'])",
        R"(<meta[^>]+content=["']([^"']+)["'][^>]+property=["']og:image["'])",
        R"(<meta[^>]+name=["']twitter:image["'][^>]+content=["']([^"']+)["'])",
        R"(<meta[^>]+content=["']([^"']+)["'][^>]+name=["']twitter:image["'])",
    };
    return set;
}

const MetadataPatterns& MetadataPatterns::iconLinkPatterns()
{
    static const MetadataPatterns set{
        R"(<link[^>]+rel=["'](?:apple-touch-icon|apple-touch-icon-precomposed)["'][^>]+href=["']([^"']+)["'])",
        R"(<link[^>]+href=["']([^"']+)["'][^>]+rel=["'](?:apple-touch-icon|apple-touch-icon-precomposed)["'])",
        R"(<link[^>]+rel=["'](?:shortcut icon|icon)["'][^>]+href=["']([^"']+)["'])",
        R"(<link[^>]+href=["']([^"']+)["'][^>]+rel=["'](?:shortcut icon|icon)["'])",
    };
    return set;
}

std::optional<std::string_view> MetadataPatterns::firstMatch(std::string_view html) const
{
    for (const auto& pattern : patterns_) {
        // Points into html rather than copying, so the result is valid only as long as the
        // caller's buffer.
        re2::StringPiece value;
        if (re2::RE2::PartialMatch(re2::StringPiece(html.data(), html.size()), *pattern, &value))
            return std::string_view(value.data(), value.size());
    }
    return std::nullopt;
}
