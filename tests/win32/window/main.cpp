// The quiz window built inside this test program, from the program's own library and with the
// program's resources: what only the window's own process can ask of it under Wine, where a
// device context or an icon does not pass from one process to another. Its picture boxes
// print themselves (WM_PRINT, WM_PRINTCLIENT, as PrintWindow asks) as they show on the screen,
// its icons follow a change of DPI, and it answers for its size at another DPI.
//
// Usage: kumbry-window-test SCENARIO PATH\TO\kumbry.exe

#include "Main.h"
#include "QuizWindow.h"
#include "WindowSystem.h"

#include <commctrl.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Handles the window's messages for `seconds`: it paints, and answers.
void pump(double seconds) {
    const DWORD until = GetTickCount() + static_cast<DWORD>(seconds * 1000);
    while (GetTickCount() < until) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Sleep(10);
    }
}

// The window built with the program's resources (its pictures and icon), shown.
struct Window {
    explicit Window(const std::wstring& program) {
        resources = LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&controls);
        QuizWindow::registerClasses(resources);
        window.emplace(resources);
        window->show(SW_SHOWNORMAL);
        pump(1.0);
    }
    ~Window() {
        if (window && IsWindow(window->handle())) {
            DestroyWindow(window->handle());
        }
        pump(0.1);
    }
    HMODULE resources = nullptr;
    std::optional<QuizWindow> window;
};

void printScenario(Report& report, const std::wstring& program) {
    Window built(program);
    QuizWindow& window = *built.window;
    SetFocus(window.control("Text1")); // no box shows the focus
    pump(0.5);
    for (int n = 1; n <= 8; ++n) {
        const std::string name = "Picture" + std::to_string(n);
        HWND box = window.control(name);
        for (UINT flags : {UINT{PW_CLIENTONLY}, UINT{0}}) {
            const Pixels printed = printWindow(box, flags);
            const Pixels shown = captureScreen(printed.rect);
            int differ = 0;
            for (std::size_t i = 0; i < printed.data.size() && i < shown.data.size(); ++i) {
                differ += !closeColours(printed.data[i], shown.data[i], 2);
            }
            report.check(!printed.data.empty() && differ == 0,
                         "PrintWindow of " + name +
                             (flags ? ", client area only" : ", frame and all") + ": " +
                             (printed.data.empty() ? "failed"
                                                   : std::to_string(differ) + " of " +
                                                         std::to_string(printed.data.size()) +
                                                         " pixels differ from the screen"));
        }
    }
}

// The size of an icon the window shows, or 0×0 if it has none.
SIZE iconSize(HWND window, WPARAM which) {
    auto icon = reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, which, 0));
    ICONINFO info{};
    if (!icon || !GetIconInfo(icon, &info)) {
        return {0, 0};
    }
    BITMAP bitmap{};
    GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof(bitmap), &bitmap);
    if (info.hbmColor) {
        DeleteObject(info.hbmColor);
    }
    DeleteObject(info.hbmMask);
    // A monochrome icon's mask holds its two halves one above the other.
    return {bitmap.bmWidth, info.hbmColor ? bitmap.bmHeight : bitmap.bmHeight / 2};
}

// The window's big and small icons are the sizes the system wants at each DPI, also after the
// DPI changes while the window is open; asked for its size at another DPI (as Windows 10 asks a
// window that scales per monitor before it moves it), it answers the form's client area at that
// DPI in the frame of that DPI.
void dpiScenario(Report& report, const std::wstring& program) {
    Window built(program);
    HWND window = built.window->handle();
    for (UINT dpi : {120u, 144u, 192u}) {
        constexpr UINT getDpiScaledSize = 0x02E4; // WM_GETDPISCALEDSIZE
        SIZE size{};
        const bool answered =
            SendMessageW(window, getDpiScaledSize, dpi, reinterpret_cast<LPARAM>(&size)) != 0;
        RECT expected{0, 0, MulDiv(723, dpi, 96), MulDiv(508, dpi, 96)};
        using Adjust = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
        auto adjust = reinterpret_cast<Adjust>(reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi")));
        const auto style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
        const auto exStyle = static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE));
        if (adjust) {
            adjust(&expected, style, FALSE, exStyle, dpi);
        }
        const SIZE want{expected.right - expected.left, expected.bottom - expected.top};
        report.check(adjust && answered && size.cx == want.cx && size.cy == want.cy,
                     "WM_GETDPISCALEDSIZE for " + std::to_string(dpi) +
                         " DPI: " + std::to_string(size.cx) + "×" + std::to_string(size.cy) +
                         ", expected " + std::to_string(want.cx) + "×" + std::to_string(want.cy));
    }
    bool first = true;
    for (UINT dpi : {96u, 144u, 120u, 96u}) {
        // At start, then after each change.
        if (!std::exchange(first, false)) {
            RECT suggested{};
            GetWindowRect(window, &suggested);
            SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                         reinterpret_cast<LPARAM>(&suggested));
            pump(0.2);
        }
        const struct {
            const char* what;
            WPARAM which;
            int side;
        } icons[] = {{"big", ICON_BIG, MulDiv(32, dpi, 96)},
                     {"small", ICON_SMALL, MulDiv(16, dpi, 96)}};
        for (const auto& icon : icons) {
            const SIZE size = iconSize(window, icon.which);
            report.check(size.cx == icon.side && size.cy == icon.side,
                         std::string("the window's ") + icon.what + " icon is " +
                             std::to_string(size.cx) + "×" + std::to_string(size.cy) + " at " +
                             std::to_string(dpi) + " DPI, expected " + std::to_string(icon.side) +
                             "×" + std::to_string(icon.side));
        }
    }
}

constexpr Scenario scenarios[] = {{L"print", printScenario}, {L"dpi", dpiScenario}};

} // namespace

int wmain(int argc, wchar_t** argv) {
    return runScenario(argc, argv, "kumbry-window-test", scenarios);
}
