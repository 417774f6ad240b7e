#pragma once

#include "Form1.h"

#include <array>

// Which button's Click calls which procedure of Form1, by the buttons' names in the form
// description. Both windows route by this table; nothing else of a button is handled.
//
// A numbered button also says which puzzle the answer field now answers: after its Click the
// field's description for screen readers is `entryDescription` (the results button leaves it).
struct ClickRoute {
    const char* button;
    Procedure (Form1::*procedure)();
    const char16_t* entryDescription = nullptr;
};

inline constexpr std::array clickRoutes = {
    ClickRoute{"Command1", &Form1::Command1_Click, u"Выбран ребус 1"},
    ClickRoute{"Command2", &Form1::Command2_Click, u"Выбран ребус 2"},
    ClickRoute{"Command3", &Form1::Command3_Click, u"Выбран ребус 3"},
    ClickRoute{"Command4", &Form1::Command4_Click, u"Выбран ребус 4"},
    ClickRoute{"Command5", &Form1::Command5_Click, u"Выбран ребус 5"},
    ClickRoute{"Command6", &Form1::Command6_Click, u"Выбран ребус 6"},
    ClickRoute{"Command7", &Form1::Command7_Click, u"Выбран ребус 7"},
    ClickRoute{"Command8", &Form1::Command8_Click, u"Выбран ребус 8"},
    ClickRoute{"Command9", &Form1::Command9_Click},
};
