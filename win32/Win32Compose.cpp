#include "Win32Compose.h"

#include <windows.h>

std::u16string win32Compose(std::u16string_view text) {
    if (text.empty()) {
        return {};
    }
    const auto* source = reinterpret_cast<const WCHAR*>(text.data());
    const int length = int(text.size());
    // The system gives an estimate of the length first; composing never lengthens a text, but
    // the estimate may be larger, and a retry is asked for where it was too small.
    std::u16string composed(
        std::size_t(NormalizeString(NormalizationC, source, length, nullptr, 0)), u'\0');
    for (int tries = 0; tries < 4 && !composed.empty(); ++tries) {
        const int written =
            NormalizeString(NormalizationC, source, length,
                            reinterpret_cast<WCHAR*>(composed.data()), int(composed.size()));
        if (written > 0) {
            composed.resize(std::size_t(written));
            return composed;
        }
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
            break;
        }
        composed.resize(std::size_t(-written) + composed.size());
    }
    // A text the system cannot compose (a lone surrogate, say) is compared as it is.
    return std::u16string(text);
}
