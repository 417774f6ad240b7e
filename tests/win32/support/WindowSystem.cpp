/*
 * Reads the windows of other processes, sends real mouse and keyboard input, and reads pixels back
 * from the screen. Enumeration callbacks gather handles in a search struct passed through LPARAM,
 * and readBox builds its description of a message box on them. Input ends in sendInput;
 * clickWindow and clickCaption work out a point and leave the click to clickAt. Pixels come
 * through ScreenBitmap, filled from the screen by captureScreen or by the window itself in
 * printWindow, and the icon functions compare them with a system icon drawn afresh.
 */
#include "WindowSystem.h"

#include "Report.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

std::wstring classOf(HWND window) {
    wchar_t name[256] = {};
    const int length = GetClassNameW(window, name, 256);
    // A failed call returns 0 and gives an empty name.
    return {name, static_cast<std::size_t>(length > 0 ? length : 0)};
}

std::wstring textOf(HWND window) {
    // Only an entry field keeps its text to itself; any other window's text the window system
    // holds, and reading it sends the window nothing.
    if (_wcsicmp(classOf(window).c_str(), L"Edit") != 0) {
        // Texts longer than 1023 characters are cut here.
        wchar_t text[1024] = {};
        const int length = GetWindowTextW(window, text, 1024);
        return {text, static_cast<std::size_t>(length > 0 ? length : 0)};
    }
    DWORD_PTR length = 0;
    // A hung program, or one silent for 5 s, gives noAnswer instead of blocking the scenario or
    // passing for an empty field.
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length)) {
        return noAnswer;
    }
    // WM_GETTEXT counts the terminator in the size it is given, hence one character more than the
    // length.
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                             SMTO_ABORTIFHUNG, 5000, &copied)) {
        return noAnswer;
    }
    // This drops the terminator and allows for a text that changed between the two messages:
    // measured 5, the buffer holds 6; if only 3 are then copied, 3 remain.
    text.resize(std::min<std::size_t>(copied, length));
    return text;
}

RECT screenRect(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

RECT rectIn(HWND window, HWND parent) {
    RECT rect = screenRect(window);
    // A RECT is laid out as two POINTs, so one call maps both corners.
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

RECT clientScreenRect(HWND window) {
    RECT rect{};
    GetClientRect(window, &rect);
    MapWindowPoints(window, HWND_DESKTOP, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

SIZE clientSize(HWND window) {
    RECT rect{};
    GetClientRect(window, &rect);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

namespace {

struct ChildSearch {
    HWND parent;
    std::vector<HWND> found;
};

BOOL CALLBACK addChild(HWND child, LPARAM data) {
    auto* search = reinterpret_cast<ChildSearch*>(data);
    if (GetParent(child) == search->parent) {
        search->found.push_back(child);
    }
    // TRUE keeps the enumeration going; FALSE would end it at this child.
    return TRUE;
}

struct TopLevelSearch {
    DWORD process;
    // Only a view: the caller's string must live until EnumWindows returns, which it does after
    // the last callback.
    std::wstring_view className;
    std::vector<HWND> found;
};

BOOL CALLBACK addTopLevel(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<TopLevelSearch*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    // The class name must match in case too, unlike the comparisons made with _wcsicmp.
    if (owner == search->process && IsWindowVisible(window) &&
        classOf(window) == search->className) {
        search->found.push_back(window);
    }
    return TRUE;
}

} // namespace

std::vector<HWND> childrenOf(HWND parent) {
    // EnumChildWindows walks all descendants; the form's controls are its direct children.
    ChildSearch search{parent, {}};
    EnumChildWindows(parent, addChild, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::vector<HWND> topLevelWindows(DWORD process, std::wstring_view className) {
    TopLevelSearch search{process, className, {}};
    EnumWindows(addTopLevel, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

namespace {

GUITHREADINFO threadInfo(HWND window) {
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    const DWORD thread = GetWindowThreadProcessId(window, nullptr);
    // Focus and activation belong to the thread that owns the window, so GetFocus here would not
    // see them. A window that is gone has thread 0, which must not be passed on: GetGUIThreadInfo
    // takes 0 as the foreground thread and would report some other window's focus.
    if (!thread || !GetGUIThreadInfo(thread, &info)) {
        return {};
    }
    return info;
}

} // namespace

HWND focusOf(HWND window) { return threadInfo(window).hwndFocus; }
HWND activeOf(HWND window) { return threadInfo(window).hwndActive; }

std::optional<Box> readBox(HWND window) {
    // Only a window already gone gives nothing; one that closes during the reading can give a box
    // with parts missing.
    if (!IsWindow(window)) {
        return std::nullopt;
    }
    Box box;
    box.window = window;
    box.title = textOf(window);
    box.owner = GetWindow(window, GW_OWNER);
    for (HWND child : childrenOf(window)) {
        if (!IsWindowVisible(child)) {
            continue; // buttons of other box types, hidden
        }
        const std::wstring kind = classOf(child);
        // The low bits of a static control's style are one type number, not separate flags, so
        // they are masked and compared as a whole.
        if (_wcsicmp(kind.c_str(), L"Static") == 0 &&
            (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
            box.icon = child;
        } else if (_wcsicmp(kind.c_str(), L"Static") == 0) {
            // The icon is a Static too, without text.
            if (std::wstring text = textOf(child); !text.empty()) {
                // Several visible texts are joined without a separator, in enumeration order.
                box.prompt += text;
            }
        } else if (_wcsicmp(kind.c_str(), L"Button") == 0) {
            box.buttons.push_back(textOf(child));
            if (!box.firstButton) {
                box.firstButton = child;
            }
        }
    }
    return box;
}

namespace {

// A 32-bit bitmap, top row first, selected into a memory device context that is compatible with
// the screen: what is drawn into it is read back as pixels.
class ScreenBitmap {
public:
    explicit ScreenBitmap(SIZE size) : size(size) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = size.cx;
        info.bmiHeader.biHeight = -size.cy; // top row first
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        screenDc = GetDC(nullptr);
        memoryDc = CreateCompatibleDC(screenDc);
        bitmap = CreateDIBSection(screenDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (bitmap && bits) {
            // The old object doubles as the mark of success: made() and the destructor both go by
            // it.
            old = SelectObject(memoryDc, bitmap);
        }
    }
    ~ScreenBitmap() {
        // A bitmap cannot be deleted while it is selected into a device context, so the old object
        // goes back first.
        if (old) {
            SelectObject(memoryDc, old);
        }
        if (bitmap) {
            DeleteObject(bitmap);
        }
        DeleteDC(memoryDc);
        ReleaseDC(nullptr, screenDc);
    }
    ScreenBitmap(const ScreenBitmap&) = delete;
    ScreenBitmap& operator=(const ScreenBitmap&) = delete;

    // Whether the bitmap was made; nothing is drawn or read otherwise.
    bool made() const { return old != nullptr; }
    HDC screen() const { return screenDc; }
    HDC dc() const { return memoryDc; }
    // What has been drawn, 0x00RRGGBB, row after row.
    std::vector<std::uint32_t> pixels() const {
        // GDI may batch drawing calls; without the flush the memory could be read before they are
        // carried out.
        GdiFlush();
        const auto* words = static_cast<const std::uint32_t*>(bits);
        // Rows of 32-bit pixels need no padding, so width × height words are the whole bitmap.
        std::vector<std::uint32_t> result(words,
                                          words + static_cast<std::size_t>(size.cx) * size.cy);
        for (auto& pixel : result) {
            // The top byte carries no colour and may hold anything, such as alpha left by an icon.
            // Cleared, it cannot upset a comparison of whole pixels.
            pixel &= 0xFFFFFF;
        }
        return result;
    }

private:
    SIZE size;
    HDC screenDc = nullptr;
    HDC memoryDc = nullptr;
    HBITMAP bitmap = nullptr;
    void* bits = nullptr;
    HGDIOBJ old = nullptr;
};

const wchar_t* const standardIcons[] = {IDI_WARNING, IDI_ERROR, IDI_INFORMATION, IDI_QUESTION};

// The icon as the system draws it at `size` on `background`, read back as pixels.
std::vector<std::uint32_t> drawnIcon(const wchar_t* icon, SIZE size, std::uint32_t background) {
    ScreenBitmap drawing(size);
    if (!drawing.made()) {
        return {};
    }
    const RECT all{0, 0, size.cx, size.cy};
    // The background is 0x00RRGGBB but a COLORREF has red in its low byte, so 0x112233 has to
    // become 0x332211.
    HBRUSH brush = CreateSolidBrush(
        RGB((background >> 16) & 0xFF, (background >> 8) & 0xFF, background & 0xFF));
    FillRect(drawing.dc(), &all, brush);
    DeleteObject(brush);
    // Loaded without a module, the icon is shared by the system and must not be destroyed here.
    DrawIconEx(drawing.dc(), 0, 0, LoadIconW(nullptr, icon), size.cx, size.cy, 0, nullptr,
               DI_NORMAL);
    return drawing.pixels();
}

} // namespace

bool iconShownAnywhere(const wchar_t* icon, SIZE size) {
    // The virtual screen spans all monitors, and its origin is negative when one lies left of or
    // above the primary. The search below counts from the corner of the capture, so the origin
    // matters only here.
    const RECT screen{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                      GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                      GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    const Pixels shown = captureScreen(screen);
    // The icon is drawn on the dialog face colour, so its half-transparent edges match only where
    // the screen has that colour behind them.
    const std::uint32_t background = rgbOf(GetSysColor(COLOR_3DFACE));
    const std::vector<std::uint32_t> drawn = drawnIcon(icon, size, background);
    if (shown.data.empty() || drawn.empty()) {
        return false;
    }
    // The pixels of the icon itself (not its background) decide; the first of them rules out
    // nearly every place at once.
    std::vector<std::size_t> ink;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        if (!closeColours(drawn[i], background, 8)) {
            ink.push_back(i);
        }
    }
    if (ink.empty()) {
        return false;
    }
    // One pixel in twenty may differ: with 800 ink pixels 40 are allowed, and the 41st ends the
    // try at this place. Fewer than 20 ink pixels allow none.
    const std::size_t allowed = ink.size() / 20;
    // Both loops stop where the icon would leave the capture, which keeps the index into its data
    // in range.
    for (int y = 0; y + size.cy <= shown.height; ++y) {
        for (int x = 0; x + size.cx <= shown.width; ++x) {
            std::size_t differ = 0;
            for (std::size_t i : ink) {
                // The index counts row by row: at width 32, index 70 is column 6 of row 2.
                const int ix = static_cast<int>(i % size.cx), iy = static_cast<int>(i / size.cx);
                const std::uint32_t pixel =
                    shown.data[static_cast<std::size_t>(y + iy) * shown.width + (x + ix)];
                if (!closeColours(pixel, drawn[i], 8) && ++differ > allowed) {
                    break;
                }
            }
            if (differ <= allowed) {
                return true;
            }
        }
    }
    return false;
}

const wchar_t* shownIcon(HWND iconControl) {
    if (!iconControl) {
        return nullptr;
    }
    // This reads the screen and not the control, so a window lying over the icon is captured in
    // its place.
    const Pixels shown = captureScreen(clientScreenRect(iconControl));
    // Not drawn yet, or no icon at all: nothing but the background.
    if (shown.data.empty() ||
        std::all_of(shown.data.begin(), shown.data.end(),
                    [&](std::uint32_t pixel) { return pixel == shown.data[0]; })) {
        return nullptr;
    }
    const wchar_t* best = nullptr;
    // One more than the number of pixels, so even an icon that differs everywhere can become the
    // best; the limit at the end then decides. It is a twentieth of the whole area, background
    // included: at 32×32, 51 differing pixels pass and 52 do not.
    int bestDiffer = shown.width * shown.height + 1;
    for (const wchar_t* icon : standardIcons) {
        // The top left pixel is taken for the background, so the icon must leave that corner free.
        const auto drawn = drawnIcon(icon, {shown.width, shown.height}, shown.data[0]);
        int differ = 0;
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            differ += !closeColours(drawn[i], shown.data[i], 8);
        }
        if (differ < bestDiffer) {
            best = icon;
            bestDiffer = differ;
        }
    }
    // Anything else is no standard icon, or not yet in place on the screen.
    return bestDiffer * 20 <= shown.width * shown.height ? best : nullptr;
}

std::string iconName(const wchar_t* icon) {
    // These names are resource numbers cast to pointers, not strings: they can be compared but
    // must not be read through.
    if (icon == IDI_WARNING) {
        return "warning";
    }
    if (icon == IDI_ERROR) {
        return "error";
    }
    if (icon == IDI_INFORMATION) {
        return "information";
    }
    if (icon == IDI_QUESTION) {
        return "question";
    }
    return "none";
}

INPUT keyEvent(WORD virtualKey, bool up, bool extended) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    // The scan code goes along for programs that read it from the key message.
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (extended ? KEYEVENTF_EXTENDEDKEY : 0);
    return input;
}

INPUT unicodeEvent(wchar_t character, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    // With KEYEVENTF_UNICODE the character travels in the scan code field and the virtual key must
    // stay 0. The result does not depend on the keyboard layout.
    input.ki.wScan = character;
    input.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
    return input;
}

bool sendInput(std::vector<INPUT> events) {
    // SendInput returns how many events it inserted, and fewer than asked counts as failure.
    // Events of one call are not interleaved with other input, which is why callers pass whole
    // sequences.
    return SendInput(static_cast<UINT>(events.size()), events.data(), sizeof(INPUT)) ==
           events.size();
}

bool pressKey(WORD virtualKey, std::initializer_list<WORD> modifiers, bool extended) {
    std::vector<INPUT> events;
    for (WORD modifier : modifiers) {
        events.push_back(keyEvent(modifier, false));
    }
    events.push_back(keyEvent(virtualKey, false, extended));
    events.push_back(keyEvent(virtualKey, true, extended));
    // Modifiers are released in reverse order. Ctrl and Shift with X gives Ctrl, Shift and X down,
    // then X, Shift and Ctrl up.
    for (auto modifier = std::rbegin(modifiers); modifier != std::rend(modifiers); ++modifier) {
        events.push_back(keyEvent(*modifier, true));
    }
    return sendInput(std::move(events));
}

bool typeText(std::wstring_view text) {
    std::vector<INPUT> events;
    // A character outside the basic plane goes as its two UTF-16 units, each with its own press
    // and release.
    for (wchar_t character : text) {
        events.push_back(unicodeEvent(character, false));
        events.push_back(unicodeEvent(character, true));
    }
    return sendInput(std::move(events));
}

bool clickWindow(HWND window) {
    if (!IsWindow(window)) {
        return false; // a control that was not found: no click anywhere else instead
    }
    const RECT rect = screenRect(window);
    return clickAt((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
}

std::vector<INPUT> clickEvents(int x, int y) {
    // Absolute positions run from 0 to 65535 across the primary screen. The system takes
    // pixel dx × width / 65536 (or / 65535, rounded): the smallest dx that reaches pixel x
    // lands on x whichever way.
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    // Division rounded up. For pixel 1 at width 1920, (65536 + 1919) / 1920 gives 35, and 35 ×
    // 1920 / 65536 is 1.03, so pixel 1; 34 would give 0.99 and fall on pixel 0.
    auto normalised = [](int pixel, int size) { return (pixel * 65536 + size - 1) / size; };
    INPUT move{}, down{}, up{};
    move.type = down.type = up.type = INPUT_MOUSE;
    move.mi.dx = normalised(x, width);
    move.mi.dy = normalised(y, height);
    move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    // The press and the release carry the position too. Wine learns the pointer's place back from
    // the X server as well, and under load it now and then reports an earlier place between the
    // move and the press or between the press and the release; a button's event without a place
    // of its own then lands there (a click on a button that only focuses it, or reaches another
    // control). With its own place each one lands where it is meant, as on Windows.
    down.mi.dx = up.mi.dx = move.mi.dx;
    down.mi.dy = up.mi.dy = move.mi.dy;
    down.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTDOWN;
    up.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTUP;
    // clickAt relies on this order, sending the first event apart from the other two.
    return {move, down, up};
}

bool clickAt(int x, int y) {
    std::vector<INPUT> events = clickEvents(x, y);
    // The move goes out alone, and the button is pressed only once the pointer is reported at
    // exactly this pixel. If it does not get there within 5 s, nothing is pressed.
    if (!sendInput({events[0]})) {
        return false;
    }
    const bool there = waitFor(5, [&] {
        POINT at{};
        return GetCursorPos(&at) && at.x == x && at.y == y;
    });
    return there && sendInput({events[1], events[2]});
}

// Makes one pixel of the window invalid and waits until it has been painted. The system hands out
// WM_PAINT only when the thread's queue holds no posted message or input, so once the pixel is
// valid again, the input queued before has been taken.
bool waitInputTaken(HWND window, double seconds) {
    RECT client{};
    if (!IsWindowVisible(window) || IsIconic(window) || !GetClientRect(window, &client) ||
        client.right <= 0 || client.bottom <= 0) {
        return false; // nothing of it is ever painted
    }
    const POINT corners[] = {{0, 0},
                             {client.right - 1, 0},
                             {0, client.bottom - 1},
                             {client.right - 1, client.bottom - 1}};
    const POINT* clear = nullptr;
    for (const POINT& corner : corners) {
        // The pixel must lie where no visible child covers it, so that it belongs to the window's
        // own area. With children over all four corners the answer is false.
        if (ChildWindowFromPointEx(window, corner, CWP_SKIPINVISIBLE) == window) {
            clear = &corner;
            break;
        }
    }
    if (!clear) {
        return false;
    }
    const RECT pixel{clear->x, clear->y, clear->x + 1, clear->y + 1};
    if (!InvalidateRect(window, &pixel, FALSE)) {
        return false;
    }
    // An empty update region makes GetUpdateRect return FALSE. Its last argument keeps this
    // polling from having the background erased.
    return waitFor(seconds, [&] { return !GetUpdateRect(window, nullptr, FALSE); });
}

bool setClipboard(std::wstring_view text) {
    // Another program may hold the clipboard for a moment.
    if (!waitFor(2, [] { return OpenClipboard(nullptr) != FALSE; })) {
        return false;
    }
    EmptyClipboard();
    // CF_UNICODETEXT needs movable memory and a terminating null, hence the one character more.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    bool set = false;
    if (auto* copy = memory ? static_cast<wchar_t*>(GlobalLock(memory)) : nullptr) {
        std::copy(text.begin(), text.end(), copy);
        copy[text.size()] = L'\0';
        GlobalUnlock(memory);
        set = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    }
    // Once SetClipboardData succeeds the system owns the memory, so it is freed here only if it
    // was not handed over.
    if (!set && memory) {
        GlobalFree(memory);
    }
    // Reached on success and failure alike; left open, the clipboard would stay shut to other
    // programs.
    CloseClipboard();
    return set;
}

bool clickCaption(HWND window) {
    const RECT outer = screenRect(window), client = clientScreenRect(window);
    // Halfway between the top of the window and the top of its client area: with these at 100 and
    // 130 the click lands at 115.
    return clickAt((outer.left + outer.right) / 2, (outer.top + client.top) / 2);
}

Pixels captureScreen(const RECT& rect) {
    Pixels pixels;
    pixels.rect = rect;
    pixels.width = rect.right - rect.left;
    pixels.height = rect.bottom - rect.top;
    if (pixels.width <= 0 || pixels.height <= 0) {
        // Empty data is the sign of failure that callers test for; the rectangle and sizes are
        // filled in regardless.
        return pixels;
    }
    ScreenBitmap copy({pixels.width, pixels.height});
    if (copy.made()) {
        // CAPTUREBLT takes in layered windows too, which a plain copy may leave out.
        BitBlt(copy.dc(), 0, 0, pixels.width, pixels.height, copy.screen(), rect.left, rect.top,
               SRCCOPY | CAPTUREBLT);
        pixels.data = copy.pixels();
    }
    return pixels;
}

Pixels printWindow(HWND window, UINT flags) {
    Pixels pixels;
    // The rectangle has to follow the flag: PrintWindow draws from the client area's corner with
    // PW_CLIENTONLY and from the window's corner without it.
    pixels.rect = (flags & PW_CLIENTONLY) ? clientScreenRect(window) : screenRect(window);
    pixels.width = pixels.rect.right - pixels.rect.left;
    pixels.height = pixels.rect.bottom - pixels.rect.top;
    if (pixels.width <= 0 || pixels.height <= 0) {
        return pixels;
    }
    ScreenBitmap print({pixels.width, pixels.height});
    if (!print.made()) {
        return pixels;
    }
    const RECT all{0, 0, pixels.width, pixels.height};
    // Whatever the window leaves unpainted stays 0xFF00FF and can be told from what it drew.
    HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255));
    FillRect(print.dc(), &all, magenta);
    DeleteObject(magenta);
    if (PrintWindow(window, print.dc(), flags)) {
        pixels.data = print.pixels();
    }
    return pixels;
}

std::uint32_t rgbOf(COLORREF colour) {
    // A COLORREF has red in its low byte, so RGB(1, 2, 3), stored as 0x030201, becomes 0x010203.
    return (std::uint32_t{GetRValue(colour)} << 16) | (std::uint32_t{GetGValue(colour)} << 8) |
           GetBValue(colour);
}

// Each channel is judged by itself and the top byte is ignored. At tolerance 8, 0x102030 is close
// to 0x182030 but not to 0x192030.
bool closeColours(std::uint32_t a, std::uint32_t b, int tolerance) {
    for (int shift = 0; shift < 24; shift += 8) {
        const int ca = static_cast<int>((a >> shift) & 0xFF);
        const int cb = static_cast<int>((b >> shift) & 0xFF);
        if (std::abs(ca - cb) > tolerance) {
            return false;
        }
    }
    return true;
}

std::string describe(const RECT& rect) {
    // The rectangle {10, 20, 110, 70} reads "(10, 20) 100×50".
    return "(" + std::to_string(rect.left) + ", " + std::to_string(rect.top) + ") " +
           std::to_string(rect.right - rect.left) + "×" + std::to_string(rect.bottom - rect.top);
}

// Announces a shot on standard output and holds the scenario still until a file named after it,
// ending in .done, appears in the signal directory. Without both environment variables it returns
// at once and prints nothing.
void screenshot(std::string_view name) {
    wchar_t wanted[8] = {}, signals[MAX_PATH] = {};
    if (!GetEnvironmentVariableW(L"KUMBRY_SHOTS", wanted, 8) || std::wstring(wanted) != L"1" ||
        !GetEnvironmentVariableW(L"KUMBRY_SHOT_SIGNALS", signals, MAX_PATH)) {
        return;
    }
    std::printf("# shot %.*s\n", static_cast<int>(name.size()), name.data());
    std::fflush(stdout);
    const std::wstring done = std::wstring(signals) + L"\\" + wide(name) + L".done";
    // The result is not used: after 30 s without the file the scenario simply goes on.
    waitFor(30, [&] { return GetFileAttributesW(done.c_str()) != INVALID_FILE_ATTRIBUTES; });
}
