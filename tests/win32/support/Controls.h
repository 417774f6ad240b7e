#pragma once

#include "FormDescription.h"

#include <windows.h>

#include <string>
#include <vector>

// The program's controls as the form table describes them, found among its window's children by
// what the window system tells about them.

// A text of the form table (UTF-16, or none) as the window system gives it.
std::wstring formText(const char16_t* text);
// The window class of each kind of control.
const wchar_t* classFor(ControlKind kind);
// The text the control of `row` shows to the window system: its caption, or a picture box's
// accessible name.
std::wstring textFor(const ControlRow& row);

// A row of the form table and its child window, null where none was found.
struct FoundControl {
    const ControlRow* row;
    HWND window;
};
// Every row of the form table, in its order, with its control among the direct children of
// `main`. The row's kind, with its caption (or a picture box's name), tells it from all the
// others; the entry field is the only one of its class.
std::vector<FoundControl> findControls(HWND main);
