#pragma once

#include <span>

// The quiz window as its form file would describe it: a caption, a client area and one row per
// control, in tab order, with positions and sizes in twips (1/1440 inch). Each window layer's
// builder turns the rows into its own controls; nothing about the window's look lives in
// constructors, and nothing here belongs to a toolkit.

// At the standard 96 dots per inch, 15 twips are one pixel.
inline constexpr int twipsPerPixel = 15;
inline constexpr int twipsPerInch = 1440;

enum class ControlKind { PictureBox, EntryField, Label, Button };

struct ControlRow {
    ControlKind kind;
    const char* name;
    const char16_t* caption; // labels and buttons; nullptr for the others
    int left, top, width, height;
    // Picture boxes: the number of the puzzle picture they show (1 to 8; 0 for other controls).
    // Each window layer finds picture N among its own resources.
    int picture = 0;
    // The name a screen reader says, where the caption is not it: a picture box's, and a label's
    // whose caption reads badly aloud (the control it labels is then named the same).
    const char16_t* accessibleName = nullptr;
    // Labels: the control they label, for screen readers.
    const char* labels = nullptr;
    // What a screen reader says after the name: for a picture box, the picture in words (every
    // clue it shows, left to right, and never the answer); for a button, what it does.
    const char16_t* accessibleDescription = nullptr;
};

struct FormDescription {
    const char16_t* caption;
    int clientWidth, clientHeight; // twips
    std::span<const ControlRow> controls;
};

extern const FormDescription form1Description;

// A length in twips as device pixels at `dotsPerInch`, rounded to the nearest pixel. At 96 DPI
// every length of the form is a whole number of pixels.
constexpr int twipsToPixels(int twips, int dotsPerInch) {
    return (twips * dotsPerInch + twipsPerInch / 2) / twipsPerInch;
}
