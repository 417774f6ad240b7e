#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>

// The answer field: a system EDIT control that reports every character key, with its character
// code, before it handles the key itself. Return, keypad Enter and Ctrl+M all give 13.
//
// In a window whose keys go through IsDialogMessage, Enter would be taken for a default button
// before the field saw it; the field asks for it instead. A single-line field does not insert
// a carriage return, only beeps at it, so after the report the 13 goes no further.
class EntryField {
public:
    // Called for each character, before the field handles it. The code may be changed, which is
    // then ignored: the field handles the key as it came.
    using KeyPressed = std::function<void(std::int16_t& keyAscii)>;

    EntryField(HWND edit, KeyPressed keyPressed);
    ~EntryField();
    EntryField(const EntryField&) = delete;
    EntryField& operator=(const EntryField&) = delete;

    HWND handle() const { return edit; }

    // While held, nothing changes the field: keys (typed characters and the editing keys alike),
    // the edit messages (paste, cut, clear, undo, replacing the selection or the text), the
    // input method's composition and the context menu are all dropped, whoever sends them, and
    // no KeyPress is reported. Released, it holds what it held before.
    void hold(bool held) { isHeld = held; }

private:
    static LRESULT CALLBACK subclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                         UINT_PTR id, DWORD_PTR self);
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    HWND edit;
    KeyPressed keyPressed;
    bool isHeld = false;
};
