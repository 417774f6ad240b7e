#include "Contrast.h"

#include <array>

namespace {

// The sRGB curve's power is worked out by the compiler, so that the program never calls the C
// library's pow: nothing of the maths library is loaded for it at start, and both platforms
// weigh a colour alike whatever their library's last digit. The logarithm is the series of
// atanh on x doubled into [0.75, 1.5), the exponential the series of exp on t brought into
// [-ln 2 / 2, 0] by whole halvings; in long double, which rounds to the double pow gives.
constexpr long double ln2 = 0.693147180559945309417232121458176568L;

constexpr long double naturalLog(long double x) {
    int halvings = 0;
    while (x < 0.75L) {
        x *= 2;
        ++halvings;
    }
    const long double z = (x - 1) / (x + 1), z2 = z * z;
    long double term = z, sum = 0;
    for (int n = 1; n < 60; n += 2) {
        sum += term / n;
        term *= z2;
    }
    return 2 * sum - halvings * ln2;
}

constexpr long double exponential(long double t) {
    int halvings = 0;
    while (t < -ln2 / 2) {
        t += ln2;
        ++halvings;
    }
    long double term = 1, sum = 1;
    for (int n = 1; n < 30; ++n) {
        term *= t / n;
        sum += term;
    }
    while (halvings-- > 0) {
        sum /= 2;
    }
    return sum;
}

// The linear light of each of the 256 channel values, as the sRGB curve gives it, in a table:
// a ring's colour is weighed against thousands of pixels.
constexpr std::array<double, 256> linearChannels() {
    std::array<double, 256> linear{};
    for (int c = 0; c < 256; ++c) {
        const double v = c / 255.0;
        linear[c] =
            v <= 0.04045 ? v / 12.92 : double(exponential(2.4 * naturalLog((v + 0.055) / 1.055)));
    }
    return linear;
}

constexpr std::array<double, 256> linear = linearChannels();

} // namespace

double relativeLuminance(Colour colour) {
    return 0.2126 * linear[colour.red] + 0.7152 * linear[colour.green] +
           0.0722 * linear[colour.blue];
}
