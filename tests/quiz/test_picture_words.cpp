#define DOCTEST_CONFIG_IMPLEMENT_WITH_MAIN
#include "ClickRoutes.h"
#include "FormDescription.h"
#include "PlatformUpperCase.h"
#include "TestText.h"

#include <array>
#include <string>

namespace {

// The answer of puzzle N, as the rules expect it.
constexpr std::array<const char16_t*, 8> answers = {
    u"КЛАВИАТУРА", u"ДИСПЛЕЙ",   u"КЛАВИША", u"АЛГОРИТМ",
    u"МОНИТОР",    u"ПРОЦЕССОР", u"ПРИНТЕР", u"МАССИВ",
};

const ControlRow* pictureBox(int puzzle) {
    for (const ControlRow& row : form1Description.controls) {
        if (row.kind == ControlKind::PictureBox && row.picture == puzzle) {
            return &row;
        }
    }
    return nullptr;
}

} // namespace

// A player who cannot see the pictures hears each one described. The words carry the picture's
// clues and never give the answer away, in whatever letter case it would appear; and they use
// no mark a screen reader says aloud (a semicolon, a colon, a dash, a bracket or a quote), whose
// spoken name would sound like one more clue.
TEST_CASE("each picture is described in words that do not give its answer") {
    for (int puzzle = 1; puzzle <= 8; ++puzzle) {
        const std::u16string answer = answers[puzzle - 1];
        CAPTURE(utf8(answer));
        const ControlRow* row = pictureBox(puzzle);
        REQUIRE(row != nullptr);
        REQUIRE(row->accessibleDescription != nullptr);
        const std::u16string words = row->accessibleDescription;
        CAPTURE(utf8(words));
        CHECK(words.size() > 20);
        CHECK(platformUpperCase(words).find(answer) == std::u16string::npos);
        CHECK(words.find_first_of(u";:-()\"«»—–") == std::u16string::npos);
    }
}

// The descriptions differ from one another: no picture repeats another's words.
TEST_CASE("no two pictures share a description") {
    for (int a = 1; a <= 8; ++a) {
        for (int b = a + 1; b <= 8; ++b) {
            CAPTURE(a);
            CAPTURE(b);
            CHECK(std::u16string(pictureBox(a)->accessibleDescription) !=
                  pictureBox(b)->accessibleDescription);
        }
    }
}

// Once a numbered button has chosen a puzzle, the answer field names it; until the field first
// loses the keyboard the picture's own words follow (puzzle N's, which is not the Nth row of the
// form: the boxes lie in tab order), and afterwards the number alone.
TEST_CASE("the answer field describes the chosen puzzle, with its picture until it is left") {
    for (const ClickRoute& route : clickRoutes) {
        if (!route.puzzle) {
            continue;
        }
        CAPTURE(route.button);
        const std::u16string number = u"Выбран ребус " + std::u16string(1, u'0' + route.puzzle);
        CHECK(chosenPuzzleDescription(route.puzzle, false) == number);
        CHECK(chosenPuzzleDescription(route.puzzle, true) ==
              number + u". " + pictureBox(route.puzzle)->accessibleDescription);
    }
}
