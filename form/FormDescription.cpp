#include "FormDescription.h"

#include <array>

namespace {

using enum ControlKind;

// clang-format off
constexpr std::array form1Controls = {
    //          kind        name        caption      left   top  width height picture accessible name  labels
    ControlRow{PictureBox, "Picture1", nullptr,       720,   600, 3015, 1335, 1, u"Ребус 1"},
    ControlRow{EntryField, "Text1",    nullptr,      5280,  5880, 3735,  495},
    ControlRow{Label,      "Label1",   u"1",          360,  1080,  135,  255, 0, nullptr,    "Picture1"},
    ControlRow{Label,      "Label2",   u"Введи отгадку ребуса....и нажми Enter",
                                                     5400,  5160, 3495,  375, 0, nullptr,    "Text1"},
    ControlRow{Button,     "Command1", u"1",         4440,  4440,  495,  375},
    ControlRow{Button,     "Command2", u"2",         5160,  4440,  495,  375},
    ControlRow{Button,     "Command3", u"3",         5880,  4440,  495,  375},
    ControlRow{Button,     "Command4", u"4",         6600,  4440,  495,  375},
    ControlRow{Button,     "Command5", u"5",         7320,  4440,  495,  375},
    ControlRow{Button,     "Command6", u"6",         8040,  4440,  495,  375},
    ControlRow{Button,     "Command7", u"7",         8760,  4440,  495,  375},
    ControlRow{Button,     "Command8", u"8",         9480,  4440,  495,  375},
    ControlRow{Button,     "Command9", u"Результат", 6240,  6840, 2295,  495},
    ControlRow{PictureBox, "Picture2", nullptr,       720,  2280, 3015, 1575, 2, u"Ребус 2"},
    ControlRow{Label,      "Label3",   u"2",          360,  2880,  135,  255, 0, nullptr,    "Picture2"},
    ControlRow{PictureBox, "Picture3", nullptr,       720,  4080, 3015, 1575, 3, u"Ребус 3"},
    ControlRow{PictureBox, "Picture4", nullptr,       720,  6000, 3015, 1455, 4, u"Ребус 4"},
    ControlRow{Label,      "Label4",   u"3",          360,  4560,  255,  255, 0, nullptr,    "Picture3"},
    ControlRow{Label,      "Label5",   u"4",          360,  6480,  255,  255, 0, nullptr,    "Picture4"},
    ControlRow{PictureBox, "Picture5", nullptr,      4440,   600, 3015, 1335, 5, u"Ребус 5"},
    ControlRow{PictureBox, "Picture6", nullptr,      4440,  2400, 3015, 1335, 6, u"Ребус 6"},
    ControlRow{Label,      "Label6",   u"5",         4080,  1080,  255,  255, 0, nullptr,    "Picture5"},
    ControlRow{Label,      "Label7",   u"6",         4080,  2880,  255,  255, 0, nullptr,    "Picture6"},
    ControlRow{PictureBox, "Picture7", nullptr,      8040,   600, 2775, 1335, 7, u"Ребус 7"},
    ControlRow{PictureBox, "Picture8", nullptr,      7800,  2280, 3015, 1335, 8, u"Ребус 8"},
    ControlRow{Label,      "Label8",   u"7",         7680,  1200,  255,  255, 0, nullptr,    "Picture7"},
    ControlRow{Label,      "Label9",   u"8",         7560,  2880,  255,  255, 0, nullptr,    "Picture8"},
    ControlRow{Label,      "Label10",  u"Брумка",   10200,  7320,  615,  255},
};
// clang-format on

} // namespace

const FormDescription form1Description{u"Кумбры", 10845, 7620, form1Controls};
