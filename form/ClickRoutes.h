#pragma once

#include "Form1.h"

#include <array>

// Which button's Click calls which procedure of Form1, by the buttons' names in the form
// description. Both windows route by this table; nothing else of a button is handled.
struct ClickRoute {
    const char* button;
    void (Form1::*procedure)();
};

inline constexpr std::array clickRoutes = {
    ClickRoute{"Command1", &Form1::Command1_Click}, ClickRoute{"Command2", &Form1::Command2_Click},
    ClickRoute{"Command3", &Form1::Command3_Click}, ClickRoute{"Command4", &Form1::Command4_Click},
    ClickRoute{"Command5", &Form1::Command5_Click}, ClickRoute{"Command6", &Form1::Command6_Click},
    ClickRoute{"Command7", &Form1::Command7_Click}, ClickRoute{"Command8", &Form1::Command8_Click},
    ClickRoute{"Command9", &Form1::Command9_Click},
};
