#pragma once

#include "ControlAccessible.h"
#include "Gdi.h"

#include <windows.h>

#include <wrl/client.h>

#include <string>

// A framed box that shows one puzzle picture unscaled from its inner top-left corner, clipped to
// the inner area. It takes the focus (by Tab and by click) and shows it on its frame, so the
// picture stays whole, in two rings that stand out from the window and from the picture in any
// colour scheme, and tells its parent (WM_COMMAND with BN_SETFOCUS, as a button does); it
// does nothing else with it. Screen readers hear of it as a picture named by its window text
// ("Ребус N") and described by the picture in words.
//
// The frame is the box's non-client area, so the client area is exactly the inner area. At
// 96 DPI the picture is drawn pixel for pixel; on denser screens the box shows the picture drawn
// at twice the size, as it is at 192 DPI and resampled once to the size the screen needs in
// between, so the system never stretches it.
class PictureBox {
public:
    static constexpr const wchar_t* className = L"KumbryPictureBox";
    static void registerClass(HINSTANCE instance);

    // Creates a box showing puzzle picture `picture` (1 to 8) for a window drawn at `dpi`. The
    // object belongs to the window and goes with it.
    static HWND create(HWND parent, int id, int picture, const wchar_t* name,
                       const wchar_t* description, UINT dpi, HINSTANCE instance);
    // The box object of a window of this class, or null.
    static PictureBox* of(HWND box);

    // The window now draws at `newDpi`: a frame and a picture to match. The caller moves the box.
    void setDpi(UINT newDpi);

private:
    PictureBox(HWND window, int picture, const wchar_t* description, UINT initialDpi);

    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // The picture, and the window's colour where the box is larger, into `dc` at the client
    // area's origin; and the frame into `dc` at the window's origin. Painting and printing
    // (WM_PRINT, WM_PRINTCLIENT) draw the same.
    void drawClient(HDC dc);
    void drawFrame(HDC dc);
    void onPrint(HDC dc, LPARAM what);
    LRESULT onNcCalcSize(WPARAM wParam, LPARAM lParam);
    LRESULT onGetObject(WPARAM wParam, LPARAM lParam);
    void redrawFrame();
    int frameWidth() const;
    // The focus frame's two rings, side by side, each in a colour that stands out from its
    // neighbour: the outer one from the window's colour, the inner one from everything the
    // client area shows along that side; and one of them from the sunken edge they replace.
    // Made again whenever the picture, the size or the system's colours change.
    void chooseFocusColours();

    HWND window;
    HINSTANCE instance;
    int picture;
    // The picture in words, for screen readers.
    std::wstring description;
    UINT dpi;
    // The picture at the size this DPI shows it, made from the double-size one above 96 DPI.
    BitmapHandle bitmap;
    // The focus frame's brushes: the outer ring's and the inner ring's, each for the top, the
    // bottom, the left and the right side.
    static constexpr int sideCount = 4;
    BrushHandle rings[2][sideCount];
    // What screen readers are told of the box, made when the first one asks.
    Microsoft::WRL::ComPtr<ControlAccessible> accessible;
    bool destroyed = false;
};
