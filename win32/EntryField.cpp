#include "EntryField.h"

#include <commctrl.h>

namespace {

constexpr UINT_PTR subclassId = 1;
constexpr WPARAM carriageReturn = 13;

// The messages that edit the field, or lead to an edit, from the keyboard, another program or
// the input method.
bool editsField(UINT message) {
    switch (message) {
    case WM_PASTE:
    case WM_CUT:
    case WM_CLEAR:
    case WM_UNDO:
    case EM_UNDO:
    case EM_REPLACESEL:
    case WM_SETTEXT:
    case WM_CONTEXTMENU:
    case WM_IME_CHAR:
    case WM_IME_COMPOSITION:
    case WM_IME_STARTCOMPOSITION:
    case WM_IME_ENDCOMPOSITION:
        return true;
    default:
        // Key down and up, characters, system keys (Alt+Backspace undoes).
        return message >= WM_KEYFIRST && message <= WM_KEYLAST;
    }
}

} // namespace

EntryField::EntryField(HWND edit, KeyPressed keyPressed)
    : edit(edit), keyPressed(std::move(keyPressed)) {
    SetWindowSubclass(edit, subclassProc, subclassId, reinterpret_cast<DWORD_PTR>(this));
}

EntryField::~EntryField() {
    if (edit) {
        RemoveWindowSubclass(edit, subclassProc, subclassId);
    }
}

LRESULT CALLBACK EntryField::subclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                          UINT_PTR, DWORD_PTR self) {
    auto* field = reinterpret_cast<EntryField*>(self);
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(window, subclassProc, subclassId);
        field->edit = nullptr;
        return DefSubclassProc(window, message, wParam, lParam);
    }
    return field->handleMessage(message, wParam, lParam);
}

LRESULT EntryField::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (isHeld && editsField(message)) {
        return 0;
    }
    switch (message) {
    case WM_GETDLGCODE: {
        LRESULT code = DefSubclassProc(edit, message, wParam, lParam);
        // Enter belongs to the field, not to the window's default button.
        const auto* msg = reinterpret_cast<const MSG*>(lParam);
        if (msg && (msg->message == WM_KEYDOWN || msg->message == WM_CHAR) &&
            msg->wParam == VK_RETURN) {
            code |= DLGC_WANTALLKEYS;
        }
        return code;
    }
    case WM_CHAR: {
        // The character as the signed 16-bit code the rules take.
        auto keyAscii = static_cast<std::int16_t>(static_cast<std::uint16_t>(wParam));
        keyPressed(keyAscii);
        if (wParam == carriageReturn) {
            return 0;
        }
        return DefSubclassProc(edit, message, wParam, lParam);
    }
    default:
        return DefSubclassProc(edit, message, wParam, lParam);
    }
}
