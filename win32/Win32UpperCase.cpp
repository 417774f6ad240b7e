#include "Win32UpperCase.h"

#include <windows.h>

#include <array>

namespace {

bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
bool isSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

// Code units through the system's table: one unit, or the two of a surrogate pair. The invariant
// locale gives the same mapping for every user's language (no Turkish dotted capital I for a
// Turkish user); linguistic casing is the Unicode one, which also takes the letters that the
// plain table leaves alone (the micro sign, dotless i, long s, the title-case digraphs, the Greek
// and old Cyrillic letter variants) to their capitals. The units are kept unless the result has
// as many units of the same kind.
bool systemUpper(char16_t* units, int count) {
    wchar_t in[2] = {static_cast<wchar_t>(units[0]),
                     count > 1 ? static_cast<wchar_t>(units[1]) : L'\0'};
    wchar_t out[3] = {};
    const int length =
        LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE | LCMAP_LINGUISTIC_CASING, in, count,
                      out, 3, nullptr, nullptr, 0);
    if (length != count) {
        return false;
    }
    const auto first = static_cast<char16_t>(out[0]);
    if (count == 1 ? isSurrogate(first)
                   : !isHighSurrogate(first) || !isLowSurrogate(static_cast<char16_t>(out[1]))) {
        return false;
    }
    if (first == units[0] && (count == 1 || out[1] == static_cast<wchar_t>(units[1]))) {
        return false;
    }
    units[0] = first;
    if (count > 1) {
        units[1] = static_cast<char16_t>(out[1]);
    }
    return true;
}

// Where the system maps no letter beyond the Basic Multilingual Plane (Wine, and Windows before
// 10, treat the halves of a surrogate pair as no letters), the few lower-case letters there are
// listed here: runs that each move to their capitals by one offset (Unicode 15).
struct SupplementaryRun {
    char32_t first, last;
    int offset;
};

constexpr std::array supplementaryRuns = {
    SupplementaryRun{0x10428, 0x1044F, -40}, // Deseret
    SupplementaryRun{0x104D8, 0x104FB, -40}, // Osage
    SupplementaryRun{0x10597, 0x105A1, -39}, // Vithkuqi
    SupplementaryRun{0x105A3, 0x105B1, -39},
    SupplementaryRun{0x105B3, 0x105B9, -39},
    SupplementaryRun{0x105BB, 0x105BC, -39},
    SupplementaryRun{0x10CC0, 0x10CF2, -64}, // Old Hungarian
    SupplementaryRun{0x118C0, 0x118DF, -32}, // Warang Citi
    SupplementaryRun{0x16E60, 0x16E7F, -32}, // Medefaidrin
    SupplementaryRun{0x1E922, 0x1E943, -34}, // Adlam
};

char32_t upperSupplementary(char32_t codePoint) {
    for (const SupplementaryRun& run : supplementaryRuns) {
        if (codePoint >= run.first && codePoint <= run.last) {
            return static_cast<char32_t>(static_cast<int>(codePoint) + run.offset);
        }
    }
    return codePoint;
}

} // namespace

std::u16string win32UpperCase(std::u16string_view text) {
    std::u16string out(text);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const char16_t unit = out[i];
        if (isHighSurrogate(unit) && i + 1 < out.size() && isLowSurrogate(out[i + 1])) {
            if (!systemUpper(&out[i], 2)) {
                const char32_t codePoint =
                    0x10000 + ((char32_t{unit} - 0xD800) << 10) + (char32_t{out[i + 1]} - 0xDC00);
                // Every run stays in the supplementary planes, so the pair stays a pair.
                const char32_t upper = upperSupplementary(codePoint) - 0x10000;
                out[i] = static_cast<char16_t>(0xD800 + (upper >> 10));
                out[i + 1] = static_cast<char16_t>(0xDC00 + (upper & 0x3FF));
            }
            ++i;
        } else if (!isSurrogate(unit)) {
            // A lone surrogate passes unchanged.
            systemUpper(&out[i], 1);
        }
    }
    return out;
}
