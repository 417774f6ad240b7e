#include "PictureBox.h"

#include "Dpi.h"
#include "FocusColours.h"
#include "FocusRing.h"
#include "PictureBitmap.h"
#include "resource.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace {

// The puzzle picture's own size in pixels at 96 DPI.
constexpr int pictureWidth = 200;
constexpr int pictureHeight = 100;

// Picture `number` as embedded in the program, decoded; ratio 2 is the one drawn at twice the
// size.
Picture loadPicture(HINSTANCE instance, int number, int ratio) {
    const int id = (ratio > 1 ? IDR_PICTURE_2X : IDR_PICTURE_1X) + number;
    HRSRC resource = FindResourceW(instance, MAKEINTRESOURCEW(id), RT_RCDATA);
    if (!resource) {
        return {};
    }
    HGLOBAL loaded = LoadResource(instance, resource);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes) {
        return {};
    }
    return decodeJpeg({static_cast<const std::uint8_t*>(bytes),
                       static_cast<std::size_t>(SizeofResource(instance, resource))});
}

// What CreateWindowEx hands on to the new box.
struct CreateParameters {
    int picture;
    const wchar_t* description;
    UINT dpi;
};

// Above the standard density, the double-size picture is the sharper source.
int pictureRatio(UINT dpi) { return dpi > standardDpi ? 2 : 1; }

} // namespace

void PictureBox::registerClass(HINSTANCE instance) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = className;
    RegisterClassExW(&windowClass);
}

HWND PictureBox::create(HWND parent, int id, int picture, const wchar_t* name,
                        const wchar_t* description, UINT dpi, HINSTANCE instance) {
    CreateParameters parameters{picture, description, dpi};
    return CreateWindowExW(0, className, name, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS,
                           0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           instance, &parameters);
}

PictureBox* PictureBox::of(HWND box) {
    wchar_t name[64] = {};
    if (!GetClassNameW(box, name, 64) || std::wstring_view(name) != className) {
        return nullptr;
    }
    return reinterpret_cast<PictureBox*>(GetWindowLongPtrW(box, GWLP_USERDATA));
}

PictureBox::PictureBox(HWND window, int picture, const wchar_t* description, UINT initialDpi)
    : window(window),
      instance(reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window, GWLP_HINSTANCE))),
      picture(picture), description(description ? description : L""), dpi(0) {
    setDpi(initialDpi);
}

LRESULT CALLBACK PictureBox::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<PictureBox*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        const auto* parameters = static_cast<const CreateParameters*>(create->lpCreateParams);
        self =
            new PictureBox(window, parameters->picture, parameters->description, parameters->dpi);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    if (!self) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    const LRESULT result = self->handleMessage(message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        delete self;
    }
    return result;
}

LRESULT PictureBox::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PaintDc dc(window);
        drawClient(dc.get());
        return 0;
    }
    case WM_PRINTCLIENT:
        drawClient(reinterpret_cast<HDC>(wParam));
        return 0;
    case WM_PRINT:
        onPrint(reinterpret_cast<HDC>(wParam), lParam);
        return 0;
    case WM_ERASEBKGND:
        // WM_PAINT covers every pixel of the client area.
        return 1;
    case WM_NCCALCSIZE:
        return onNcCalcSize(wParam, lParam);
    case WM_NCPAINT: {
        WindowDc dc(window);
        drawFrame(dc.get());
        return 0;
    }
    case WM_NCHITTEST:
        // The frame is part of the box for the mouse too: a click on it focuses the box.
        return HTCLIENT;
    case WM_LBUTTONDOWN:
        SetFocus(window);
        return 0;
    case WM_SETFOCUS:
        // The form is told, as a push button tells it (BN_SETFOCUS).
        SendMessageW(GetParent(window), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window), BN_SETFOCUS),
                     reinterpret_cast<LPARAM>(window));
        [[fallthrough]];
    case WM_KILLFOCUS:
        // The system itself tells screen readers that the box's client area took the focus
        // (EVENT_OBJECT_FOCUS), as it does for every window; raising it here would say it twice.
        redrawFrame();
        return 0;
    case WM_SIZE:
        // What lies at the client area's edge may have changed.
        chooseFocusColours();
        return 0;
    case WM_SYSCOLORCHANGE:
        // The frame's colours, and what the focus frame is chosen against, are the scheme's.
        chooseFocusColours();
        RedrawWindow(window, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
        return 0;
    case WM_GETOBJECT:
        return onGetObject(wParam, lParam);
    case WM_DESTROY:
        // No screen reader reaches the box from now on.
        destroyed = true;
        if (accessible) {
            accessible->disconnect();
            accessible.Reset();
        }
        return 0;
    case WM_GETDLGCODE:
        // The arrow keys do nothing here, rather than moving the focus on. Characters typed
        // here do nothing either: taken as the box's own, they spare the dialog keys a search
        // through every control for a mnemonic at each one (the form has none).
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

LRESULT PictureBox::onGetObject(WPARAM wParam, LPARAM lParam) {
    // Only the client area is the box's own; the system answers for the rest (the frame's
    // window object, and its own queries). The object's number comes in the low 32 bits.
    if (static_cast<LONG>(static_cast<DWORD>(lParam)) != OBJID_CLIENT || destroyed) {
        return DefWindowProcW(window, WM_GETOBJECT, wParam, lParam);
    }
    if (!accessible) {
        accessible.Attach(
            ControlAccessible::create(window, ControlAccessible::Kind::Picture, &description));
    }
    if (!accessible) {
        // Without the accessibility libraries the system's plain object is the answer.
        return DefWindowProcW(window, WM_GETOBJECT, wParam, lParam);
    }
    return accessible->answer(wParam);
}

int PictureBox::frameWidth() const { return 2 * std::max(1, scaleToDpi(1, dpi)); }

LRESULT PictureBox::onNcCalcSize(WPARAM, LPARAM lParam) {
    // Either form of the message has the window's new rectangle first; the client area is what
    // lies inside the frame.
    RECT& rect = *reinterpret_cast<RECT*>(lParam);
    const int frame = frameWidth();
    rect.left += frame;
    rect.top += frame;
    rect.right = std::max(rect.left, rect.right - frame);
    rect.bottom = std::max(rect.top, rect.bottom - frame);
    return 0;
}

void PictureBox::onPrint(HDC dc, LPARAM what) {
    if ((what & PRF_CHECKVISIBLE) && !IsWindowVisible(window)) {
        return;
    }
    if (what & PRF_NONCLIENT) {
        drawFrame(dc);
    }
    if (what & PRF_CLIENT) {
        // The client area lies inside the frame, if that is drawn as well.
        const int offset = (what & PRF_NONCLIENT) ? frameWidth() : 0;
        POINT origin{};
        OffsetViewportOrgEx(dc, offset, offset, &origin);
        drawClient(dc);
        SetViewportOrgEx(dc, origin.x, origin.y, nullptr);
    }
}

void PictureBox::drawFrame(HDC dc) {
    RECT outer;
    GetWindowRect(window, &outer);
    OffsetRect(&outer, -outer.left, -outer.top);
    const int line = frameWidth() / 2;
    if (GetFocus() == window) {
        // The focus replaces the sunken edge with two rings: the outer one chosen against the
        // window around the box, the inner one against the picture's edge, side by side (see
        // chooseFocusColours). Drawn ring by ring, so that nothing is drawn over the client
        // area in any device context, clipped or not.
        for (int i = 0; i < 2 * line; ++i) {
            RECT r = outer;
            InflateRect(&r, -i, -i);
            const RECT sides[sideCount] = {
                {r.left, r.top, r.right, r.top + 1},
                {r.left, r.bottom - 1, r.right, r.bottom},
                {r.left, r.top + 1, r.left + 1, r.bottom - 1},
                {r.right - 1, r.top + 1, r.right, r.bottom - 1},
            };
            for (int side = 0; side < sideCount; ++side) {
                FillRect(dc, &sides[side], rings[i < line ? 0 : 1][side].get());
            }
        }
        return;
    }
    // A sunken edge of two lines: shadow above and left of light, each `line` pixels wide.
    auto edge = [&](RECT r, int topLeftColour, int bottomRightColour) {
        HBRUSH topLeft = GetSysColorBrush(topLeftColour);
        HBRUSH bottomRight = GetSysColorBrush(bottomRightColour);
        const RECT top{r.left, r.top, r.right - line, r.top + line};
        const RECT left{r.left, r.top, r.left + line, r.bottom - line};
        const RECT bottom{r.left, r.bottom - line, r.right, r.bottom};
        const RECT right{r.right - line, r.top, r.right, r.bottom};
        FillRect(dc, &top, topLeft);
        FillRect(dc, &left, topLeft);
        FillRect(dc, &bottom, bottomRight);
        FillRect(dc, &right, bottomRight);
    };
    edge(outer, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
    RECT inner = outer;
    InflateRect(&inner, -line, -line);
    edge(inner, COLOR_3DDKSHADOW, COLOR_3DLIGHT);
}

void PictureBox::chooseFocusColours() {
    // What the client area shows along its edge: the picture where it reaches, the window's
    // colour beyond it.
    RECT client;
    GetClientRect(window, &client);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    if (bitmap) {
        BITMAP info{};
        GetObjectW(bitmap.get(), sizeof(info), &info);
        width = info.bmWidth;
        height = info.bmHeight;
        BITMAPINFO format{};
        format.bmiHeader.biSize = sizeof(format.bmiHeader);
        format.bmiHeader.biWidth = width;
        format.bmiHeader.biHeight = -height; // top row first
        format.bmiHeader.biPlanes = 1;
        format.bmiHeader.biBitCount = 32;
        format.bmiHeader.biCompression = BI_RGB;
        pixels.resize(static_cast<std::size_t>(width) * height);
        HDC screen = GetDC(nullptr);
        if (!GetDIBits(screen, bitmap.get(), 0, static_cast<UINT>(height), pixels.data(), &format,
                       DIB_RGB_COLORS)) {
            width = height = 0;
        }
        ReleaseDC(nullptr, screen);
    }
    auto shown = [&](int x, int y) {
        if (x < width && y < height) {
            const std::uint32_t p = pixels[static_cast<std::size_t>(y) * width + x]; // 0xRRGGBB
            return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
        }
        return face;
    };
    // Along each side (top, bottom, left, right, as in `rings`).
    std::vector<Colour> edges[sideCount];
    for (int x = 0; x < client.right; ++x) {
        edges[0].push_back(colourOf(shown(x, 0)));
        edges[1].push_back(colourOf(shown(x, client.bottom - 1)));
    }
    for (int y = 0; y < client.bottom; ++y) {
        edges[2].push_back(colourOf(shown(0, y)));
        edges[3].push_back(colourOf(shown(client.right - 1, y)));
    }
    // The sunken edge's colours: shadows above and left, lights below and right.
    const Colour shadow = colourOf(GetSysColor(COLOR_BTNSHADOW));
    const Colour darkShadow = colourOf(GetSysColor(COLOR_3DDKSHADOW));
    const Colour highlight = colourOf(GetSysColor(COLOR_BTNHIGHLIGHT));
    const Colour light = colourOf(GetSysColor(COLOR_3DLIGHT));
    std::array<FrameSide, sideCount> sides;
    for (int side = 0; side < sideCount; ++side) {
        if (edges[side].empty()) {
            edges[side].push_back(colourOf(face));
        }
        const bool above = side == 0 || side == 2;
        sides[side] = {colourOf(face), Surroundings(edges[side]), above ? shadow : highlight,
                       above ? darkShadow : light};
    }
    // The focus changes the frame at least two pixels deep: with rings of one pixel, both.
    const int changing = frameWidth() / 2 >= 2 ? 1 : 2;
    const auto chosen = frameRings(ringCandidates(), sides, focusContrast, changing);
    for (int side = 0; side < sideCount; ++side) {
        rings[0][side].reset(CreateSolidBrush(colorRef(chosen[side].first)));
        rings[1][side].reset(CreateSolidBrush(colorRef(chosen[side].second)));
    }
}

void PictureBox::redrawFrame() {
    RedrawWindow(window, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
}

void PictureBox::drawClient(HDC dc) {
    RECT client;
    GetClientRect(window, &client);
    int width = 0, height = 0;
    if (bitmap) {
        BITMAP info{};
        GetObjectW(bitmap.get(), sizeof(info), &info);
        width = info.bmWidth;
        height = info.bmHeight;
        MemoryDc memory(dc, bitmap.get());
        // Whatever of the picture lies beyond the client area is cut off.
        BitBlt(dc, 0, 0, std::min<LONG>(width, client.right), std::min<LONG>(height, client.bottom),
               memory.get(), 0, 0, SRCCOPY);
    }
    // Where the box is larger than the picture, the window's colour.
    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    const RECT right{width, 0, client.right, client.bottom};
    const RECT below{0, height, std::min<LONG>(width, client.right), client.bottom};
    if (right.left < right.right) {
        FillRect(dc, &right, face);
    }
    if (below.top < below.bottom) {
        FillRect(dc, &below, face);
    }
}

void PictureBox::setDpi(UINT newDpi) {
    if (newDpi == dpi) {
        return;
    }
    const bool firstTime = dpi == 0;
    dpi = newDpi;
    // The decoded picture is needed only to make the bitmap; a change of DPI decodes it again
    // rather than keeping it for the whole run.
    bitmap = makePictureBitmap(loadPicture(instance, picture, pictureRatio(dpi)),
                               MulDiv(pictureWidth, static_cast<int>(dpi), standardDpi),
                               MulDiv(pictureHeight, static_cast<int>(dpi), standardDpi));
    chooseFocusColours();
    if (!firstTime) {
        // The frame's width changes with the DPI.
        SetWindowPos(window, nullptr, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        InvalidateRect(window, nullptr, FALSE);
    }
}
