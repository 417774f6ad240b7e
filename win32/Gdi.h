#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

// Small owners of GDI handles (and icons), so that no path leaks a font, a bitmap, an icon or a
// device context.

struct GdiObjectDeleter {
    void operator()(HGDIOBJ object) const { DeleteObject(object); }
};

using FontHandle = std::unique_ptr<std::remove_pointer_t<HFONT>, GdiObjectDeleter>;
using BitmapHandle = std::unique_ptr<std::remove_pointer_t<HBITMAP>, GdiObjectDeleter>;
using BrushHandle = std::unique_ptr<std::remove_pointer_t<HBRUSH>, GdiObjectDeleter>;

struct IconDeleter {
    void operator()(HICON icon) const { DestroyIcon(icon); }
};
using IconHandle = std::unique_ptr<std::remove_pointer_t<HICON>, IconDeleter>;

// BeginPaint ... EndPaint.
class PaintDc {
public:
    explicit PaintDc(HWND window) : window(window) { dc = BeginPaint(window, &paint); }
    ~PaintDc() { EndPaint(window, &paint); }
    PaintDc(const PaintDc&) = delete;
    PaintDc& operator=(const PaintDc&) = delete;

    HDC get() const { return dc; }
    const RECT& area() const { return paint.rcPaint; }

private:
    HWND window;
    PAINTSTRUCT paint{};
    HDC dc;
};

// GetWindowDC ... ReleaseDC: the whole window, frame included.
class WindowDc {
public:
    explicit WindowDc(HWND window) : window(window), dc(GetWindowDC(window)) {}
    ~WindowDc() { ReleaseDC(window, dc); }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;

    HDC get() const { return dc; }

private:
    HWND window;
    HDC dc;
};

// A memory device context compatible with `other`, with one object selected into it for as
// long as it lives.
class MemoryDc {
public:
    MemoryDc(HDC other, HGDIOBJ object) : dc(CreateCompatibleDC(other)) {
        previous = SelectObject(dc, object);
    }
    ~MemoryDc() {
        SelectObject(dc, previous);
        DeleteDC(dc);
    }
    MemoryDc(const MemoryDc&) = delete;
    MemoryDc& operator=(const MemoryDc&) = delete;

    HDC get() const { return dc; }

private:
    HDC dc;
    HGDIOBJ previous;
};
