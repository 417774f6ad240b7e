#include "MessageBox.h"

#include "Text.h"

#include <string>

void showMessageBox(HWND owner, std::u16string_view prompt) {
    // The prompt is copied for its terminating null; the button's text is the system's own, in
    // the user's language.
    const std::wstring text = wideString(prompt);
    MessageBoxW(owner, text.c_str(), L"tamlo", MB_OK | MB_ICONWARNING);
}
