/*
 * Upper-cases UTF-16 text one code point at a time, overwriting a copy in place, so the result has
 * exactly as many units as the input.
 */
#include "UpperCase.h"

#include <QChar>

std::u16string qtUpperCase(std::u16string_view text) {
    std::u16string out(text);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const char16_t unit = out[i];
        const bool pair =
            QChar::isHighSurrogate(unit) && i + 1 < out.size() && QChar::isLowSurrogate(out[i + 1]);
        if (pair) {
            const char32_t upper = QChar::toUpper(QChar::surrogateToUcs4(unit, out[i + 1]));
            // A mapping that would leave the supplementary planes would change the length.
            if (QChar::requiresSurrogates(upper)) {
                // For example U+10428, units D801 DC28, becomes U+10400, units D801 DC00.
                out[i] = QChar::highSurrogate(upper);
                out[i + 1] = QChar::lowSurrogate(upper);
            }
            ++i;
        } else if (!QChar::isSurrogate(unit)) {
            // Unpaired surrogates never reach this branch and stay as they are. So does ß, since
            // toUpper maps one character to one and its capital form SS needs two.
            const char32_t upper = QChar::toUpper(char32_t{unit});
            if (!QChar::requiresSurrogates(upper)) {
                out[i] = static_cast<char16_t>(upper);
            }
        }
    }
    return out;
}
