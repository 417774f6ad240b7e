#pragma once

#include <algorithm>
#include <cmath>
#include <string_view>

// Larger text. A player who has set the desktop's text larger than its default gets the whole
// form larger by that ratio, on top of the screen's scale, then fitted to the work area as any
// large scale is (see fittingScale): every rectangle, the captions' font and the pictures alike,
// so that no caption runs out of its control. At the default size, and below it, nothing
// changes: the form's captions are made to fit its own font, never a smaller one.

// The desktop's font size in points where the player has not changed it, by the platform theme
// that reports the font (its plugin's name, as in QT_QPA_PLATFORMTHEME) and the desktop's name
// (as in XDG_CURRENT_DESKTOP): qt6ct gives the toolkit's default of 12 points where no font is
// chosen; the GTK theme reports GTK's font setting, whose default is 10 points, and 11 on GNOME
// (its own default font). 0 for a theme whose default is not known here: its text is then taken
// as it is, at ratio 1.
inline double usualFontPointSize(std::string_view theme, std::string_view desktop) {
    if (theme == "qt6ct") {
        return 12;
    }
    if (theme == "gtk3") {
        for (std::size_t start = 0; start <= desktop.size();) {
            const std::size_t end = std::min(desktop.find(':', start), desktop.size());
            if (desktop.substr(start, end - start) == "GNOME") {
                return 11;
            }
            start = end + 1;
        }
        return 10;
    }
    return 0;
}

// The largest ratio the desktop's text is followed to. A font of several times the default is
// more likely a mistake than a choice, and the form is fitted to the screen well before.
inline constexpr double largestTextRatio = 4;

// The ratio of the desktop's font (`pointSize`) to its usual size: 1 at or below the usual size,
// for a size that is no size (zero, negative, infinite, not a number: a font given in pixels the
// caller could not convert) and where the usual size is not known; never more than
// largestTextRatio.
inline double textRatio(double pointSize, double usualPointSize) {
    if (!(pointSize > 0) || !(usualPointSize > 0) || !std::isfinite(pointSize)) {
        return 1;
    }
    return std::clamp(pointSize / usualPointSize, 1.0, largestTextRatio);
}
