#pragma once

#include <windows.h>

// The form's font at `dpi`: the classic dialog font, MS Sans Serif at 8 points with its Cyrillic
// letters. On Windows that face is a bitmap font whose few sizes are made for the system's DPI,
// set when the user signed in. Where the form is laid out at another DPI (a screen of another
// scale, or a form shrunk to fit a small screen), the nearest of those sizes can be larger than
// 8 points there, and captions would run out of their controls; so where the size the system
// gives is larger than asked for, the same design's scalable face, Microsoft Sans Serif, is
// asked for instead, at exactly 8 points.
inline HFONT createFormFont(int dpi) {
    const int pixels = MulDiv(8, dpi, 72);
    auto create = [pixels](const wchar_t* face) {
        return CreateFontW(-pixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, RUSSIAN_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                           DEFAULT_PITCH | FF_SWISS, face);
    };
    HFONT font = create(L"MS Sans Serif");
    HDC screen = GetDC(nullptr);
    HGDIOBJ old = SelectObject(screen, font);
    TEXTMETRICW metrics{};
    const bool measured = GetTextMetricsW(screen, &metrics) != FALSE;
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    if (measured && metrics.tmHeight - metrics.tmInternalLeading > pixels) {
        DeleteObject(font);
        font = create(L"Microsoft Sans Serif");
    }
    return font;
}
