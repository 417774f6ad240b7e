#include "FormDescription.h"

#include <array>

namespace {

using enum ControlKind;

// The puzzle pictures in words, for a player who cannot see them: what each shows, left to
// right, as a sighted player sees it. Things by their plain names, the commas drawn before or
// after them, the small digits over a picture, the letters and numbers drawn, the note on its
// staff. Only the clues the picture carries: no reading of them, and never the answer. Parts
// end with a full stop, not a semicolon: screen readers say a semicolon aloud by default, and
// its name (and that of a dash or a bracket) would sound like one more comma of the puzzle.
constexpr const char16_t* picture1Words =
    u"Две запятые, затем кукла. Вилка, над ней цифры 1 2 5. Пиковый туз "
    u"с буквой Т в углах, после него одна запятая. Рак, после него одна запятая.";
constexpr const char16_t* picture2Words =
    u"Диск, после него одна запятая. Буква П. Лейка, после неё две запятые.";
constexpr const char16_t* picture3Words = u"Буквы К Л А. Вишня, после неё две запятые. Буква А.";
constexpr const char16_t* picture4Words =
    u"Алмаз, после него три запятые. Гора, после неё одна запятая. Буквы И Т М.";
constexpr const char16_t* picture5Words =
    u"Две запятые, затем лимон. Буква И. Торт, после него одна запятая.";
constexpr const char16_t* picture6Words =
    u"Буквы П Р О. Цепь, после неё две запятые. Буква С. Число 40, после него две запятые.";
constexpr const char16_t* picture7Words =
    u"Принц в маленькой короне, после него одна запятая. Тёрка, после неё две запятые.";
constexpr const char16_t* picture8Words =
    u"Маска для глаз, после неё две запятые. Нотный стан со скрипичным ключом, нота на "
    u"средней линии. Буква В.";

// The number labels beside the pictures are linked to nothing: each picture's name says its
// number, which a screen reader would otherwise say twice.
// clang-format off
constexpr std::array form1Controls = {
    //          kind        name        caption      left   top  width height picture accessible name  labels  description
    ControlRow{PictureBox, "Picture1", nullptr,       720,   600, 3015, 1335, 1, u"Ребус 1", nullptr, picture1Words},
    ControlRow{EntryField, "Text1",    nullptr,      5280,  5880, 3735,  495},
    ControlRow{Label,      "Label1",   u"1",          360,  1080,  135,  255},
    // Read aloud, the four dots of the caption would be said as such.
    ControlRow{Label,      "Label2",   u"Введи отгадку ребуса....и нажми Enter",
                                                     5400,  5160, 3495,  375, 0,
                                                     u"Введи отгадку ребуса и нажми Enter", "Text1"},
    ControlRow{Button,     "Command1", u"1",         4440,  4440,  495,  375, 0, nullptr, nullptr, u"Выбрать ребус 1"},
    ControlRow{Button,     "Command2", u"2",         5160,  4440,  495,  375, 0, nullptr, nullptr, u"Выбрать ребус 2"},
    ControlRow{Button,     "Command3", u"3",         5880,  4440,  495,  375, 0, nullptr, nullptr, u"Выбрать ребус 3"},
    ControlRow{Button,     "Command4", u"4",         6600,  4440,  495,  375, 0, nullptr, nullptr, u"Выбрать ребус 4"},
    ControlRow{Button,     "Command5", u"5",         7320,  4440,  495,  375, 0, nullptr, nullptr, u"Выбрать ребус 5"},
    ControlRow{Button,     "Command6", u"6",         8040,  4440,  495,  375, 0, nullptr, nullptr, u"Выбрать ребус 6"},
    ControlRow{Button,     "Command7", u"7",         8760,  4440,  495,  375, 0, nullptr, nullptr, u"Выбрать ребус 7"},
    ControlRow{Button,     "Command8", u"8",         9480,  4440,  495,  375, 0, nullptr, nullptr, u"Выбрать ребус 8"},
    ControlRow{Button,     "Command9", u"Результат", 6240,  6840, 2295,  495, 0, nullptr, nullptr, u"Показать число верных и неверных ответов"},
    ControlRow{PictureBox, "Picture2", nullptr,       720,  2280, 3015, 1575, 2, u"Ребус 2", nullptr, picture2Words},
    ControlRow{Label,      "Label3",   u"2",          360,  2880,  135,  255},
    ControlRow{PictureBox, "Picture3", nullptr,       720,  4080, 3015, 1575, 3, u"Ребус 3", nullptr, picture3Words},
    ControlRow{PictureBox, "Picture4", nullptr,       720,  6000, 3015, 1455, 4, u"Ребус 4", nullptr, picture4Words},
    ControlRow{Label,      "Label4",   u"3",          360,  4560,  255,  255},
    ControlRow{Label,      "Label5",   u"4",          360,  6480,  255,  255},
    ControlRow{PictureBox, "Picture5", nullptr,      4440,   600, 3015, 1335, 5, u"Ребус 5", nullptr, picture5Words},
    ControlRow{PictureBox, "Picture6", nullptr,      4440,  2400, 3015, 1335, 6, u"Ребус 6", nullptr, picture6Words},
    ControlRow{Label,      "Label6",   u"5",         4080,  1080,  255,  255},
    ControlRow{Label,      "Label7",   u"6",         4080,  2880,  255,  255},
    ControlRow{PictureBox, "Picture7", nullptr,      8040,   600, 2775, 1335, 7, u"Ребус 7", nullptr, picture7Words},
    ControlRow{PictureBox, "Picture8", nullptr,      7800,  2280, 3015, 1335, 8, u"Ребус 8", nullptr, picture8Words},
    ControlRow{Label,      "Label8",   u"7",         7680,  1200,  255,  255},
    ControlRow{Label,      "Label9",   u"8",         7560,  2880,  255,  255},
    ControlRow{Label,      "Label10",  u"Брумка",   10200,  7320,  615,  255},
};
// clang-format on

} // namespace

const FormDescription form1Description{u"Кумбры", 10845, 7620, form1Controls};
