#pragma once

#include <windows.h>

#include <string_view>

// The one kind of message box the quiz shows: titled "tamlo", with the warning icon and a single
// OK button (the default), owned by `owner` and modal to it: the owner takes no input while it is
// open. Returns once the box is closed, by OK, Enter, Escape or the close box.
void showMessageBox(HWND owner, std::u16string_view prompt);

// Holds the owner of message boxes back while one box follows another. A box that ends gives
// its owner the activation, and the owner's control the focus, at once; the next box takes them
// away again. A screen reader speaks each of those moves, the window and its control, between
// the two boxes. While this lives, neither the owner nor any window inside it is activated or
// given the focus (the thread's computer-based-training hook refuses it); the boxes themselves
// come and go as ever, except that a box which ends as the active window is destroyed only when
// this ends: it stays, hidden and active, so that the thread is never without an active window
// (keys that come while it has none are dropped by the system; those that come while a window of
// it is active are queued for it, and reach the owner's focus once the owner is back). When it
// ends, the kept boxes go, the last one handing the activation to the owner as an unheld box
// does; the owner is made the foreground window once, if a box took that away, and gives the
// focus where it gives it on activation.
class HeldOwner {
public:
    explicit HeldOwner(HWND owner);
    ~HeldOwner();
    HeldOwner(const HeldOwner&) = delete;
    HeldOwner& operator=(const HeldOwner&) = delete;

private:
    HWND owner;
};
