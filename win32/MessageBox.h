#pragma once

#include <windows.h>

#include <string_view>

// The one kind of message box the quiz shows: titled "tamlo", with the warning icon and a single
// OK button (the default), owned by `owner` and modal to it: the owner takes no input while it is
// open. Returns once the box is closed, by OK, Enter, Escape or the close box.
void showMessageBox(HWND owner, std::u16string_view prompt);
