#pragma once

#include "FormDescription.h"

#include <algorithm>

// The form is laid out at the screen's scale (1 at 96 DPI) wherever it fits. On a small screen
// at a large scale it would run off the screen, and controls no mouse can reach are worse than
// smaller ones: there the whole form, every rectangle alike, is laid out at the largest scale at
// which the window, frame included, fits into the screen's work area.
//
// `wanted` is the screen's scale; `availableWidth` and `availableHeight` the work area and
// `frameWidth` and `frameHeight` what the window's frame adds to the client area, all in the
// same pixels. Never more than `wanted`; never less than a quarter, however small the screen.
inline double fittingScale(double wanted, int availableWidth, int availableHeight, int frameWidth,
                           int frameHeight, const FormDescription& form = form1Description) {
    const double width = double(form.clientWidth) / twipsPerPixel;
    const double height = double(form.clientHeight) / twipsPerPixel;
    const double fits =
        std::min((availableWidth - frameWidth) / width, (availableHeight - frameHeight) / height);
    return std::max(0.25, std::min(wanted, fits));
}
