#pragma once

#include <string>
#include <string_view>

// Canonical composition (Unicode's NFC), a service of the platform's Unicode tables like
// upper-casing. A letter can reach the field as one code point or, pasted from elsewhere, as a
// base letter followed by a combining mark («И» and U+0306 for «Й»): the two look the same, and
// the answer check compares their composed forms. The toolkit layer supplies the function.
using Compose = std::u16string (*)(std::u16string_view text);
