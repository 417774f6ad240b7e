#define DOCTEST_CONFIG_IMPLEMENT_WITH_MAIN
#include "UpperCaseWalk.h"

#include <doctest.h>

#include <array>
#include <string>
#include <vector>

namespace {

// A small mapping of the walk's own, so that what is tested is the walk: Latin letters, a run
// of Deseret (U+10428 ... to U+10400 ...), and three mappings the walk must not take, since they
// would change the length or give no character.
char32_t toyUpper(char32_t c) {
    switch (c) {
    case U'x':
        return 0x10400; // would need two units
    case 0x10450:
        return U'Q'; // would need one
    case U'y':
        return 0xD800; // a surrogate is no character
    default:
        break;
    }
    if (c >= U'a' && c <= U'z') {
        return c - 32;
    }
    if (c >= 0x10428 && c <= 0x1044F) {
        return c - 40;
    }
    return c;
}

// The code points the walk asked about, in order.
std::vector<char32_t> asked(std::u16string_view text) {
    std::vector<char32_t> seen;
    upperCaseEach(text, [&](char32_t c) {
        seen.push_back(c);
        return c;
    });
    return seen;
}

} // namespace

TEST_CASE("the walk maps each code point, pairs as one, and keeps the length") {
    struct Case {
        const char* name;
        std::u16string text, upper;
    };
    const std::array cases = {
        Case{"letters", u"abc, xyz", u"ABC, xyZ"}, // x and y keep themselves (see toyUpper)
        Case{"a surrogate pair", u"a\U00010428b", u"A\U00010400B"},
        Case{"pairs side by side", u"\U0001044F\U00010428", u"\U00010427\U00010400"},
        Case{"a pair whose mapping would leave the planes", u"\U00010450", u"\U00010450"},
        Case{"a lone high surrogate, then a letter", u"\xD801z", u"\xD801Z"},
        Case{"a lone high surrogate at the end", u"a\xD801", u"A\xD801"},
        Case{"a lone low surrogate", u"\xDC28z", u"\xDC28Z"},
        // A low surrogate first is no pair: both halves pass as they are.
        Case{"the halves the wrong way round", u"\xDC28\xD801", u"\xDC28\xD801"},
        Case{"a lone low surrogate, then a pair", u"\xDC28\xD801\xDC28", u"\xDC28\U00010400"},
        Case{"two highs, then a low: the second high pairs", u"\xD801\xD801\xDC28",
             u"\xD801\U00010400"},
        Case{"empty", u"", u""},
    };
    for (const Case& c : cases) {
        INFO(std::string(c.name));
        const std::u16string upper = upperCaseEach(c.text, toyUpper);
        CHECK(upper == c.upper);
        CHECK(upper.size() == c.text.size());
    }
}

TEST_CASE("the mapping is asked about code points, never about a surrogate") {
    CHECK(asked(u"a\U00010428") == std::vector<char32_t>{U'a', 0x10428});
    CHECK(asked(u"\U0010FFFF") == std::vector<char32_t>{0x10FFFF});
    CHECK(asked(u"\xD801-\xDC28") == std::vector<char32_t>{U'-'});
}
