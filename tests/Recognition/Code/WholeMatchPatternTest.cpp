/*
 * Runs each pattern through both QRegularExpression and WholeMatchPattern and requires the same
 * answer, so Qt's result serves as the expected value and the table holds none. A second test
 * covers a pattern that cannot be compiled.
 */
#include "Recognition/Code/WholeMatchPattern.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// The texts are UTF-16 literals ended by a null, which lets QString::fromUtf16 find their length
// and keeps letters such as ü independent of the source encoding.
struct Case {
    const char16_t* pattern;
    const char16_t* subject;
};

// Each pattern finds what QRegularExpression with Unicode properties and
// multi-line anchors finds: where the match starts and ends, or no match.
const Case cases[] = {
    {u"\\bprintln\\(", u"fn main() {\n    println(\"hi\");\n}"},
    {u"^\\s*import\\s+\\w+(\\.\\w+)*(\\s+as\\s+\\w+)?\\s*$", u"x = 1\nimport numpy.linalg as la\ny = 2"},
    {u"^end$", u"begin\nend\n"},
    {u"^end$", u"the end is near"},
    {u"(?i)\\bSELECT\\s+\\*", u"-- query\nselect * from t"},
    // \w and \b know letters beyond ASCII with Unicode properties.
    {u"\\bgrüße\\b", u"viele grüße, anna"},
    {u"^\\w+$", u"naïve"},
    {u"\\d+", u"٣٤"},
    {u"(?<=def )\\w+", u"def total(items):"},
    {u"\\{\\s*$", u"while (x) {\n  y();\n}"},
    {u"x", u""},
    {u"^$", u""},
};

} // namespace

TEST(WholeMatchPatternTest, FindsWhatQRegularExpressionFinds)
{
    for (const Case& c : cases) {
        const QString pattern = QString::fromUtf16(c.pattern);
        const QString subject = QString::fromUtf16(c.subject);
        const QRegularExpressionMatch expected =
            QRegularExpression(pattern, QRegularExpression::UseUnicodePropertiesOption | QRegularExpression::MultilineOption)
                .match(subject);
        const WholeMatchPattern compiled(pattern);
        ASSERT_TRUE(compiled.isValid()) << pattern.toStdString();
        const auto found = compiled.match(subject);
        // Checked before the offsets, because found may be dereferenced only when it holds a
        // value. The pattern ^$ on an empty subject must still count as a match, from 0 to 0.
        ASSERT_EQ(found.has_value(), expected.hasMatch()) << pattern.toStdString() << " in " << subject.toStdString();
        if (found) {
            // The pair is start and end, not start and length: ^end$ in the second line of
            // "begin\nend\n" gives 6 and 9.
            EXPECT_EQ(found->first, expected.capturedStart()) << pattern.toStdString();
            EXPECT_EQ(found->second, expected.capturedEnd()) << pattern.toStdString();
        }
    }
}

TEST(WholeMatchPatternTest, AnInvalidPatternMatchesNothing)
{
    const WholeMatchPattern broken(QStringLiteral("(unclosed"));
    EXPECT_FALSE(broken.isValid());
    // The subject equals the pattern text, so falling back to a literal search would be noticed
    // here.
    EXPECT_FALSE(broken.match(u"(unclosed").has_value());
}
