#pragma once

#include "Contrast.h"

#include <windows.h>

#include <vector>

// The system's colours as the focus-ring chooser (FocusRing.h) takes them, and back.

inline Colour colourOf(COLORREF colour) {
    return {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
}

inline COLORREF colorRef(Colour colour) { return RGB(colour.red, colour.green, colour.blue); }

// The contrast a focus indicator needs against what lies next to it, and against what the same
// pixels show without the focus.
inline constexpr double focusContrast = 3.0;

// The colours focus rings are chosen from, in order: the scheme's own first, then black, white,
// a grey that stands out from both, and a dark grey that stands out from black and from a light
// grey (a ring a pixel wide that must change from the light grey edge of High Contrast Black,
// next to a picture's black edge).
inline std::vector<Colour> ringCandidates() {
    return {colourOf(GetSysColor(COLOR_HIGHLIGHT)),
            colourOf(GetSysColor(COLOR_BTNTEXT)),
            colourOf(GetSysColor(COLOR_BTNSHADOW)),
            {0, 0, 0},
            {255, 255, 255},
            {118, 118, 118},
            {92, 92, 92}};
}
