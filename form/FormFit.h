#pragma once

#include "FormDescription.h"

#include <algorithm>
#include <cmath>

// Where the form's window goes and the scale it is laid out at, for both windows.
//
// The form is laid out at the screen's scale (1 at 96 DPI) wherever it fits. On a small screen
// at a large scale it would run off the screen, and controls no mouse can reach are worse than
// smaller ones: there the whole form, every rectangle alike, is laid out at the largest scale at
// which the window, frame included, fits into the screen's work area. A scale that is no number
// of pixels at all (zero, negative, not finite; a screen that reports nothing sensible) counts
// as 1.

// A rectangle in pixels; `right` and `bottom` lie just beyond it.
struct PixelRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

struct PixelSize {
    int width = 0, height = 0;
    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// `scale` where it is a scale a form can be laid out at, otherwise 1.
inline double usableScale(double scale) { return std::isfinite(scale) && scale > 0 ? scale : 1; }

// `wanted` is the screen's scale; `availableWidth` and `availableHeight` the work area and
// `frameWidth` and `frameHeight` what the window's frame adds to the client area, all in the
// same pixels. Never more than `wanted`; never less than a quarter, however small the screen.
inline double fittingScale(double wanted, int availableWidth, int availableHeight, int frameWidth,
                           int frameHeight, const FormDescription& form = form1Description) {
    const double width = double(form.clientWidth) / twipsPerPixel;
    const double height = double(form.clientHeight) / twipsPerPixel;
    const double fits =
        std::min((availableWidth - frameWidth) / width, (availableHeight - frameHeight) / height);
    return std::max(0.25, std::min(usableScale(wanted), fits));
}

// The scale in logical pixels a form is laid out at on a screen of `ratio` device pixels to a
// logical one, whose work area is `area` and where the window's frame adds `frame`, all in
// logical pixels, with the text `textRatio` times its usual size: the screen's scale times the
// text's where that fits. The fit is reckoned in device pixels, where the form's pixels are.
inline double logicalFittingScale(double ratio, PixelSize area, PixelSize frame,
                                  double textRatio = 1,
                                  const FormDescription& form = form1Description) {
    ratio = usableScale(ratio);
    const auto device = [ratio](int logical) { return int(std::lround(logical * ratio)); };
    return fittingScale(ratio * usableScale(textRatio), device(area.width), device(area.height),
                        device(frame.width), device(frame.height), form) /
           ratio;
}

// The form's client area in pixels at `dpi`.
inline PixelSize formClientSize(int dpi, const FormDescription& form = form1Description) {
    return {twipsToPixels(form.clientWidth, dpi), twipsToPixels(form.clientHeight, dpi)};
}

// The DPI the form is laid out at on a screen of `screenDpi` whose work area is `workArea`, the
// window's frame adding `frame`: the screen's own where the window fits, otherwise the largest
// at which it does (never below a quarter of 96). A screen DPI of 0 counts as 96.
inline int layoutDpi(int screenDpi, PixelSize workArea, PixelSize frame,
                     const FormDescription& form = form1Description) {
    constexpr int standard = twipsPerInch / twipsPerPixel;
    if (screenDpi <= 0) {
        screenDpi = standard;
    }
    const double scale = fittingScale(double(screenDpi) / standard, workArea.width, workArea.height,
                                      frame.width, frame.height, form);
    int layout = std::min(screenDpi, int(std::floor(scale * standard + 1e-9)));
    // The twips are rounded to pixels edge by edge: a pixel more than the scale reckons is
    // possible.
    const int least = standard / 4;
    for (PixelSize client = formClientSize(layout, form);
         layout > least && (client.width + frame.width > workArea.width ||
                            client.height + frame.height > workArea.height);
         client = formClientSize(--layout, form)) {
    }
    return layout;
}

// `window` moved just enough to lie on `workArea`, where it fits; its top-left corner stays on
// it where it does not.
inline PixelRect movedOnto(PixelRect window, const PixelRect& workArea) {
    const int dx =
        std::max(workArea.left - window.left, std::min(0, workArea.right - window.right));
    const int dy =
        std::max(workArea.top - window.top, std::min(0, workArea.bottom - window.bottom));
    return {window.left + dx, window.top + dy, window.right + dx, window.bottom + dy};
}
