#pragma once

#include <span>

// The quiz window as its form file would describe it: a caption, a client area and one row per
// control, in tab order, with positions and sizes in twips (1/1440 inch). The builder turns the
// rows into widgets; nothing about the window's look lives in constructors.

// At the standard 96 dots per inch, 15 twips are one pixel.
inline constexpr int twipsPerPixel = 15;

enum class ControlKind { PictureBox, EntryField, Label, Button };

struct ControlRow {
    ControlKind kind;
    const char* name;
    const char16_t* caption; // labels and buttons; nullptr for the others
    int left, top, width, height;
    // Picture boxes: the picture they show (a resource path) and the name a screen reader says.
    const char* picture = nullptr;
    const char16_t* accessibleName = nullptr;
    // Labels: the control they label, for screen readers.
    const char* labels = nullptr;
};

struct FormDescription {
    const char16_t* caption;
    int clientWidth, clientHeight; // twips
    std::span<const ControlRow> controls;
};

extern const FormDescription form1Description;
