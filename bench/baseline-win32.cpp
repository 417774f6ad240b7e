// The Windows floor that kumbry.exe's start-up is compared with: one fixed window of the same
// style, place and 723x508 client area, titled "Кумбры", holding a single STATIC text in the
// same font (MS Sans Serif 8 pt, Cyrillic), with the same manifest, common controls start-up and
// dialog-key message loop as the program. bench/run measures it beside kumbry.exe.
//
//   baseline-win32.exe             the one-text window
//   baseline-win32.exe --controls  the program's 28 controls instead, with empty picture boxes
//   baseline-win32.exe --controls --drawn-labels
//                                  the same, but the 12 labels are drawn by the window itself
//                                  instead of being STATIC windows of their own
//   baseline-win32.exe --box       Enter shows a MessageBoxW titled "tamlo", as a verdict does
//   baseline-win32.exe --controls --box
//                                  the 28 controls, and Enter shows that MessageBoxW
//   baseline-win32.exe --controls --box --hooked
//                                  the same, with a computer-based-training hook of the thread
//                                  that passes everything on, set at the first box and kept, as
//                                  the program's is for holding its window back between boxes
//   baseline-win32.exe --kept-box  Enter shows a box window made once at start-up and hidden
//                                  again by its OK button, instead of a new MessageBoxW each time
#include <windows.h>

#include <commctrl.h>

#include <cwchar>

namespace {

constexpr DWORD windowStyle =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr int clientWidth = 723, clientHeight = 508;
constexpr int windowLeft = 4, windowTop = 23; // the program's place at 96 DPI
constexpr wchar_t className[] = L"KumbryBaselineForm";
constexpr wchar_t boxClassName[] = L"KumbryBaselineBox";
constexpr wchar_t labelText[] = L"Введи отгадку ребуса....и нажми Enter";
constexpr wchar_t boxText[] = L"Правильно! Это слово - МОНИТОР";

enum class Mode { OneText, Controls, Box, KeptBox };
Mode mode = Mode::OneText;
bool drawnLabels = false;
// The 28 controls' window showing the MessageBoxW on Enter.
bool controlsBox = false;
// The thread's CBT hook set at the first box (it only passes everything on).
bool hooked = false;
HFONT font = nullptr;
HWND keptBox = nullptr;
bool keptBoxOpen = false;

struct Control {
    const wchar_t* className;
    const wchar_t* text;
    DWORD style;
    DWORD exStyle;
    int left, top, width, height; // pixels at 96 DPI
};

// The program's form at 96 DPI: kinds, texts and places of its 28 controls; the eight picture
// boxes are empty STATICs here, so that this window costs what the controls cost and no more.
constexpr DWORD label = SS_LEFT | SS_NOPREFIX;
constexpr DWORD button = WS_TABSTOP | BS_PUSHBUTTON;
constexpr Control controls[] = {
    {L"Static", L"", 0, 0, 48, 40, 201, 89},
    {L"Edit", L"", WS_TABSTOP | ES_CENTER | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, 352, 392, 249, 33},
    {L"Static", L"1", label, 0, 24, 72, 9, 17},
    {L"Static", labelText, label, 0, 360, 344, 233, 25},
    {L"Button", L"1", button, 0, 296, 296, 33, 25},
    {L"Button", L"2", button, 0, 344, 296, 33, 25},
    {L"Button", L"3", button, 0, 392, 296, 33, 25},
    {L"Button", L"4", button, 0, 440, 296, 33, 25},
    {L"Button", L"5", button, 0, 488, 296, 33, 25},
    {L"Button", L"6", button, 0, 536, 296, 33, 25},
    {L"Button", L"7", button, 0, 584, 296, 33, 25},
    {L"Button", L"8", button, 0, 632, 296, 33, 25},
    {L"Button", L"Результат", button, 0, 416, 456, 153, 33},
    {L"Static", L"", 0, 0, 48, 152, 201, 105},
    {L"Static", L"2", label, 0, 24, 192, 9, 17},
    {L"Static", L"", 0, 0, 48, 272, 201, 105},
    {L"Static", L"", 0, 0, 48, 400, 201, 97},
    {L"Static", L"3", label, 0, 24, 304, 17, 17},
    {L"Static", L"4", label, 0, 24, 432, 17, 17},
    {L"Static", L"", 0, 0, 296, 40, 201, 89},
    {L"Static", L"", 0, 0, 296, 160, 201, 89},
    {L"Static", L"5", label, 0, 272, 72, 17, 17},
    {L"Static", L"6", label, 0, 272, 192, 17, 17},
    {L"Static", L"", 0, 0, 536, 40, 185, 89},
    {L"Static", L"", 0, 0, 520, 152, 201, 89},
    {L"Static", L"7", label, 0, 512, 80, 17, 17},
    {L"Static", L"8", label, 0, 504, 192, 17, 17},
    {L"Static", L"Брумка", label, 0, 680, 488, 41, 17},
};

HWND addChild(HWND parent, const Control& c, int id) {
    HWND child = CreateWindowExW(
        c.exStyle, c.className, c.text, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | c.style, c.left,
        c.top, c.width, c.height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
        nullptr, nullptr);
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    return child;
}

// The kept box: a small owned window with the prompt and an OK button, made hidden at start-up.
HWND makeKeptBox(HWND owner) {
    RECT rect{0, 0, 300, 100};
    AdjustWindowRectEx(&rect, WS_POPUP | WS_CAPTION | WS_SYSMENU, FALSE, WS_EX_DLGMODALFRAME);
    HWND box = CreateWindowExW(WS_EX_DLGMODALFRAME, boxClassName, L"tamlo",
                               WS_POPUP | WS_CAPTION | WS_SYSMENU, 200, 200, rect.right - rect.left,
                               rect.bottom - rect.top, owner, nullptr, nullptr, nullptr);
    addChild(box, {L"Static", boxText, label, 0, 20, 20, 260, 20}, 1);
    addChild(box, {L"Button", L"ОК", button | BS_DEFPUSHBUTTON, 0, 110, 60, 80, 26}, IDOK);
    return box;
}

LRESULT CALLBACK passOn(int code, WPARAM wParam, LPARAM lParam) {
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void showVerdict(HWND window) {
    if (mode == Mode::Box || controlsBox) {
        if (hooked) {
            static const HHOOK hook =
                SetWindowsHookExW(WH_CBT, passOn, nullptr, GetCurrentThreadId());
            (void)hook;
        }
        MessageBoxW(window, boxText, L"tamlo", MB_OK | MB_ICONWARNING);
        // The window is active again with the keyboard on itself; the field takes it back, as
        // the program's window gives it back to the control that had it, so that every verdict
        // starts, as the program's do, from the field with the keyboard.
        if (controlsBox) {
            SetFocus(GetDlgItem(window, 101));
        }
    } else if (mode == Mode::KeptBox && !keptBoxOpen) {
        keptBoxOpen = true;
        EnableWindow(window, FALSE);
        ShowWindow(keptBox, SW_SHOW);
        SetFocus(GetDlgItem(keptBox, IDOK));
    }
}

LRESULT CALLBACK boxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    if ((message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) ||
        message == WM_CLOSE) {
        HWND owner = GetWindow(box, GW_OWNER);
        EnableWindow(owner, TRUE);
        ShowWindow(box, SW_HIDE);
        SetActiveWindow(owner);
        keptBoxOpen = false;
        return 0;
    }
    return DefWindowProcW(box, message, wParam, lParam);
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        if (mode == Mode::Controls) {
            int id = 100;
            for (const Control& c : controls) {
                if (!(drawnLabels && c.style == label)) {
                    addChild(window, c, id);
                }
                ++id;
            }
        } else {
            addChild(window, controls[3], 100);
        }
        if (mode == Mode::KeptBox) {
            keptBox = makeKeptBox(window);
        }
        return 0;
    case WM_COMMAND:
        // Enter, as the dialog keys give it to a window that has no default button.
        if (LOWORD(wParam) == IDOK && !lParam) {
            showVerdict(window);
        } else if (controlsBox && HIWORD(wParam) == BN_CLICKED && lParam) {
            // A numbered button gives the field the keyboard, as the program's do.
            SetFocus(GetDlgItem(window, 101));
        }
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        if (drawnLabels) {
            SelectObject(dc, font);
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
            for (const Control& c : controls) {
                if (c.style == label) {
                    RECT r{c.left, c.top, c.left + c.width, c.top + c.height};
                    DrawTextW(dc, c.text, -1, &r, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
                }
            }
        }
        EndPaint(window, &paint);
        return 0;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int showCommand) {
    if (std::wcsstr(commandLine, L"--controls")) {
        mode = Mode::Controls;
        drawnLabels = std::wcsstr(commandLine, L"--drawn-labels") != nullptr;
        controlsBox = std::wcsstr(commandLine, L"--box") != nullptr;
        hooked = std::wcsstr(commandLine, L"--hooked") != nullptr;
    } else if (std::wcsstr(commandLine, L"--kept-box")) {
        mode = Mode::KeptBox;
    } else if (std::wcsstr(commandLine, L"--box")) {
        mode = Mode::Box;
    }
    INITCOMMONCONTROLSEX commonControls{sizeof(commonControls), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&commonControls);
    font = CreateFontW(-MulDiv(8, 96, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, RUSSIAN_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_SWISS, L"MS Sans Serif");

    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = className;
    RegisterClassExW(&windowClass);
    windowClass.lpfnWndProc = boxProc;
    windowClass.lpszClassName = boxClassName;
    RegisterClassExW(&windowClass);

    RECT rect{windowLeft, windowTop, windowLeft + clientWidth, windowTop + clientHeight};
    AdjustWindowRectEx(&rect, windowStyle, FALSE, 0);
    // Moved just enough that the frame stays on the work area, as the program does.
    RECT workArea{};
    if (SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0)) {
        OffsetRect(&rect, workArea.left > rect.left ? workArea.left - rect.left : 0,
                   workArea.top > rect.top ? workArea.top - rect.top : 0);
    }
    HWND window = CreateWindowExW(0, className, L"Кумбры", windowStyle, rect.left, rect.top,
                                  rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr,
                                  instance, nullptr);
    if (!window) {
        return 1;
    }
    ShowWindow(window, showCommand);
    UpdateWindow(window);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        HWND dialog = keptBoxOpen ? keptBox : window;
        if (!IsDialogMessageW(dialog, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return static_cast<int>(message.wParam);
}
