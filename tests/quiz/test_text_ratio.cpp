#define DOCTEST_CONFIG_IMPLEMENT_WITH_MAIN
#include "TextRatio.h"

#include <doctest.h>

#include <cmath>
#include <limits>

// The desktop's usual font size, by its platform theme and the desktop's name; unknown themes
// are followed at no ratio.
TEST_CASE("the usual font size of each desktop's settings") {
    struct Case {
        const char* theme;
        const char* desktop;
        double points;
    };
    const Case cases[] = {
        {"qt6ct", "", 12},
        {"qt6ct", "GNOME", 12},
        {"gtk3", "", 10},
        {"gtk3", "XFCE", 10},
        {"gtk3", "GNOME", 11},
        {"gtk3", "ubuntu:GNOME", 11},
        {"gtk3", "GNOME-Flashback:GNOME", 11},
        {"gtk3", "X-GNOME", 10}, // a name that only contains GNOME is another desktop
        {"", "GNOME", 0},
        {"xcb", "", 0},
        {"kde", "KDE", 0},
    };
    for (const Case& c : cases) {
        CAPTURE(c.theme);
        CAPTURE(c.desktop);
        CHECK(usualFontPointSize(c.theme, c.desktop) == c.points);
    }
}

// The ratio: the font over its usual size, never below 1, at most the largest, 1 for what is
// no size.
TEST_CASE("the text ratio of a font against its usual size") {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        double points, usual, ratio;
    };
    const Case cases[] = {
        {12, 12, 1},
        {18, 12, 1.5},
        {24, 12, 2},
        {15, 10, 1.5},
        {20, 10, 2},
        {16.5, 11, 1.5},
        {13, 12, 13.0 / 12},
        // Smaller than usual: the form stays as it is.
        {9, 12, 1},
        {1, 10, 1},
        // Absurd sizes.
        {200, 10, 4},
        {infinity, 10, 1},
        // No size (a pixel size not converted).
        {0, 10, 1},
        {-1, 10, 1},
        {nan, 10, 1},
        // No usual size known.
        {18, 0, 1},
        {18, -3, 1},
        {18, nan, 1},
    };
    for (const Case& c : cases) {
        CAPTURE(c.points);
        CAPTURE(c.usual);
        CHECK(textRatio(c.points, c.usual) == doctest::Approx(c.ratio));
    }
}
