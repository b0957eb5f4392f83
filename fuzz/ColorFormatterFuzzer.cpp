// Feeds arbitrary text to the colour recognisers and checks what every match
// must satisfy: a well-formed hex text that each output format can write.
#include "Recognition/Color/ColorFormatter.h"

#include <QRegularExpression>
#include <QString>

#include <cstdint>
#include <cstdlib>

namespace {
bool isWellFormedHex(const QString& hex)
{
    static const QRegularExpression shape(QRegularExpression::anchoredPattern(uR"(#(?:[0-9A-F]{6}|[0-9A-F]{8}))"));
    return shape.match(hex).hasMatch();
}

void check(const std::optional<ColorMatch>& match)
{
    if (!match)
        return;
    if (!isWellFormedHex(match->hex) || match->notation.isEmpty() || match->notation != match->notation.toLower())
        std::abort();
    for (ColorFormatter::Format format : ColorFormatter::allFormats()) {
        if (!ColorFormatter::format(match->hex, format))
            std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    check(ColorFormatter::parse(text));
    check(ColorFormatter::parseBareHex(text));
    // The recognisers are public and may be given untrimmed text directly.
    check(ColorFormatter::parseHex(text));
    check(ColorFormatter::parseCMYK(text));
    check(ColorFormatter::parseColorFunction(text));
    ColorFormatter::parseFlutterInteger(text);
    for (ColorFormatter::Format format : ColorFormatter::allFormats())
        ColorFormatter::format(text, format);
    return 0;
}
