#include "Win32UpperCase.h"

#include "UpperCaseWalk.h"

#include <windows.h>

#include <array>

namespace {

// One code point through the system's table. The invariant locale gives the same mapping for
// every user's language (no Turkish dotted capital I for a Turkish user); linguistic casing is
// the Unicode one, which also takes the letters that the plain table leaves alone (the micro
// sign, dotless i, long s, the title-case digraphs, the Greek and old Cyrillic letter variants)
// to their capitals. Null where the system gives no one code point of the same length.
char32_t systemUpper(char32_t codePoint) {
    const bool pair = codePoint >= 0x10000;
    const wchar_t in[2] = {
        static_cast<wchar_t>(pair ? 0xD800 + ((codePoint - 0x10000) >> 10) : codePoint),
        static_cast<wchar_t>(pair ? 0xDC00 + ((codePoint - 0x10000) & 0x3FF) : 0)};
    const int count = pair ? 2 : 1;
    wchar_t out[3] = {};
    const int length =
        LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE | LCMAP_LINGUISTIC_CASING, in, count,
                      out, 3, nullptr, nullptr, 0);
    if (length != count) {
        return 0;
    }
    const auto first = static_cast<char32_t>(out[0]), second = static_cast<char32_t>(out[1]);
    if (!pair) {
        return first >= 0xD800 && first <= 0xDFFF ? 0 : first;
    }
    if (first < 0xD800 || first > 0xDBFF || second < 0xDC00 || second > 0xDFFF) {
        return 0;
    }
    return 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00);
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
    return upperCaseEach(text, [](char32_t codePoint) {
        const char32_t upper = systemUpper(codePoint);
        if (codePoint >= 0x10000 && (upper == 0 || upper == codePoint)) {
            return upperSupplementary(codePoint);
        }
        return upper ? upper : codePoint;
    });
}
