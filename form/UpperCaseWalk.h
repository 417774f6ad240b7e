#pragma once

#include <string>
#include <string_view>

// The walk through UTF-16 text that both windows' upper-casing share, as the rules ask for it
// (quiz/UpperCase.h): each code point is mapped by `upper` (one code point to one), a surrogate
// pair being one code point; a mapping that would change the number of UTF-16 units, or give no
// character, is not taken, so the length never changes; a lone surrogate passes unchanged.
template <class Upper> std::u16string upperCaseEach(std::u16string_view text, Upper upper) {
    const auto isHigh = [](char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; };
    const auto isLow = [](char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; };
    std::u16string out(text);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const char16_t unit = out[i];
        if (isHigh(unit) && i + 1 < out.size() && isLow(out[i + 1])) {
            const char32_t codePoint =
                0x10000 + ((char32_t{unit} - 0xD800) << 10) + (char32_t{out[i + 1]} - 0xDC00);
            const char32_t mapped = upper(codePoint);
            if (mapped >= 0x10000 && mapped <= 0x10FFFF) {
                out[i] = static_cast<char16_t>(0xD800 + ((mapped - 0x10000) >> 10));
                out[i + 1] = static_cast<char16_t>(0xDC00 + ((mapped - 0x10000) & 0x3FF));
            }
            ++i;
        } else if (!isHigh(unit) && !isLow(unit)) {
            const char32_t mapped = upper(char32_t{unit});
            if (mapped < 0xD800 || (mapped > 0xDFFF && mapped < 0x10000)) {
                out[i] = static_cast<char16_t>(mapped);
            }
        }
    }
    return out;
}
