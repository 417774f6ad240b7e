#pragma once

#include <algorithm>
#include <cstdint>

// A colour as the screen shows it: eight bits a channel, in the sRGB space.
struct Colour {
    std::uint8_t red = 0, green = 0, blue = 0;
    friend bool operator==(Colour, Colour) = default;
};

// A colour's relative luminance, 0 for black to 1 for white, as the accessibility guidelines
// (WCAG) reckon it: each channel taken back to linear light, then weighed as the eye weighs it.
double relativeLuminance(Colour colour);

// The contrast ratio of two luminances, 1 (the same) to 21 (black and white), as the same
// guidelines reckon it.
inline double contrastRatio(double a, double b) {
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

inline double contrastRatio(Colour a, Colour b) {
    return contrastRatio(relativeLuminance(a), relativeLuminance(b));
}
