#pragma once

#include <string>
#include <string_view>

// Windows' own Unicode tables: the canonical composition (NFC) of a text.
std::u16string win32Compose(std::u16string_view text);
