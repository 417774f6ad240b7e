#define DOCTEST_CONFIG_IMPLEMENT_WITH_MAIN
#include "Contrast.h"
#include "FocusRing.h"

#include <doctest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr Colour hex(unsigned rgb) {
    return {std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb)};
}

std::vector<Colour> hexes(std::initializer_list<unsigned> values) {
    std::vector<Colour> colours;
    for (unsigned value : values) {
        colours.push_back(hex(value));
    }
    return colours;
}

std::string name(Colour c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.red, c.green, c.blue);
    return text;
}

// The two rings' thresholds, as each window asks for them.
constexpr double qtEnough = 3.05;
constexpr double win32Enough = 3.0;

} // namespace

TEST_CASE("contrast ratios of known pairs, as the guidelines give them") {
    struct Case {
        Colour a, b;
        double ratio;
    };
    const std::array cases = {
        Case{hex(0x000000), hex(0xffffff), 21.0},  Case{hex(0xffffff), hex(0x000000), 21.0},
        Case{hex(0x777777), hex(0xffffff), 4.478}, Case{hex(0x767676), hex(0xffffff), 4.542},
        Case{hex(0x808080), hex(0x000000), 5.316}, Case{hex(0xff0000), hex(0xffffff), 3.998},
        Case{hex(0x0000ff), hex(0xffffff), 8.592}, Case{hex(0x00ff00), hex(0x000000), 15.3},
        Case{hex(0x308cc6), hex(0xefefef), 3.208}, Case{hex(0x123456), hex(0x123456), 1.0},
    };
    for (const Case& c : cases) {
        CAPTURE(name(c.a));
        CAPTURE(name(c.b));
        CHECK(contrastRatio(c.a, c.b) == doctest::Approx(c.ratio).epsilon(0.001));
    }
    CHECK(relativeLuminance(hex(0x000000)) == 0);
    CHECK(relativeLuminance(hex(0xffffff)) == doctest::Approx(1));
    CHECK(relativeLuminance(hex(0x808080)) == doctest::Approx(0.2159).epsilon(0.001));
}

// The channels' linear light is worked out when the program is compiled; at run time the C
// library's curve must give the same for every channel value, to its last digits.
TEST_CASE("every channel value taken back to linear light as the sRGB curve gives it") {
    for (int c = 0; c < 256; ++c) {
        CAPTURE(c);
        const double v = c / 255.0;
        const double linear = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        const std::uint8_t channel = std::uint8_t(c);
        CHECK(relativeLuminance({channel, 0, 0}) ==
              doctest::Approx(0.2126 * linear).epsilon(1e-14));
        CHECK(relativeLuminance({0, channel, 0}) ==
              doctest::Approx(0.7152 * linear).epsilon(1e-14));
        CHECK(relativeLuminance({0, 0, channel}) ==
              doctest::Approx(0.0722 * linear).epsilon(1e-14));
    }
}

TEST_CASE("one ring colour: the first candidate that stands out from all, else the nearest") {
    struct Case {
        const char* look;
        std::vector<Colour> candidates, around;
        Colour chosen;
    };
    const std::array cases = {
        // qt6ct's darker colours: the highlight stands out from the dark window and field.
        Case{"highlight kept", hexes({0x2a82da, 0x000000, 0xffffff}),
             hexes({0x353535, 0x242424, 0x2a2a2a}), hex(0x2a82da)},
        // Fusion's light field: its highlight is too near the grey frame it covers (1.9:1); a
        // lighter shade is further off, the darker one after it does.
        Case{"first shade that does", hexes({0x308cc6, 0x3c9ad6, 0x236791, 0x1b4f70, 0, 0xffffff}),
             hexes({0xefefef, 0xb9b9b9, 0xffffff}), hex(0x236791)},
        Case{"none does: the one that comes nearest", hexes({0x909090, 0xa0a0a0, 0x707070}),
             hexes({0x808080}), hex(0xa0a0a0)},
    };
    for (const Case& c : cases) {
        INFO(std::string(c.look));
        CHECK(name(ringColour(c.candidates, Surroundings(c.around), qtEnough)) == name(c.chosen));
    }
}

TEST_CASE("the chooser: the first of the best rank; of those that fall short, the nearest") {
    struct Case {
        const char* rule;
        std::vector<Judgement> judgements; // one per candidate, in order
        std::size_t chosen;
    };
    const std::array cases = {
        Case{"the first that stands out", {{1, 5}, {0, 4}, {0, 9}}, 1},
        Case{"a better rank over a nearer one",
             {{fallsShort, 2.9}, {1, 3.1}, {fallsShort, 2.95}},
             1},
        Case{"of the same rank short of falling short, the first", {{1, 3}, {1, 8}}, 0},
        Case{"all fall short: the nearest",
             {{fallsShort, 1.5}, {fallsShort, 2.5}, {fallsShort, 2}},
             1},
        Case{"as near as each other: the first", {{fallsShort, 2}, {fallsShort, 2}}, 0},
        Case{"one candidate", {{fallsShort, 1}}, 0},
    };
    for (const Case& c : cases) {
        INFO(std::string(c.rule));
        std::vector<std::size_t> candidates;
        for (std::size_t i = 0; i < c.judgements.size(); ++i) {
            candidates.push_back(i);
        }
        const auto best =
            firstBest(candidates, [&](std::size_t candidate) { return c.judgements[candidate]; });
        REQUIRE(best);
        CHECK(best->first == c.chosen);
    }
    CHECK_FALSE(firstBest(std::vector<int>{}, [](int) { return Judgement{0, 0}; }));
}

TEST_CASE("a ring over a control's edge, and a line inside it where one colour cannot do") {
    struct Case {
        const char* look;
        std::vector<Colour> candidates, covered, inside, underLine;
        Colour ring;
        std::optional<Colour> line;
    };
    const std::array cases = {
        Case{"high contrast: the highlight between white and black",
             hexes({0x1a5fb4, 0x000000, 0xffffff}), hexes({0xffffff, 0x000000}), hexes({0xffffff}),
             hexes({0xffffff}), hex(0x1a5fb4), std::nullopt},
        Case{"high contrast inverse", hexes({0x1a5fb4, 0x000000, 0xffffff}),
             hexes({0x000000, 0xffffff}), hexes({0x000000}), hexes({0x000000}), hex(0x1a5fb4),
             std::nullopt},
        // A dark window, a mid-grey frame and a white face: nothing stands out from all three.
        Case{"ring against the window and the frame, a line against the ring and the face",
             hexes({0x2a82da, 0x000000, 0xffffff}), hexes({0x353535, 0x808080}), hexes({0xffffff}),
             hexes({0xffffff, 0xf0f0f0}), hex(0xffffff), hex(0x2a82da)},
    };
    for (const Case& c : cases) {
        INFO(std::string(c.look));
        const RingAndLine chosen =
            ringAndLine(c.candidates, c.covered, c.inside, c.underLine, qtEnough);
        CHECK(name(chosen.ring) == name(c.ring));
        REQUIRE(chosen.line.has_value() == c.line.has_value());
        if (c.line) {
            CHECK(name(*chosen.line) == name(*c.line));
        }
    }
}

TEST_CASE("a picture box's two rings, side by side") {
    // The Windows schemes' candidates: highlight, button text, button shadow, then black, white
    // and a grey between them. Sides: top, bottom, left, right; the top and left ones replace
    // the sunken edge's shadows, the others its lights.
    const std::vector<Colour> normal = hexes({0x0078d7, 0, 0xa0a0a0, 0, 0xffffff, 0x767676});
    const std::vector<Colour> highContrast =
        hexes({0x1aebff, 0xffffff, 0x808080, 0, 0xffffff, 0x767676});
    const auto side = [](unsigned outside, std::initializer_list<unsigned> inside,
                         unsigned unfocusedOuter, unsigned unfocusedInner) {
        return FrameSide{hex(outside), Surroundings(hexes(inside)), hex(unfocusedOuter),
                         hex(unfocusedInner)};
    };
    struct Case {
        const char* look;
        std::vector<Colour> candidates;
        std::array<FrameSide, 4> sides;
        std::array<RingPair, 4> rings;
        int changing = 1;
    };
    const FrameSide paperAbove = side(0xf0f0f0, {0xffffff, 0x202020}, 0xa0a0a0, 0x696969);
    const FrameSide paperBelow = side(0xf0f0f0, {0xffffff, 0x202020}, 0xffffff, 0xe3e3e3);
    const FrameSide blackAndWhiteAbove = side(0xf0f0f0, {0xffffff, 0}, 0xa0a0a0, 0x696969);
    const FrameSide greyBelow = side(0xf0f0f0, {0x767676}, 0xffffff, 0xe3e3e3);
    const FrameSide darkAbove = side(0, {0xffffff}, 0x808080, 0xffffff);
    const FrameSide darkBelow = side(0, {0xffffff}, 0xffffff, 0xc0c0c0);
    const FrameSide grey = side(0x808080, {0x808080}, 0x808080, 0x808080);
    const RingPair blackBlue{hex(0), hex(0x0078d7)}, blueBlack{hex(0x0078d7), hex(0)};
    const RingPair cyanBlack{hex(0x1aebff), hex(0)}, light{hex(0xa0a0a0), hex(0xa0a0a0)};
    const RingPair whiteGrey{hex(0xffffff), hex(0x808080)}, greyBlack{hex(0x808080), hex(0)};
    const std::array cases = {
        // The highlight outside would not change the top's look from its shadow: black does.
        Case{"normal colours: one pair all round",
             normal,
             {paperAbove, paperBelow, paperAbove, paperBelow},
             {blackBlue, blackBlue, blackBlue, blackBlue}},
        Case{"high contrast: the highlight outside, black against the white paper",
             highContrast,
             {darkAbove, darkBelow, darkAbove, darkBelow},
             {cyanBlack, cyanBlack, cyanBlack, cyanBlack}},
        // One pixel a ring: the cyan outside changes only 2.70:1 from the grey shadow above, so
        // that side takes white and a grey inside it that changes from the white edge; below,
        // grey outside changes from the white light and black from the light grey.
        Case{"high contrast, both rings changing: each side its own",
             highContrast,
             {darkAbove, darkBelow, darkAbove, darkBelow},
             {whiteGrey, greyBlack, whiteGrey, greyBlack},
             2},
        // No inner colour stands out from black, white and mid grey at once.
        Case{"no pair does all round: each side its own",
             normal,
             {blackAndWhiteAbove, greyBelow, blackAndWhiteAbove, greyBelow},
             {blackBlue, blueBlack, blackBlue, blueBlack}},
        Case{"none stands out: the pair that comes nearest",
             hexes({0x909090, 0x707070, 0xa0a0a0}),
             {grey, grey, grey, grey},
             {light, light, light, light}},
    };
    for (const Case& c : cases) {
        INFO(std::string(c.look));
        const std::array<RingPair, 4> rings =
            frameRings(c.candidates, c.sides, win32Enough, c.changing);
        for (std::size_t i = 0; i < rings.size(); ++i) {
            CAPTURE(i);
            CHECK(name(rings[i].first) == name(c.rings[i].first));
            CHECK(name(rings[i].second) == name(c.rings[i].second));
        }
    }
}
