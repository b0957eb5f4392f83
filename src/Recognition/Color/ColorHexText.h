#pragma once

#include <QString>

// Bytes and hexadecimal digit pairs of colour channels. Colour arithmetic
// rounds halves away from zero; only the truncating reader of converted
// colours cuts instead.
class ColorHexText {
public:
    ColorHexText() = delete;

    // The fraction clamped into 0...1, times 255, rounded (127.5 gives 128).
    // NaN gives 0, so no conversion to an integer is ever undefined.
    static int byteOf(double fraction);
    // The fraction clamped into 0...1, times 255, truncated toward zero.
    static int truncatedByteOf(double fraction);
    // A value already on the 0...255 scale, clamped and rounded.
    static int roundedByte(double value);

    // "%02X": two upper-case hexadecimal digits.
    static QString pair(int byte);
    // "#%02X%02X%02X".
    static QString rgb(int red, int green, int blue);
    // "#%02X%02X%02X" of the bytes of three fractions.
    static QString fromFractions(double red, double green, double blue);
};
