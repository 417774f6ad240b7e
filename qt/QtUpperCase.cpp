#include "QtUpperCase.h"

#include "UpperCaseWalk.h"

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

std::u16string qtUpperCase(std::u16string_view text) { return upperCaseEach(text, upperOf); }
