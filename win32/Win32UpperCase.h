#pragma once

#include <string>
#include <string_view>

// Windows' own case tables, applied as the quiz rules ask: the simple upper-case mapping of each
// code point, never changing the length of the text.
std::u16string win32UpperCase(std::u16string_view text);
