#pragma once

#include <array>

// Colour-space arithmetic on doubles, from the CSS Color Module Level 4
// formulas: the converter from the CIE and OK Lab families to Display P3,
// colour management between RGB spaces and sRGB, and the transfer curves and
// matrices of the spaces color() names. Nothing here clamps or maps gamuts;
// results may lie outside 0...1 and are non-finite only when an input is huge.
class ColorSpaces {
public:
    ColorSpaces() = delete;

    using Triple = std::array<double, 3>;

    // The converter: gamma-encoded Display P3 from CIE Lab or LCh (relative to
    // the D65 white, no chromatic adaptation) and from OKLab or OKLCh. Hues
    // are in degrees.
    static Triple displayP3FromLab(double lightness, double a, double b);
    static Triple displayP3FromLCH(double lightness, double chroma, double hue);
    static Triple displayP3FromOKLab(double lightness, double a, double b);
    static Triple displayP3FromOKLCH(double lightness, double chroma, double hue);

    // Colour management into gamma-encoded extended-range sRGB.
    static Triple srgbFromDisplayP3(const Triple& rgb);
    static Triple srgbFromAdobeRGB(const Triple& rgb);

    // The sRGB curve; negative values take the linear branch.
    static double srgbEncode(double linear);
    // The sRGB curve mirrored for negative values.
    static double srgbEncodeExtended(double linear);
    static double srgbDecodeExtended(double encoded);

    // Linear sRGB from D65 XYZ by the seven-digit matrix color() uses.
    static Triple linearSRGBFromXYZD65(const Triple& xyz);
    // Bradford adaptation of D50 XYZ to D65.
    static Triple xyzD65FromD50(const Triple& xyz);
    // ProPhoto RGB (gamma encoded) to D50 XYZ.
    static Triple xyzD50FromProPhoto(const Triple& rgb);
    // Rec. 2020 (gamma encoded) to D65 XYZ.
    static Triple xyzD65FromRec2020(const Triple& rgb);
};
