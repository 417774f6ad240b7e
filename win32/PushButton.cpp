#include "PushButton.h"

#include <commctrl.h>

namespace {

constexpr UINT_PTR pushButtonSubclass = 1;

// Whatever else gives a button the default look (the dialog keys' own bookkeeping, say) lasts
// only until the focus moves.
LRESULT CALLBACK pushButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam,
                                UINT_PTR id, DWORD_PTR) {
    const LRESULT result = DefSubclassProc(button, message, wParam, lParam);
    switch (message) {
    case WM_GETDLGCODE:
        // A character typed on the button is the button's own, and it ignores it: that spares
        // the dialog keys a search through every control for a mnemonic at each character (the
        // form has none).
        return result | DLGC_WANTCHARS;
    case WM_SETFOCUS:
        SendMessageW(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        // As a button with BS_NOTIFY tells it (which would also turn its double clicks into
        // one click).
        SendMessageW(GetParent(button), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_SETFOCUS),
                     reinterpret_cast<LPARAM>(button));
        break;
    case WM_KILLFOCUS: {
        // The look stays while the window is inactive (a message box in front of it, say), as
        // the focus is given back there when it is active again.
        const HWND to = reinterpret_cast<HWND>(wParam);
        if (to && GetAncestor(to, GA_ROOT) == GetAncestor(button, GA_ROOT)) {
            SendMessageW(button, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        }
        break;
    }
    case WM_NCDESTROY:
        RemoveWindowSubclass(button, pushButtonProc, id);
        break;
    default:
        break;
    }
    return result;
}

} // namespace

void makeFocusedButtonDefault(HWND button) {
    SetWindowSubclass(button, pushButtonProc, pushButtonSubclass, 0);
}
