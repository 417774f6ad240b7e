/*
 * Checks platformUpperCase against hand-picked strings and then against the Unicode data file
 * named by the UNICODE_DATA macro. For the second check, simpleUpperMappings turns the file into
 * pairs of code points, fromCodePoint encodes both sides as UTF-16, and the results are compared
 * one code point at a time. Differences are gathered and reported together.
 */
#define DOCTEST_CONFIG_IMPLEMENT_WITH_MAIN
#include "PlatformUpperCase.h"
#include "TestText.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Expects a code point up to 0x10FFFF. Above 0xFFFF it makes a surrogate pair: 0x10428 less
// 0x10000 is 0x428, whose upper bits give 0xD801 and whose low ten bits give 0xDC28.
std::u16string fromCodePoint(char32_t c) {
    if (c < 0x10000) {
        return std::u16string(1, char16_t(c));
    }
    c -= 0x10000;
    return {char16_t(0xD800 + (c >> 10)), char16_t(0xDC00 + (c & 0x3FF))};
}

struct Mapping {
    char32_t from, to;
};

// Every code point the Unicode Character Database lists, with its simple upper-case mapping
// (field 12 of UnicodeData.txt), or itself where it has none. Mappings that would change the
// length in UTF-16 units are left out: the rules' contract keeps the length.
std::vector<Mapping> simpleUpperMappings(const char* path) {
    // A file that cannot be opened gives an empty list, not an error; the caller has to check the
    // size.
    std::ifstream file(path);
    std::vector<Mapping> mappings;
    std::string line;
    while (std::getline(file, line)) {
        std::vector<std::string> fields;
        std::stringstream split(line);
        std::string field;
        // getline yields no last field when a line ends in a semicolon, but field 12 has one after
        // it, so it is pushed even when empty.
        while (std::getline(split, field, ';')) {
            fields.push_back(field);
        }
        if (fields.size() < 13) {
            continue;
        }
        const auto from = char32_t(std::stoul(fields[0], nullptr, 16));
        const auto to = fields[12].empty() ? from : char32_t(std::stoul(fields[12], nullptr, 16));
        if (from >= 0xD800 && from <= 0xDFFF) {
            continue; // surrogates are no characters; the table case above covers them
        }
        // Code points below 0x10000 take one UTF-16 unit and the others two, so a pair is kept
        // only if both sides take the same number.
        if ((from < 0x10000) == (to < 0x10000)) {
            mappings.push_back({from, to});
        }
    }
    return mappings;
}

} // namespace

TEST_CASE("letters go up one by one, everything else and the length stay") {
    struct Case {
        const char* name;
        std::u16string text, upper;
    };
    // The full upper case of ß would be SS, making the text longer, so ß has to stay. The lone
    // surrogate rows split their literals so that the b is not read as another hex digit of the
    // escape.
    const std::array cases = {
        Case{"Cyrillic", u"абвгдежзийклмнопрстуфхцчшщъыьэюя", u"АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"},
        Case{"ё", u"ёлка Ёж", u"ЁЛКА ЁЖ"},
        Case{"Latin", u"abcxyz ABC", u"ABCXYZ ABC"},
        Case{"digits, spaces and marks kept", u" 1 2\t3,.!- ", u" 1 2\t3,.!- "},
        Case{"sharp s keeps its length", u"straße", u"STRAßE"},
        Case{"ligature fi keeps its length", u"\uFB01x", u"\uFB01X"},
        Case{"Greek with ypogegrammeni maps to its simple upper case", u"\u1F80\u1FB3",
             u"\u1F88\u1FBC"},
        Case{"surrogate pair, Deseret", u"\U00010428a", u"\U00010400A"},
        Case{"lone high surrogate",
             u"a\xD801"
             u"b",
             u"A\xD801"
             u"B"},
        Case{"lone low surrogate", u"\xDC28z", u"\xDC28Z"},
        Case{"empty", u"", u""},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        const std::u16string out = platformUpperCase(c.text);
        CHECK(out == c.upper);
        CHECK(out.size() == c.text.size());
    }
}

TEST_CASE("each code point maps as the Unicode Character Database says, or stays") {
    // Without the size check that follows, an empty list would pass, as there would be nothing to
    // differ.
    const std::vector<Mapping> mappings = simpleUpperMappings(UNICODE_DATA);
    // Debian 12's unicode-data lists over 30,000 code points, about 1,450 of them with a mapping.
    REQUIRE(mappings.size() > 30'000);
    // Collecting the rows gives one failure with the whole list instead of one for each code
    // point.
    std::vector<std::string> differing;
    for (const Mapping& m : mappings) {
        const std::u16string out = platformUpperCase(fromCodePoint(m.from));
        if (out != fromCodePoint(m.to)) {
            char row[64];
            std::snprintf(row, sizeof row, "U+%04X -> U+%04X", unsigned(m.from), unsigned(m.to));
            differing.push_back(row);
        }
    }
    std::string list;
    for (const std::string& row : differing) {
        list += row + "\n";
    }
    CAPTURE(list);
    CHECK(differing.empty());
}
