#pragma once

#include <string>
#include <string_view>

// Qt's Unicode tables: the canonical composition (NFC) of a text.
std::u16string qtCompose(std::u16string_view text);
