#include "Platform/Core/CharacterReferences.h"

#include <gtest/gtest.h>

namespace {

TEST(CharacterReferences, TheReferenceAtAPosition)
{
    const struct {
        const char* text;
        qsizetype position;
        std::optional<QString> character;
        qsizetype length;
    } cases[] = {
        {"a &amp; b", 2, QStringLiteral("&"), 5},
        {"&hellip;", 0, QStringLiteral("\u2026"), 8},
        {"x&#x41;", 1, QStringLiteral("A"), 6},
        {"&#65;&#66;", 0, QStringLiteral("A"), 5}, // only the first one
        {"&#x10FFFF;", 0, QString::fromUcs4(U"\U0010FFFF"), 10},
        {"a &amp; b", 0, std::nullopt, 0}, // no reference starts there
        {"&amp b;", 0, std::nullopt, 0}, // no semicolon of its own
        {"&AMP;", 0, std::nullopt, 0},
        {"&#X41;", 0, std::nullopt, 0}, // the x is lower case
        {"&#+65;", 0, std::nullopt, 0}, // digits only
        {"&#;", 0, std::nullopt, 0},
        {"&#xD800;", 0, std::nullopt, 0}, // a surrogate
        {"&#00000000000065;", 0, std::nullopt, 0}, // longer than any reference looked for
        {"&", 0, std::nullopt, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        const auto reference = CharacterReferences::at(text, c.position);
        ASSERT_EQ(reference.has_value(), c.character.has_value());
        if (reference) {
            EXPECT_EQ(reference->first, *c.character);
            EXPECT_EQ(reference->second, c.length);
        }
    }
}

} // namespace
