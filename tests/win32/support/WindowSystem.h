#pragma once

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the driver reads from, and sends to, another program's windows: only through the window
// system, as any other program on the desktop could.

// Polls `probe` every 20 ms until it returns something true or `seconds` have passed, and
// returns its last value. Every wait of the driver goes through here, so none is unbounded.
template <class Probe> auto waitFor(double seconds, Probe probe) -> decltype(probe()) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        auto value = probe();
        if (value || std::chrono::steady_clock::now() >= deadline) {
            return value;
        }
        Sleep(20);
    }
}

// Gives the other program time to handle what it was sent, where the check is that nothing
// happens and nothing can be waited for; where that is input sent to it, waitInputTaken below
// waits for exactly that.
inline void settle(double seconds = 0.4) { Sleep(static_cast<DWORD>(seconds * 1000)); }

// Waits until the thread that owns `window` has taken and handled all input sent before the
// call, and false if it has not within `seconds`. A pixel of the window's client area that no
// child covers is marked for repainting and watched until it is valid again: the system hands
// out WM_PAINT only when no input and no posted message is waiting in the thread's queue, so the
// keys and clicks sent earlier have all been handled by then (and so have the boxes they open).
// WaitForInputIdle and a WM_NULL round trip return sooner under Wine, before the first key.
bool waitInputTaken(HWND window, double seconds = 10);

// Reading windows.
std::wstring classOf(HWND window);
// The window's text; for an entry field, what it holds now, as it answers WM_GETTEXT
// (`noAnswer` when it does not answer within five seconds).
inline constexpr const wchar_t* noAnswer = L"<no answer>";
std::wstring textOf(HWND window);
// The window's outer rectangle in the client coordinates of `parent`, or on the screen.
RECT rectIn(HWND window, HWND parent);
RECT screenRect(HWND window);
// The window's client area on the screen: inside its border, if it has one.
RECT clientScreenRect(HWND window);
SIZE clientSize(HWND window);
// The direct children of `parent`, in the window system's order.
std::vector<HWND> childrenOf(HWND parent);
// Visible top-level windows of process `process` with class `className`.
std::vector<HWND> topLevelWindows(DWORD process, std::wstring_view className);
// The keyboard focus and the active window of the thread that owns `window`.
HWND focusOf(HWND window);
HWND activeOf(HWND window);

// A message box of another program as the window system shows it.
struct Box {
    HWND window = nullptr;
    std::wstring title;
    std::wstring prompt;
    std::vector<std::wstring> buttons; // the visible buttons' texts
    HWND firstButton = nullptr;
    HWND icon = nullptr; // the Static that shows the box's icon
    HWND owner = nullptr;
};
std::optional<Box> readBox(HWND window);
// Which of the system's standard icons (IDI_WARNING, IDI_ERROR, IDI_INFORMATION, IDI_QUESTION)
// the icon control shows on the screen: the one it looks most like, drawn the same size on the
// same background, all but a few pixels. Null for anything else (also while the box is still
// on its way to the screen).
const wchar_t* shownIcon(HWND iconControl);
// Whether `icon`, drawn at `size` as a box draws it, shows anywhere on the screen.
bool iconShownAnywhere(const wchar_t* icon, SIZE size);
std::string iconName(const wchar_t* icon);

// Input, as the keyboard and the mouse would give it.
INPUT keyEvent(WORD virtualKey, bool up, bool extended = false);
INPUT unicodeEvent(wchar_t character, bool up);
// Sends all events at once; false if the system took fewer.
bool sendInput(std::vector<INPUT> events);
// One key pressed and released, with modifier keys held around it.
bool pressKey(WORD virtualKey, std::initializer_list<WORD> modifiers = {}, bool extended = false);
// Each character as a Unicode key stroke (no layout involved).
bool typeText(std::wstring_view text);
// A left click in the middle of the window.
bool clickWindow(HWND window);
// A left click at screen point (x, y): the pointer's move there, the button's press and its
// release, as events that can go out together with others in one SendInput.
std::vector<INPUT> clickEvents(int x, int y);
// A left click at screen point (x, y) as a hand gives it: the pointer moved there on its own,
// its position checked, then the button pressed and released there. Sent in one go, the press
// could land where the pointer was before (at a box that opened meanwhile, say). False if the
// pointer does not get there.
bool clickAt(int x, int y);
// A left click in the middle of a top-level window's caption.
bool clickCaption(HWND window);

// Puts `text` on the clipboard, as any program's Copy does.
bool setClipboard(std::wstring_view text);

// The screen's pixels, 0x00RRGGBB, row after row.
struct Pixels {
    RECT rect{}; // on the screen
    int width = 0, height = 0;
    std::vector<std::uint32_t> data;
    // The pixel at screen position (x, y).
    std::uint32_t at(int x, int y) const {
        return data[static_cast<std::size_t>(y - rect.top) * width + (x - rect.left)];
    }
};
Pixels captureScreen(const RECT& rect);
// What `window` draws of itself when asked to print itself (PrintWindow with `flags`), on a
// magenta ground, as pixels of its rectangle on the screen (its client area for PW_CLIENTONLY).
// Empty if the call fails.
Pixels printWindow(HWND window, UINT flags);
// Whether two colours differ by at most `tolerance` in each channel.
bool closeColours(std::uint32_t a, std::uint32_t b, int tolerance);
// A system colour as the pixels above hold it, 0x00RRGGBB.
std::uint32_t rgbOf(COLORREF colour);

std::string describe(const RECT& rect); // "(left, top) width×height"

// Asks the script running the driver for a screenshot named `name`, and waits (bounded) until
// it is taken. Does nothing unless screenshots were asked for.
void screenshot(std::string_view name);
