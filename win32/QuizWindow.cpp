#include "QuizWindow.h"

#include "ClickRoutes.h"
#include "ControlAccessible.h"
#include "Dpi.h"
#include "MessageBox.h"
#include "PictureBox.h"
#include "Text.h"
#include "Win32UpperCase.h"
#include "resource.h"

#include <string>

namespace {

// A fixed frame with caption, system menu and minimise box: nothing is laid out again when the
// size would change, so the window cannot be resized or maximised.
constexpr DWORD windowStyle =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr DWORD windowExStyle = 0;

// Where the form's client area sits on the screen, in twips from its top-left corner.
constexpr int clientLeftTwips = 60;
constexpr int clientTopTwips = 345;

// The window's rectangle for the form's client area at `dpi`, placed where the form puts it,
// moved just enough that the frame stays on the primary screen's work area.
RECT windowRectAt(UINT dpi) {
    const int d = static_cast<int>(dpi);
    RECT rect{twipsToPixels(clientLeftTwips, d), twipsToPixels(clientTopTwips, d), 0, 0};
    rect.right = rect.left + twipsToPixels(form1Description.clientWidth, d);
    rect.bottom = rect.top + twipsToPixels(form1Description.clientHeight, d);
    adjustWindowRectForDpi(rect, windowStyle, windowExStyle, dpi);
    RECT workArea{};
    if (SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0)) {
        OffsetRect(&rect, std::max(0L, workArea.left - rect.left),
                   std::max(0L, workArea.top - rect.top));
    }
    return rect;
}

// The window's size, frame included, for the form's client area at `dpi`.
SIZE windowSizeAt(UINT dpi) {
    const int d = static_cast<int>(dpi);
    RECT rect{0, 0, twipsToPixels(form1Description.clientWidth, d),
              twipsToPixels(form1Description.clientHeight, d)};
    adjustWindowRectForDpi(rect, windowStyle, windowExStyle, dpi);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

bool isTabStop(HWND control) { return GetWindowLongW(control, GWL_STYLE) & WS_TABSTOP; }

} // namespace

void QuizWindow::registerClasses(HINSTANCE instance) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_KUMBRY));
    windowClass.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_KUMBRY),
                                                        IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                                        GetSystemMetrics(SM_CYSMICON), 0));
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = className;
    RegisterClassExW(&windowClass);
    PictureBox::registerClass(instance);
}

QuizWindow::QuizWindow(HINSTANCE instance) : instance(instance), form(*this, win32UpperCase) {
    // Placed for the primary screen's DPI; WM_CREATE resizes it if the screen it lands on has
    // another.
    dpi = systemDpi();
    const RECT rect = windowRectAt(dpi);
    CreateWindowExW(windowExStyle, className, wide(form1Description.caption), windowStyle,
                    rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, nullptr,
                    nullptr, instance, this);
}

void QuizWindow::show(int showCommand) {
    ShowWindow(window, showCommand);
    UpdateWindow(window);
    SetFocus(lastFocus ? lastFocus : firstTabStop());
}

LRESULT CALLBACK QuizWindow::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<QuizWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_NCCREATE) {
        self = static_cast<QuizWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->window = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    if (!self) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    }
    return self->handleMessage(message, wParam, lParam);
}

LRESULT QuizWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        onCreate();
        return 0;
    case WM_COMMAND:
        // Only the controls' own notifications: not IDOK and IDCANCEL, which the dialog keys
        // send for Enter and Escape.
        if (lParam) {
            onCommand(LOWORD(wParam), HIWORD(wParam));
        }
        return 0;
    case WM_ACTIVATE:
        onActivate(wParam);
        return 0;
    case WM_SETFOCUS:
        SetFocus(lastFocus ? lastFocus : firstTabStop());
        return 0;
    case DM_GETDEFID:
        return onGetDefId();
    case WM_NEXTDLGCTL:
        onNextDialogControl(wParam, lParam);
        return 0;
    case WM_DPICHANGED:
        onDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_DESTROY:
        // Closing the window ends the program at once; nothing of the quiz runs.
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

void QuizWindow::onCreate() {
    const UINT placedDpi = dpi;
    dpi = dpiForWindow(window);
    if (dpi != placedDpi) {
        const SIZE size = windowSizeAt(dpi);
        SetWindowPos(window, nullptr, 0, 0, size.cx, size.cy,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    controls = buildForm(window, form1Description, dpi, instance);
    font = makeFormFont(dpi);
    setFormFont(controls, font.get());
    text1.emplace(control("Text1"),
                  [this](std::int16_t& keyAscii) { return onKeyPress(keyAscii); });
}

void QuizWindow::onCommand(int id, UINT code) {
    const auto index = static_cast<std::size_t>(id - firstControlId);
    if (id < firstControlId || index >= controls.size() || !text1) {
        return;
    }
    const ControlRow& row = *controls[index].row;
    if (row.kind == ControlKind::EntryField && code == EN_CHANGE) {
        // Every change of the field, typed or set by the program, arrives here synchronously.
        // It is never held back, even while a box is open, so that the rules' copy of the entry
        // always matches the field; what could change the field then (keys) is kept from it.
        form.Text1_Change();
        return;
    }
    if (row.kind != ControlKind::Button || code != BN_CLICKED || boxOpen) {
        return;
    }
    for (const ClickRoute& route : clickRoutes) {
        if (std::string_view(route.button) == row.name) {
            // For screen readers, the field says which puzzle it now answers; set before the
            // procedure gives it the focus, when they read it.
            if (route.entryDescription) {
                describeControl(text1->handle(), wide(route.entryDescription));
            }
            (form.*route.procedure)();
            return;
        }
    }
}

bool QuizWindow::onKeyPress(std::int16_t& keyAscii) {
    if (boxOpen) {
        return false;
    }
    form.Text1_KeyPress(keyAscii);
    return true;
}

void QuizWindow::onActivate(WPARAM wParam) {
    if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(window, focus)) {
            lastFocus = focus;
        }
        return;
    }
    // Activated, and not minimised: the keyboard goes back where it was.
    if (!HIWORD(wParam)) {
        SetFocus(lastFocus ? lastFocus : firstTabStop());
    }
}

// Enter on a focused push button clicks it, as in a dialog; elsewhere it does nothing (in the
// answer field the field itself takes it).
LRESULT QuizWindow::onGetDefId() {
    HWND focus = GetFocus();
    for (const FormControl& control : controls) {
        if (control.window == focus && control.row->kind == ControlKind::Button) {
            return MAKELRESULT(GetDlgCtrlID(focus), DC_HASDEFID);
        }
    }
    return 0;
}

// The dialog keys' move to another control: Tab and Shift+Tab go round the tab stops in tab
// order, and an edit field reached that way has its text selected; the arrow keys name the
// control themselves, and only a tab stop takes the focus (labels never do).
void QuizWindow::onNextDialogControl(WPARAM wParam, LPARAM lParam) {
    HWND target = nullptr;
    if (LOWORD(lParam)) {
        target = reinterpret_cast<HWND>(wParam);
        if (!target || !IsChild(window, target) || !isTabStop(target)) {
            return;
        }
    } else {
        HWND focus = GetFocus();
        target = GetNextDlgTabItem(window, IsChild(window, focus) ? focus : nullptr, wParam != 0);
        if (!target) {
            return;
        }
        if (SendMessageW(target, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) {
            SendMessageW(target, EM_SETSEL, 0, -1);
        }
    }
    SetFocus(target);
}

void QuizWindow::onDpiChanged(UINT newDpi, const RECT& suggested) {
    setDpi(newDpi);
    // The suggested place, and the size that gives the form's client area exactly.
    const SIZE size = windowSizeAt(dpi);
    SetWindowPos(window, nullptr, suggested.left, suggested.top, size.cx, size.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void QuizWindow::setDpi(UINT newDpi) {
    if (newDpi == dpi) {
        return;
    }
    dpi = newDpi;
    FontHandle newFont = makeFormFont(dpi);
    setFormFont(controls, newFont.get());
    font = std::move(newFont);
    for (const FormControl& control : controls) {
        if (control.row->kind == ControlKind::PictureBox) {
            PictureBox::setDpi(control.window, dpi);
        }
    }
    layoutForm(controls, dpi);
}

HWND QuizWindow::firstTabStop() const { return GetNextDlgTabItem(window, nullptr, FALSE); }

std::u16string QuizWindow::getEntryText() const {
    HWND edit = text1->handle();
    const int length = GetWindowTextLengthW(edit);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(edit, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(std::max(0, copied)));
    return utf16String(text);
}

void QuizWindow::setEntryText(const std::u16string& text) {
    // The field reports the change (EN_CHANGE) before SetWindowText returns, so Text1_Change
    // has run by then.
    SetWindowTextW(text1->handle(), wideString(text).c_str());
}

void QuizWindow::focusEntry() { SetFocus(text1->handle()); }

void QuizWindow::showMessage(const std::u16string& prompt) {
    boxOpen = true;
    showMessageBox(window, prompt);
    boxOpen = false;
}
