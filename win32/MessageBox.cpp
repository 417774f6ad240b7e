#include "MessageBox.h"

#include "Text.h"

#include <string>
#include <utility>
#include <vector>

void showMessageBox(HWND owner, std::u16string_view prompt) {
    // The prompt is copied for its terminating null; the button's text is the system's own, in
    // the user's language.
    const std::wstring text = wideString(prompt);
    MessageBoxW(owner, text.c_str(), L"tamlo", MB_OK | MB_ICONWARNING);
}

namespace {

// The owner held back on this thread (one window thread, one owner at a time).
HWND heldWindow = nullptr;

// The boxes that ended while the owner is held, kept (hidden) until it is let go.
std::vector<HWND> keptBoxes;

bool isHeld(HWND window) { return window && (window == heldWindow || IsChild(heldWindow, window)); }

// What the hook does with one of the thread's windows while an owner is held: true refuses it.
// Every window a message box makes and every window it drops passes here (under Wine each call
// of the hook is two requests to the wineserver already), so the conditions are asked cheapest
// first: the code, the owner's state and the window's owner are read in the process; the active
// window is asked of the server, and only for a window of the owner's that is being destroyed.
bool refuse(int code, HWND window) {
    switch (code) {
    case HCBT_ACTIVATE:
    case HCBT_SETFOCUS:
        return isHeld(window);
    case HCBT_DESTROYWND:
        // A box of the held owner that ends as the active window stays, hidden, until the owner
        // is let go: refused the owner, its going would leave the thread with no active window,
        // and keys that come then would be dropped for want of one. Not while the owner itself
        // goes, which disables it first (an ending box enables it again); not while a box is up,
        // which disables the owner too.
        if (IsWindowEnabled(heldWindow) && GetWindow(window, GW_OWNER) == heldWindow &&
            window == GetActiveWindow()) {
            keptBoxes.push_back(window);
            return true;
        }
        return false;
    default:
        return false;
    }
}

LRESULT CALLBACK cbtHook(int code, WPARAM wParam, LPARAM lParam) {
    // Nonzero refuses the activation, the focus or the destruction.
    if (heldWindow && refuse(code, reinterpret_cast<HWND>(wParam))) {
        return 1;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace

HeldOwner::HeldOwner(HWND owner) : owner(owner) {
    // Set once and kept for the thread's life: it passes everything on while no owner is held.
    // (Wine, when a hook of the thread is removed, stops telling WinEvent hooks of other
    // processes about the thread's focus changes for a while.)
    static const HHOOK hook = SetWindowsHookExW(WH_CBT, cbtHook, nullptr, GetCurrentThreadId());
    if (hook) {
        heldWindow = owner;
    }
}

HeldOwner::~HeldOwner() {
    heldWindow = nullptr;
    // The last box kept is the active window: destroyed, it hands the activation on to the
    // owner, as a box does that ends unheld.
    for (HWND box : std::exchange(keptBoxes, {})) {
        DestroyWindow(box);
    }
    // The boxes are gone (each box re-enables its owner as it ends). A box took the foreground
    // from the window, or it would have been made active again: the window takes it back now,
    // which the thread may do as the last box's thread, and focuses its control on activation.
    if (IsWindow(owner) && IsWindowEnabled(owner) && !IsIconic(owner) &&
        GetForegroundWindow() != owner) {
        SetForegroundWindow(owner);
    }
}
