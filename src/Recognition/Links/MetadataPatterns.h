#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace re2 {
class RE2;
}

// One ordered set of the fixed, case-insensitive patterns that read a value
// (capture group 1) out of a page's HTML. They run on RE2, whose matching
// time grows linearly with the text, so a hostile page cannot make a search
// backtrack.
class MetadataPatterns {
public:
    static const MetadataPatterns& titlePatterns();
    static const MetadataPatterns& descriptionPatterns();
    static const MetadataPatterns& imagePatterns();
    // The touch-icon patterns followed by the icon patterns: a touch icon
    // anywhere in the page wins over an icon link.
    static const MetadataPatterns& iconLinkPatterns();

    ~MetadataPatterns();
    MetadataPatterns(const MetadataPatterns&) = delete;
    MetadataPatterns& operator=(const MetadataPatterns&) = delete;

    // The value of the first pattern, in order, that matches anywhere in the
    // UTF-8 text; a view into html.
    std::optional<std::string_view> firstMatch(std::string_view html) const;

private:
    explicit MetadataPatterns(std::initializer_list<const char*> patterns);

    std::vector<std::unique_ptr<re2::RE2>> patterns_;
};
