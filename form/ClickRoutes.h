#pragma once

#include "Form1.h"
#include "FormDescription.h"

#include <array>
#include <string>

// Which button's Click calls which procedure of Form1, by the buttons' names in the form
// description. Both windows route by this table; nothing else of a button is handled.
//
// A numbered button also says which puzzle the answer field now answers (`puzzle`; 0 for the
// results button, which leaves the field as it is): see chosenPuzzleDescription.
struct ClickRoute {
    const char* button;
    Procedure (Form1::*procedure)();
    int puzzle = 0;
};

inline constexpr std::array clickRoutes = {
    ClickRoute{"Command1", &Form1::Command1_Click, 1},
    ClickRoute{"Command2", &Form1::Command2_Click, 2},
    ClickRoute{"Command3", &Form1::Command3_Click, 3},
    ClickRoute{"Command4", &Form1::Command4_Click, 4},
    ClickRoute{"Command5", &Form1::Command5_Click, 5},
    ClickRoute{"Command6", &Form1::Command6_Click, 6},
    ClickRoute{"Command7", &Form1::Command7_Click, 7},
    ClickRoute{"Command8", &Form1::Command8_Click, 8},
    ClickRoute{"Command9", &Form1::Command9_Click},
};

// The answer field's description for screen readers once a numbered button has chosen
// `puzzle`: «Выбран ребус N». Until the field first loses the keyboard after the choice
// (`withPicture`), the chosen picture in words follows: a screen reader says it as the field takes
// the focus from the button, and again on "where am I", so a player who cannot see the picture
// hears its clues where the answer is typed, not four to eleven Tab stops away past other
// pictures. Every later return to the field (after a verdict box, by Tab) says the number only;
// the button pressed again says the picture again.
inline std::u16string chosenPuzzleDescription(int puzzle, bool withPicture,
                                              const FormDescription& form = form1Description) {
    std::u16string description = u"Выбран ребус ";
    for (char digit : std::to_string(puzzle)) {
        description += char16_t(digit);
    }
    if (withPicture) {
        for (const ControlRow& row : form.controls) {
            if (row.picture == puzzle && row.accessibleDescription) {
                // A full stop after the number, as after every part of the picture's words.
                description += u". ";
                description += row.accessibleDescription;
            }
        }
    }
    return description;
}
