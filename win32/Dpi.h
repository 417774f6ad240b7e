#pragma once

#include <windows.h>

// Dots per inch as the window is drawn. The per-monitor calls come with Windows 8.1 and 10, so
// each is looked up at run time; on older systems the system-wide value stands in.

inline constexpr UINT standardDpi = 96;

// The DPI of the screen the window is on (the system's DPI where that cannot be asked).
UINT dpiForWindow(HWND window);

// The system-wide DPI: that of the primary screen at log-on.
UINT systemDpi();

// Larger text: the system's message font (which the accessibility settings' text size makes
// larger along with the system's other fonts) against its default of 9 points, as a ratio the
// form is laid out larger by; 1 at or below the default (see TextRatio.h).
double systemTextRatio();

// The window rectangle around a client rectangle, with the frame metrics of `dpi`.
void adjustWindowRectForDpi(RECT& rect, DWORD style, DWORD exStyle, UINT dpi);

// A system metric (SM_CXICON, ...) as it is at `dpi`.
int systemMetricForDpi(int index, UINT dpi);

// `pixels` at the standard 96 DPI, as pixels at `dpi`.
inline int scaleToDpi(int pixels, UINT dpi) {
    return MulDiv(pixels, static_cast<int>(dpi), standardDpi);
}
