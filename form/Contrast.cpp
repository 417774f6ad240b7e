#include "Contrast.h"

#include <array>
#include <cmath>

namespace {

// The linear light of each of the 256 channel values, worked out once: a ring's colour is
// weighed against thousands of pixels.
std::array<double, 256> linearChannels() {
    std::array<double, 256> linear{};
    for (int c = 0; c < 256; ++c) {
        const double v = c / 255.0;
        linear[c] = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    }
    return linear;
}

} // namespace

double relativeLuminance(Colour colour) {
    static const std::array<double, 256> linear = linearChannels();
    return 0.2126 * linear[colour.red] + 0.7152 * linear[colour.green] +
           0.0722 * linear[colour.blue];
}
