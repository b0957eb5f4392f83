#include "Recognition/Links/HtmlEntities.h"

#include <gtest/gtest.h>

namespace {

TEST(HtmlEntities, DecodingTable)
{
    struct EntityCase {
        QString text;
        QString decoded;
    };
    const EntityCase cases[] = {
        {"Plain title", "Plain title"},
        {"&#65;&#x41;", "AA"},
        {"smile &#x1F600;", QString::fromUcs4(U"smile \U0001F600")},
        {"&#X41;", "&#X41;"}, // capital X is not a reference
        {"&#12a;", "&#12a;"}, // hexadecimal letter in a decimal reference
        {"&#xD800;", "&#xD800;"}, // surrogate
        {"&#x110000;", "&#x110000;"}, // beyond Unicode
        {"&#x1FFFFFFFF;", "&#x1FFFFFFFF;"}, // beyond 32 bits
        {"&#0;", QString(QChar(0))},
        {"Tom &amp; Jerry &lt;3 &gt; &quot;x&quot; &apos;y&apos;", "Tom & Jerry <3 > \"x\" 'y'"},
        {"a&nbsp;b&ndash;c&mdash;d", QString::fromUtf8("a\u00A0b\u2013c\u2014d")},
        {"&lsquo;&rsquo;&ldquo;&rdquo;&hellip;&trade;&copy;&reg;",
            QString::fromUtf8("\u2018\u2019\u201C\u201D\u2026\u2122\u00A9\u00AE")},
        {"&AMP; &amp &Copy;", "&AMP; &amp &Copy;"},
        {"&amp;lt;", "<"}, // the escaped ampersand is decoded first
        {"&amp;#65;", "&#65;"}, // numeric references come before named ones
        {"&#38;#65;", "&#65;"},
    };
    for (const EntityCase& c : cases)
        EXPECT_EQ(decodeHTMLEntities(c.text), c.decoded) << qPrintable(c.text);
}

} // namespace
