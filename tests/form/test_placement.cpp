/*
 * Checks the arithmetic that shrinks a fixed-size form to fit a screen and keeps its window on the
 * work area. Each test walks a table of cases, naming the current one so that a failure can be
 * traced to its row. The first two tests cover the same limit in two units, a fractional scale
 * over logical pixels and a whole DPI over pixels, both with a floor of a quarter. The last one
 * covers position alone, with sizes unchanged.
 */
#define DOCTEST_CONFIG_IMPLEMENT_WITH_MAIN
#include "FormFit.h"

#include <doctest.h>

#include <array>
#include <limits>
#include <string>

// The form's client area is 723 × 508 pixels at 96 DPI.

TEST_CASE("the scale in logical pixels on the screens the fit tests use") {
    struct Case {
        const char* screen;
        double ratio;
        PixelSize area, frame; // logical pixels
        // Relative to the screen's ratio, so the device scale is this times ratio: at 1.5, 732 /
        // 508 = 1.441 device pixels per form pixel gives 0.961 here.
        double scale;
    };
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    const std::array cases = {
        Case{"1366 × 768 at 1: fits", 1, {1366, 768}, {2, 24}, 1},
        Case{"1366 × 768 at 1.25: still fits", 1.25, {1093, 614}, {2, 24}, 1},
        // In device pixels the height left is 768 - 36; the form is 508 high at 96 DPI.
        Case{"1366 × 768 at 1.5: as high as the screen allows",
             1.5,
             {911, 512},
             {2, 24},
             (768 - 36) / 508.0 / 1.5},
        Case{"1366 × 768 at 1.75", 1.75, {781, 439}, {2, 24}, (768 - 42) / 508.0 / 1.75},
        Case{"1366 × 768 at 2, no frame known yet", 2, {683, 384}, {0, 0}, 768 / 508.0 / 2},
        Case{"a screen far too small: a quarter, no less", 1, {100, 80}, {2, 24}, 0.25},
        Case{"a scale of 0 counts as 1", 0, {1366, 768}, {2, 24}, 1},
        Case{"a negative scale counts as 1", -2, {1366, 768}, {2, 24}, 1},
        Case{"NaN counts as 1", nan, {1366, 768}, {2, 24}, 1},
        Case{"infinity counts as 1", inf, {1366, 768}, {2, 24}, 1},
    };
    for (const Case& c : cases) {
        INFO(std::string(c.screen));
        // Approx's default tolerance is about 0.00002 here, tight enough to notice rounding: 439 ×
        // 1.75 is 768.25, but the row expects 768.
        CHECK(logicalFittingScale(c.ratio, c.area, c.frame) == doctest::Approx(c.scale));
    }
}

TEST_CASE("the DPI the form is laid out at, on the screens and DPIs the layout tests use") {
    struct Case {
        const char* screen;
        int dpi;
        PixelSize workArea, frame;
        int layout;
    };
    const std::array cases = {
        Case{"96 DPI", 96, {1024, 738}, {8, 31}, 96},
        Case{"120 DPI", 120, {1920, 1040}, {10, 37}, 120},
        Case{"144 DPI", 144, {1920, 1040}, {12, 44}, 144},
        Case{"192 DPI on a large screen", 192, {2560, 1400}, {16, 60}, 192},
        // 1.315 × 96 = 126.2: at 126 DPI the form is 949 × 667 pixels, 727 with the frame.
        Case{"192 DPI on 1366 × 768", 192, {1366, 728}, {16, 60}, 126},
        Case{"two pixels less: a DPI less", 192, {1366, 726}, {16, 60}, 125},
        Case{"a screen far too small: a quarter of 96", 96, {200, 100}, {8, 31}, 24},
        Case{"a DPI of 0 counts as 96", 0, {1024, 738}, {8, 31}, 96},
    };
    for (const Case& c : cases) {
        INFO(std::string(c.screen));
        const int layout = layoutDpi(c.dpi, c.workArea, c.frame);
        CHECK(layout == c.layout);
        // At the floor of 24 DPI the form may overflow: it is 127 high, 158 with the frame, on a
        // work area of 100.
        if (layout > 24) {
            const PixelSize client = formClientSize(layout);
            CHECK(client.width + c.frame.width <= c.workArea.width);
            CHECK(client.height + c.frame.height <= c.workArea.height);
        }
    }
    CHECK(formClientSize(96) == PixelSize{723, 508});
    CHECK(formClientSize(192) == PixelSize{1446, 1016});
}

TEST_CASE("a window moved just enough to lie on the work area") {
    struct Case {
        const char* where;
        // Edges in the order left, top, right, bottom, not a width and height: {100, 50, 839, 609}
        // is 739 × 559.
        PixelRect window, moved;
    };
    const PixelRect area{0, 0, 1366, 728};
    const std::array cases = {
        Case{"inside: stays", {100, 50, 839, 609}, {100, 50, 839, 609}},
        Case{"off the right and the bottom", {900, 400, 1639, 959}, {627, 169, 1366, 728}},
        Case{"off the left and the top", {-30, -10, 709, 549}, {0, 0, 739, 559}},
        Case{"larger than the work area: its top-left corner on it",
             {-5, 300, 1495, 1400},
             {0, 0, 1500, 1100}},
    };
    for (const Case& c : cases) {
        INFO(std::string(c.where));
        // Off the right, 1639 - 1366 = 273 comes off both left and right, so 900 becomes 627.
        // Where the window cannot fit, the left and top edges win.
        CHECK(movedOnto(c.window, area) == c.moved);
    }
    // A work area that does not start at the origin (a panel on the left and at the top).
    CHECK(movedOnto({0, 0, 739, 559}, {48, 32, 1366, 768}) == PixelRect{48, 32, 787, 591});
}
