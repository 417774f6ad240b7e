#pragma once

#include <windows.h>

// Makes a push button of the form look like the default button (the one Enter would press)
// exactly while it has the keyboard focus in its window, however the focus came or went; and
// tells its parent when it takes the focus (WM_COMMAND with BN_SETFOCUS), as a button with
// BS_NOTIFY would. The form has no default button of its own, so when the focus is elsewhere no
// button looks default.
void makeFocusedButtonDefault(HWND button);
