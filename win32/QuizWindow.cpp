#include "QuizWindow.h"

#include "ClickRoutes.h"
#include "ControlAccessible.h"
#include "Dpi.h"
#include "FocusColours.h"
#include "FocusRing.h"
#include "FormFit.h"
#include "MessageBox.h"
#include "PictureBox.h"
#include "PushButton.h"
#include "Text.h"
#include "Win32Compose.h"
#include "Win32UpperCase.h"
#include "resource.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// A fixed frame with caption, system menu and minimise box: nothing is laid out again when the
// size would change, so the window has no sizing frame and no maximise box, and it turns down
// every request to maximise it (see show and WM_SYSCOMMAND).
constexpr DWORD windowStyle =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr DWORD windowExStyle = 0;

// Where the form's client area sits on the screen, in twips from its top-left corner.
constexpr int clientLeftTwips = 60;
constexpr int clientTopTwips = 345;

// The form's client area in pixels at `dpi`.
SIZE clientSizeAt(UINT dpi) {
    const PixelSize size = formClientSize(static_cast<int>(dpi));
    return {size.width, size.height};
}

// What the frame adds to the client area, as AdjustWindowRectEx reckons it at `dpi`.
SIZE frameSizeAt(UINT dpi) {
    RECT rect{0, 0, 0, 0};
    adjustWindowRectForDpi(rect, windowStyle, windowExStyle, dpi);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

PixelRect pixelRect(const RECT& rect) {
    return {static_cast<int>(rect.left), static_cast<int>(rect.top), static_cast<int>(rect.right),
            static_cast<int>(rect.bottom)};
}

RECT movedOnto(const RECT& rect, const RECT& workArea) {
    const PixelRect moved = movedOnto(pixelRect(rect), pixelRect(workArea));
    return {moved.left, moved.top, moved.right, moved.bottom};
}

RECT workAreaOf(HMONITOR monitor) {
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (!GetMonitorInfoW(monitor, &info)) {
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &info.rcWork, 0);
    }
    return info.rcWork;
}

// The DPI the form is wanted at on a screen of `screenDpi` with the system's text `textRatio`
// times its default size.
UINT wantedDpi(UINT screenDpi, double textRatio) {
    return static_cast<UINT>(std::lround(screenDpi * usableScale(textRatio)));
}

// The DPI the form is laid out at on a screen of `screenDpi` with `workArea`, the window's frame
// adding `frame`, the system's text `textRatio` times its default size.
UINT layoutDpiFor(UINT screenDpi, const RECT& workArea, SIZE frame, double textRatio) {
    const PixelRect area = pixelRect(workArea);
    return static_cast<UINT>(layoutDpi(static_cast<int>(wantedDpi(screenDpi, textRatio)),
                                       {area.width(), area.height()},
                                       {static_cast<int>(frame.cx), static_cast<int>(frame.cy)}));
}

// The window's rectangle, with the frame AdjustWindowRectEx reckons at `screenDpi`, around the
// form's client area laid out at `layoutDpi`, placed where the form puts it, moved just enough
// that the window stays on the primary screen's work area.
RECT windowRectAt(UINT layoutDpi, UINT screenDpi) {
    const int d = static_cast<int>(layoutDpi);
    const SIZE client = clientSizeAt(layoutDpi);
    RECT rect{twipsToPixels(clientLeftTwips, d), twipsToPixels(clientTopTwips, d), 0, 0};
    rect.right = rect.left + client.cx;
    rect.bottom = rect.top + client.cy;
    adjustWindowRectForDpi(rect, windowStyle, windowExStyle, screenDpi);
    RECT workArea{};
    if (SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0)) {
        rect = movedOnto(rect, workArea);
    }
    return rect;
}

// The show commands that would maximise the window, and what shows it normally instead.
int fixedSizeShowCommand(int showCommand) {
    if (showCommand == SW_SHOWDEFAULT) {
        // How the program's starter asked for it to be shown, if it did.
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        GetStartupInfoW(&startup);
        if (startup.dwFlags & STARTF_USESHOWWINDOW) {
            showCommand = startup.wShowWindow;
        }
    }
    return showCommand == SW_MAXIMIZE ? SW_SHOWNORMAL : showCommand;
}

bool isTabStop(HWND control) { return GetWindowLongW(control, GWL_STYLE) & WS_TABSTOP; }

// Ends what it holds when it goes out of scope, on every way out.
template <class Held> class ReleaseOnExit {
public:
    explicit ReleaseOnExit(std::optional<Held>& held) : held(held) {}
    ReleaseOnExit(const ReleaseOnExit&) = delete;
    ReleaseOnExit& operator=(const ReleaseOnExit&) = delete;
    ~ReleaseOnExit() { held.reset(); }

private:
    std::optional<Held>& held;
};

// WM_GETDPISCALEDSIZE, which Windows 10 (1703 and later) sends; the headers name it only for
// programs that need that system.
constexpr UINT getDpiScaledSize = 0x02E4;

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
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = className;
    RegisterClassExW(&windowClass);
    PictureBox::registerClass(instance);
}

QuizWindow::QuizWindow(HINSTANCE instance)
    : instance(instance), form(*this, win32UpperCase, win32Compose) {
    // Placed for the primary screen's DPI and work area; WM_CREATE resizes it if the screen it
    // lands on has another.
    screenDpi = systemDpi();
    textRatio = systemTextRatio();
    RECT workArea{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0);
    dpi = layoutDpiFor(screenDpi, workArea, frameSizeAt(screenDpi), textRatio);
    const RECT rect = windowRectAt(dpi, screenDpi);
    // The handle is kept from WM_NCCREATE on; a creation that fails after it (the window
    // destroyed again before CreateWindowExW returns) must not leave it behind.
    if (!CreateWindowExW(windowExStyle, className, wide(form1Description.caption), windowStyle,
                         rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                         nullptr, nullptr, instance, this)) {
        window = nullptr;
    }
}

void QuizWindow::show(int showCommand) {
    ShowWindow(window, fixedSizeShowCommand(showCommand));
    // The system may take the first show command from the program's start-up information rather
    // than from the call.
    if (IsZoomed(window)) {
        ShowWindow(window, SW_RESTORE);
    }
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
        // The last message the window gets: its handle is no one's from now on.
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        const LRESULT result = self->handleMessage(message, wParam, lParam);
        self->window = nullptr;
        return result;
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
    case WM_SETFOCUS: {
        // The window itself takes no keys: the focus goes on to the control that had it last
        // (the system gives the window the focus on a click on its caption, for one).
        SetFocus(lastFocus ? lastFocus : firstTabStop());
        return 0;
    }
    case DM_GETDEFID:
        return onGetDefId();
    case WM_NEXTDLGCTL:
        onNextDialogControl(wParam, lParam);
        return 0;
    case WM_SYSCOMMAND:
        // The fixed frame is never maximised: not from the system menu, the keyboard or a
        // double click on the caption.
        if ((wParam & 0xFFF0) == SC_MAXIMIZE) {
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    case getDpiScaledSize: {
        // Asked before a change of DPI (per-monitor version 2, where the system scales the
        // frame): the size for the form's client area at the new DPI.
        const UINT newDpi = static_cast<UINT>(wParam);
        const SIZE client = clientSizeAt(wantedDpi(newDpi, textRatio));
        RECT rect{0, 0, client.cx, client.cy};
        adjustWindowRectForDpi(rect, windowStyle, windowExStyle, newDpi);
        *reinterpret_cast<SIZE*>(lParam) = {rect.right - rect.left, rect.bottom - rect.top};
        return TRUE;
    }
    case WM_DPICHANGED:
        onDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_PAINT:
        onPaint();
        return 0;
    case WM_SETTINGCHANGE:
        onSettingChange();
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_THEMECHANGED:
        chooseFocusRing();
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_SYSCOLORCHANGE:
        // Only top-level windows hear of it: the common controls follow the new colours when it
        // is passed on to them, and the picture boxes make their frames again.
        chooseFocusRing();
        for (const FormControl& control : controls) {
            SendMessageW(control.window, WM_SYSCOLORCHANGE, wParam, lParam);
        }
        RedrawWindow(window, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
        return 0;
    case WM_DESTROY:
        // Closing the window ends the program at once; nothing of the quiz runs.
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

template <class Call> void QuizWindow::callProcedure(Call&& call) {
    // Whatever boxes the procedure showed are closed when it ends, however it ends: the window
    // is active again.
    const ReleaseOnExit release{heldOwner};
    call();
}

void QuizWindow::onCreate() {
    screenDpi = dpiForWindow(window);
    dpi = layoutDpiFor(screenDpi, workAreaOf(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST)),
                       currentFrameSize(), textRatio);
    controls = buildForm(window, form1Description, dpi, instance);
    font = makeFormFont(dpi);
    setFormFont(controls, font.get());
    chooseFocusRing();
    for (const FormControl& control : controls) {
        if (control.row->kind == ControlKind::Button) {
            makeFocusedButtonDefault(control.window);
        }
    }
    text1.emplace(control("Text1"), [this](std::int16_t& keyAscii) {
        callProcedure([&] { form.Text1_KeyPress(keyAscii); });
    });
    loadIcons();
    // Placed for the primary screen's DPI, with the frame as the system reckons it; the window
    // may have landed on a screen of another DPI, or have another frame.
    fitClientArea();
    keepOnWorkArea();
}

void QuizWindow::onCommand(int id, UINT code) {
    const auto index = static_cast<std::size_t>(id - firstControlId);
    if (id < firstControlId || index >= controls.size()) {
        return;
    }
    if (code == EN_SETFOCUS || code == BN_SETFOCUS) {
        // A control took the keyboard (the field, a button, a picture box tell it so).
        lastFocus = controls[index].window;
        moveFocusRing(lastFocus);
        return;
    }
    if (!text1) {
        return;
    }
    const ControlRow& row = *controls[index].row;
    if (row.kind == ControlKind::EntryField && code == EN_KILLFOCUS && chosenPuzzle) {
        // The chosen picture's words were said as the field took the focus from the button;
        // from its next return on the field is described by the number alone. Changed while
        // the field lacks the focus, where screen readers leave a changed description unsaid.
        describeControl(text1->handle(), wideString(chosenPuzzleDescription(chosenPuzzle, false)));
        return;
    }
    if (row.kind == ControlKind::EntryField && code == EN_CHANGE) {
        // Every change of the field, typed or set by the program, arrives here synchronously.
        // It is never held back, so that the rules' copy of the entry always matches the field;
        // while a box is open nothing can change the field (see showMessage).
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
            if (route.puzzle) {
                chosenPuzzle = route.puzzle;
                describeControl(text1->handle(),
                                wideString(chosenPuzzleDescription(route.puzzle, true)));
            }
            callProcedure([&] { (form.*route.procedure)(); });
            return;
        }
    }
}

void QuizWindow::onActivate(WPARAM wParam) {
    // Activated, and not minimised: the keyboard goes back where it was, as in a dialog.
    if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) {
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
    // Laid out for the screen the system puts the window on, with the frame at its DPI.
    screenDpi = newDpi;
    useDpi(layoutDpiFor(newDpi, workAreaOf(MonitorFromRect(&suggested, MONITOR_DEFAULTTONEAREST)),
                        frameSizeAt(newDpi), textRatio));
    loadIcons();
    // The suggested place, and the size that gives the form's client area exactly.
    const POINT topLeft{suggested.left, suggested.top};
    fitClientArea(&topLeft);
    keepOnWorkArea();
}

void QuizWindow::onSettingChange() {
    // The system's text size may have changed (it comes as a change of the non-client metrics,
    // but any setting may be told without saying which): the form is laid out again only where
    // it did.
    const double ratio = systemTextRatio();
    if (ratio == textRatio) {
        return;
    }
    textRatio = ratio;
    useDpi(layoutDpiFor(screenDpi, workAreaOf(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST)),
                        currentFrameSize(), textRatio));
    fitClientArea();
    keepOnWorkArea();
}

void QuizWindow::useDpi(UINT newDpi) {
    if (newDpi == dpi) {
        return;
    }
    dpi = newDpi;
    FontHandle newFont = makeFormFont(dpi);
    setFormFont(controls, newFont.get());
    font = std::move(newFont);
    for (const FormControl& control : controls) {
        if (PictureBox* box = PictureBox::of(control.window)) {
            box->setDpi(dpi);
        }
    }
    layoutForm(controls, dpi);
    chooseFocusRing();
    InvalidateRect(window, nullptr, TRUE);
}

void QuizWindow::chooseFocusRing() {
    // The ring lies on the window's colour, which is also all those pixels show without it.
    const Colour face = colourOf(GetSysColor(COLOR_BTNFACE));
    const Colour ring = ringColour(ringCandidates(), Surroundings({face}), focusContrast);
    focusRingBrush.reset(CreateSolidBrush(colorRef(ring)));
    focusRingWidth = std::max(2, scaleToDpi(2, dpi));
    if (ringed) {
        const RECT area = focusRingRect(ringed);
        InvalidateRect(window, &area, TRUE);
    }
}

RECT QuizWindow::focusRingRect(HWND control) const {
    RECT rect;
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
    InflateRect(&rect, focusRingWidth, focusRingWidth);
    return rect;
}

void QuizWindow::moveFocusRing(HWND control) {
    const auto ringedKind = [this](HWND candidate) {
        for (const FormControl& c : controls) {
            if (c.window == candidate) {
                return c.row->kind == ControlKind::Button || c.row->kind == ControlKind::EntryField;
            }
        }
        return false;
    };
    if (!ringedKind(control)) {
        control = nullptr;
    }
    if (control == ringed) {
        return;
    }
    for (HWND changed : {ringed, control}) {
        if (changed) {
            const RECT area = focusRingRect(changed);
            InvalidateRect(window, &area, TRUE);
        }
    }
    ringed = control;
}

void QuizWindow::onPaint() {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    if (ringed && focusRingBrush) {
        // Four bands round the control; the control itself is clipped away (WS_CLIPCHILDREN).
        const RECT outer = focusRingRect(ringed);
        const int w = focusRingWidth;
        const RECT bands[] = {
            {outer.left, outer.top, outer.right, outer.top + w},
            {outer.left, outer.bottom - w, outer.right, outer.bottom},
            {outer.left, outer.top + w, outer.left + w, outer.bottom - w},
            {outer.right - w, outer.top + w, outer.right, outer.bottom - w},
        };
        for (const RECT& band : bands) {
            FillRect(dc, &band, focusRingBrush.get());
        }
    }
    EndPaint(window, &paint);
}

void QuizWindow::fitClientArea(const POINT* topLeft) {
    if (IsIconic(window)) {
        return; // no client area to measure
    }
    const SIZE wanted = clientSizeAt(dpi);
    // A second try where the frame changed with the size (a caption that wraps its buttons).
    for (int attempt = 0; attempt < 2; ++attempt) {
        RECT outer{}, client{};
        GetWindowRect(window, &outer);
        GetClientRect(window, &client);
        if (client.right == wanted.cx && client.bottom == wanted.cy && !topLeft) {
            return;
        }
        const int width = outer.right - outer.left - client.right + wanted.cx;
        const int height = outer.bottom - outer.top - client.bottom + wanted.cy;
        SetWindowPos(window, nullptr, topLeft ? topLeft->x : 0, topLeft ? topLeft->y : 0, width,
                     height, SWP_NOZORDER | SWP_NOACTIVATE | (topLeft ? 0 : SWP_NOMOVE));
        topLeft = nullptr;
    }
}

SIZE QuizWindow::currentFrameSize() const {
    RECT outer{}, client{};
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    // The larger of the frame the window has and the one the system reckons at its DPI.
    const SIZE reckoned = frameSizeAt(screenDpi);
    return {std::max(reckoned.cx, outer.right - outer.left - client.right),
            std::max(reckoned.cy, outer.bottom - outer.top - client.bottom)};
}

void QuizWindow::keepOnWorkArea() {
    if (IsIconic(window)) {
        return;
    }
    RECT rect{};
    GetWindowRect(window, &rect);
    const RECT moved =
        movedOnto(rect, workAreaOf(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST)));
    if (moved.left != rect.left || moved.top != rect.top) {
        SetWindowPos(window, nullptr, moved.left, moved.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void QuizWindow::loadIcons() {
    auto load = [&](int width, int height) {
        return IconHandle(static_cast<HICON>(LoadImageW(
            instance, MAKEINTRESOURCEW(IDI_KUMBRY), IMAGE_ICON,
            systemMetricForDpi(width, screenDpi), systemMetricForDpi(height, screenDpi), 0)));
    };
    IconHandle big = load(SM_CXICON, SM_CYICON);
    IconHandle small = load(SM_CXSMICON, SM_CYSMICON);
    SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big.get()));
    SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small.get()));
    // The window no longer uses the icons it had.
    bigIcon = std::move(big);
    smallIcon = std::move(small);
}

HWND QuizWindow::firstTabStop() const { return GetNextDlgTabItem(window, nullptr, FALSE); }

std::u16string QuizWindow::getEntryText() const { return utf16String(windowText(text1->handle())); }

void QuizWindow::setEntryText(const std::u16string& text) {
    // The field reports the change (EN_CHANGE) before SetWindowText returns, so Text1_Change
    // has run by then.
    SetWindowTextW(text1->handle(), wideString(text).c_str());
}

void QuizWindow::focusEntry() {
    if (heldOwner) {
        // After a box: the field gets the keyboard when the window is active again.
        lastFocus = text1->handle();
        return;
    }
    SetFocus(text1->handle());
}

// The box runs its own modal loop and returns once it is answered: the procedure that awaits the
// answer goes on at once, so each procedure runs to its end within the call that started it.
MessageAnswer QuizWindow::showMessage(const std::u16string& prompt) {
    if (!heldOwner) {
        heldOwner.emplace(window);
    }
    boxOpen = true;
    text1->hold(true);
    showMessageBox(window, prompt);
    text1->hold(false);
    boxOpen = false;
    return {};
}
