#pragma once

#include <string>
#include <string_view>

// Upper-casing is a service of the platform's Unicode tables, not of the standard library, so the
// rules only say what they need: the simple one-to-one mapping, applied per code point. Every
// lower-case letter becomes its upper-case form, everything else stays, and the length in UTF-16
// units never changes (a letter whose upper case would be longer, such as "ß", stays as it is; a
// lone surrogate passes unchanged). The toolkit layer supplies the function.
using UpperCase = std::u16string (*)(std::u16string_view text);
