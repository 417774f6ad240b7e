#include "QtUpperCase.h"

#include <QChar>

namespace {

// The simple upper case of one code point. The toolkit leaves unchanged the Greek small
// letters with ypogegrammeni (U+1F80 ...), whose full upper case is two letters; their simple
// upper case is the letter with prosgegrammeni, which is also their title case.
char32_t upperOf(char32_t c) {
    const char32_t upper = QChar::toUpper(c);
    if (upper == c && QChar::category(c) == QChar::Letter_Lowercase) {
        return QChar::toTitleCase(c);
    }
    return upper;
}

} // namespace

std::u16string qtUpperCase(std::u16string_view text) {
    std::u16string out(text);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const char16_t unit = out[i];
        const bool pair =
            QChar::isHighSurrogate(unit) && i + 1 < out.size() && QChar::isLowSurrogate(out[i + 1]);
        if (pair) {
            const char32_t upper = upperOf(QChar::surrogateToUcs4(unit, out[i + 1]));
            // A mapping that would leave the supplementary planes would change the length.
            if (QChar::requiresSurrogates(upper)) {
                out[i] = QChar::highSurrogate(upper);
                out[i + 1] = QChar::lowSurrogate(upper);
            }
            ++i;
        } else if (!QChar::isSurrogate(unit)) {
            const char32_t upper = upperOf(char32_t{unit});
            if (!QChar::requiresSurrogates(upper)) {
                out[i] = static_cast<char16_t>(upper);
            }
        }
    }
    return out;
}
