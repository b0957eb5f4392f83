#pragma once

#include <QString>

#include <array>

// The cylindrical and print colour models of the CSS notations, turned into
// "#RRGGBB". Inputs are clamped where the models need fractions; hues of any
// size are brought into one turn.
class ColorModels {
public:
    ColorModels() = delete;

    static double hueToRGB(double p, double q, double t);
    // Hue in degrees; saturation and lightness fractions.
    static std::array<int, 3> hslToBytes(double hue, double saturation, double lightness);
    static QString hslToHex(double hue, double saturation, double lightness);
    // Hue as a fraction of a turn; saturation and brightness fractions.
    static QString hsbToHex(double hue, double saturation, double brightness);
    // Hue in degrees; whiteness and blackness fractions.
    static QString hwbToHex(double hue, double whiteness, double blackness);
    static QString cmykToHex(double cyan, double magenta, double yellow, double black);

    // degrees brought into 0...360; a hue too large to have a remainder
    // (infinite) counts as 0.
    static double wrapDegrees(double degrees);
};
