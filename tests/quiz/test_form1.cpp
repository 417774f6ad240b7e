/*
 * Drives a quiz form through a fake window and checks its rules: which answers count as right,
 * what is shown, counted and emptied, and in what order. A test selects a puzzle, types into the
 * fake field, which runs the form's change handler, and presses Enter; it then compares the form's
 * counters with the field and the calls the view recorded. Boxes are answered at once except in
 * the last four tests, which hold them open to see what waits. The define makes doctest supply
 * main, so it must precede doctest's header and stand in one source file only.
 */
#define DOCTEST_CONFIG_IMPLEMENT_WITH_MAIN
#include "FakeView.h"
#include "Form1.h"
#include "PlatformUpperCase.h"
#include "TestText.h"

#include <array>

namespace {

const std::u16string praise = u"Вы умны не по годам!";
const std::u16string rebuke = u"Смени мозги!";

// A form wired to a fake view, as the window wires the real one.
struct Quiz {
    FakeView view;
    // Declared after the view because members are built in order and the form is handed the view.
    // The view's pointer back can be set only in the constructor body, once the form exists.
    Form1 form{view, platformUpperCase, platformCompose};
    Quiz() { view.form = &form; }

    // Takes 1 to 8. Any other number, 0 included, makes at() throw, so cases without a puzzle must
    // skip this call.
    void select(int puzzle) {
        using Click = Procedure (Form1::*)();
        static constexpr std::array<Click, 8> buttons = {
            &Form1::Command1_Click, &Form1::Command2_Click, &Form1::Command3_Click,
            &Form1::Command4_Click, &Form1::Command5_Click, &Form1::Command6_Click,
            &Form1::Command7_Click, &Form1::Command8_Click};
        CHECK((form.*buttons.at(puzzle - 1))().ended()); // nothing to wait for
    }
};

// One answer in three spellings. The upper one is also what the form's entry must hold after any
// of them is typed.
struct Word {
    const char16_t* lower;
    const char16_t* upper;
    const char16_t* mixed;
};

// The order is that of the buttons: the word for puzzle n stands at index n - 1, so puzzle 5
// expects words[4], "монитор".
const std::array<Word, 8> words = {{
    {u"клавиатура", u"КЛАВИАТУРА", u"КлАвИаТуРа"},
    {u"дисплей", u"ДИСПЛЕЙ", u"ДиСпЛеЙ"},
    {u"клавиша", u"КЛАВИША", u"КлАвИшА"},
    {u"алгоритм", u"АЛГОРИТМ", u"АлГоРиТм"},
    {u"монитор", u"МОНИТОР", u"МоНиТоР"},
    {u"процессор", u"ПРОЦЕССОР", u"ПрОцЕсСоР"},
    {u"принтер", u"ПРИНТЕР", u"ПрИнТеР"},
    {u"массив", u"МАССИВ", u"МаСсИв"},
}};

// The cases are filled in by position, so a member added or moved here shifts the values of every
// row below.
struct AnswerCase {
    std::string name;
    int puzzle; // 0: no numbered button pressed
    std::u16string typed;
    int enters;
    std::u16string lastMessage;
    std::uint64_t correct, wrong;
    std::u16string field; // what the field holds afterwards
    std::u16string entry; // and the rules' upper-cased copy of it
};

std::vector<AnswerCase> answerCases() {
    std::vector<AnswerCase> cases;
    for (int n = 1; n <= 8; ++n) {
        const Word& w = words[n - 1];
        const std::string tag = std::to_string(n) + " ";
        cases.push_back({tag + "lower case", n, w.lower, 1, praise, 1, 0, w.lower, w.upper});
        cases.push_back({tag + "upper case", n, w.upper, 1, praise, 1, 0, w.upper, w.upper});
        cases.push_back({tag + "mixed case", n, w.mixed, 1, praise, 1, 0, w.mixed, w.upper});
        // Spaces are not trimmed: the word with a space before or after it is a wrong answer, and
        // the field ends up empty.
        cases.push_back(
            {tag + "leading space", n, u" " + std::u16string(w.lower), 1, rebuke, 0, 1, u"", u""});
        cases.push_back(
            {tag + "trailing space", n, std::u16string(w.lower) + u" ", 1, rebuke, 0, 1, u"", u""});
    }
    cases.push_back({"another puzzle's word", 5, words[0].lower, 1, rebuke, 0, 1, u"", u""});
    cases.push_back({"Enter right after a button", 3, u"", 1, rebuke, 0, 1, u"", u""});
    cases.push_back({"Enter twice after a button", 3, u"", 2, rebuke, 0, 2, u"", u""});
    // With no puzzle selected an empty field must still be wrong, so an empty entry may not pass
    // as equal to an answer that was never set.
    cases.push_back({"no puzzle, empty field", 0, u"", 1, rebuke, 0, 1, u"", u""});
    cases.push_back({"no puzzle, some text", 0, u"монитор", 1, rebuke, 0, 1, u"", u""});
    // A right answer stays in the field, so each further Enter checks it again and counts it
    // again: three presses give 3.
    cases.push_back(
        {"correct answer repeated", 5, u"монитор", 3, praise, 3, 0, u"монитор", u"МОНИТОР"});
    cases.push_back({"Latin look-alikes", 5, u"MOHИTOP", 1, rebuke, 0, 1, u"", u""});
    cases.push_back({"ё is not е", 2, u"дисплёй", 1, rebuke, 0, 1, u"", u""});
    // A letter pasted as a base letter and a combining mark is the letter the player sees; a
    // mark that makes no letter of the answer, or another letter, is still wrong.
    cases.push_back({"й as и and a breve", 2, u"диспле\u0438\u0306", 1, praise, 1, 0,
                     u"диспле\u0438\u0306", u"ДИСПЛЕ\u0418\u0306"});
    cases.push_back({"Й as И and a breve", 2, u"ДИСПЛЕ\u0418\u0306", 1, praise, 1, 0,
                     u"ДИСПЛЕ\u0418\u0306", u"ДИСПЛЕ\u0418\u0306"});
    // The mark follows е, not й, so it composes to ё and the word becomes "дисплёй", which is
    // wrong as in the case above.
    cases.push_back({"ё as е and a diaeresis", 2, u"диспле\u0308й", 1, rebuke, 0, 1, u"", u""});
    cases.push_back(
        {"an acute on the last letter", 5, u"монитор\u0301", 1, rebuke, 0, 1, u"", u""});
    return cases;
}

} // namespace

TEST_CASE("selecting a puzzle, typing, and pressing Enter one or more times") {
    for (const AnswerCase& c : answerCases()) {
        CAPTURE(c.name);
        // A new form for each case, so the counters start from zero and no earlier puzzle is left
        // selected.
        Quiz q;
        if (c.puzzle > 0) {
            q.select(c.puzzle);
        }
        q.view.type(c.typed);
        // After a wrong answer the field is empty, so a second Enter checks an empty entry and
        // adds another wrong answer.
        for (int i = 0; i < c.enters; ++i) {
            CHECK(q.view.pressEnter() == 13);
        }
        const auto messages = q.view.messages();
        // Stops the case here if no box was shown, since back() on an empty vector is undefined.
        REQUIRE(messages.size() == std::size_t(c.enters));
        CHECK(messages.back() == c.lastMessage);
        CHECK(q.form.correctCount == c.correct);
        CHECK(q.form.wrongCount == c.wrong);
        CHECK(q.view.field == c.field);
        CHECK(q.form.entry == c.entry);
    }
}

TEST_CASE("each selection replaces the expected answer and empties the field") {
    Quiz q;
    q.select(1);
    q.view.type(u"клави");
    // The entry follows the typing through the change handler, before any Enter.
    CHECK(q.form.entry == u"КЛАВИ");
    q.select(8);
    CHECK(q.view.field == u"");
    CHECK(q.form.entry == u"");
    CHECK(q.form.answer == u"МАССИВ");
    q.view.type(u"массив");
    q.view.pressEnter();
    CHECK(q.form.correctCount == 1);
    CHECK(q.form.wrongCount == 0);
}

TEST_CASE("a button focuses the field, then empties it, and shows nothing") {
    Quiz q;
    q.view.type(u"abc");
    q.select(2);
    // Typing changes the fake field directly and records nothing, so the two calls are the
    // button's own.
    REQUIRE(q.view.calls.size() == 2);
    CHECK(q.view.calls[0].kind == FakeView::Kind::Focus);
    CHECK(q.view.calls[1].kind == FakeView::Kind::SetText);
    CHECK(q.view.calls[1].text == u"");
}

TEST_CASE("message first, counter second, clearing last") {
    // The calls record the counters as they stood when each was made.
    Quiz q;
    q.select(5);
    q.view.type(u"монитор");
    // Drops the focus and emptying calls that selecting the puzzle recorded, so index 0 is the
    // first call made by Enter.
    q.view.calls.clear();
    q.view.pressEnter();
    REQUIRE(q.view.calls.size() == 1);
    CHECK(q.view.calls[0].kind == FakeView::Kind::Message);
    CHECK(q.view.calls[0].correct == 0);
    CHECK(q.form.correctCount == 1);

    // The right answer is still in the field, so this makes it "монитор!", which is wrong.
    q.view.type(u"!");
    q.view.calls.clear();
    q.view.pressEnter();
    REQUIRE(q.view.calls.size() == 2);
    CHECK(q.view.calls[0].kind == FakeView::Kind::Message);
    CHECK(q.view.calls[0].text == rebuke);
    CHECK(q.view.calls[0].wrong == 0);
    CHECK(q.view.calls[1].kind == FakeView::Kind::SetText);
    CHECK(q.view.calls[1].text == u"");
    // The count already stands at 1 when the field is emptied, while it was 0 at the message: that
    // fixes the order of all three steps.
    CHECK(q.view.calls[1].wrong == 1);
    CHECK(q.form.answer == u"МОНИТОР"); // the same puzzle can be tried again
}

TEST_CASE("only carriage return checks the answer, and the code is handed back unchanged") {
    struct KeyCase {
        const char* name;
        int code;
        bool checks;
    };
    // 269 is 0x10D, whose low byte is 13, so a handler that looked at only eight bits would take
    // it for Enter. Likewise -13 catches one that drops the sign.
    constexpr std::array keyCases = {
        KeyCase{"carriage return", 13, true}, KeyCase{"line feed", 10, false},
        KeyCase{"space", 32, false},          KeyCase{"letter M", 77, false},
        KeyCase{"13 + 256", 269, false},      KeyCase{"negative", -13, false},
    };
    for (const KeyCase& c : keyCases) {
        CAPTURE(c.name);
        Quiz q;
        q.select(1);
        auto key = static_cast<std::int16_t>(c.code);
        CHECK(q.form.Text1_KeyPress(key).ended());
        CHECK(int(key) == c.code);
        CHECK(q.view.messages().size() == (c.checks ? 1u : 0u));
        // The field is empty, so a key that does check the answer shows up as one wrong answer.
        CHECK(q.form.wrongCount == (c.checks ? 1u : 0u));
    }
}

TEST_CASE("the results show both counts, one box after the other, and change nothing") {
    struct ResultsCase {
        const char* name;
        int correct, wrong;
        std::u16string first, second;
    };
    const std::array resultsCases = {
        ResultsCase{"at start", 0, 0, u"Правильных ответов:  0", u"Неправильных ответов:  0"},
        ResultsCase{"two right, three wrong", 2, 3, u"Правильных ответов:  2",
                    u"Неправильных ответов:  3"},
    };
    for (const ResultsCase& c : resultsCases) {
        CAPTURE(c.name);
        Quiz q;
        q.select(7);
        // Wrong answers come first and are typed anew each time, because each one empties the
        // field. The right word is typed once below and stays, so repeated Enters are enough.
        for (int i = 0; i < c.wrong; ++i) {
            q.view.type(u"x");
            q.view.pressEnter();
        }
        q.view.type(u"принтер");
        for (int i = 0; i < c.correct; ++i) {
            q.view.pressEnter();
        }
        q.view.calls.clear();
        CHECK(q.form.Command9_Click().ended());
        REQUIRE(q.view.calls.size() == 2);
        CHECK(q.view.calls[0].text == c.first);
        CHECK(q.view.calls[1].text == c.second);
        // A second click must show the same two boxes again, making four calls, and leave the
        // counters alone.
        CHECK(q.form.Command9_Click().ended());
        CHECK(q.form.correctCount == std::uint64_t(c.correct));
        CHECK(q.form.wrongCount == std::uint64_t(c.wrong));
        REQUIRE(q.view.calls.size() == 4);
        CHECK(q.view.calls[3].text == c.second);
    }
}

TEST_CASE("the wrong answers are counted past 16 bits") {
    // A 16-bit counter would stop at 32,767.
    Quiz q;
    q.select(6);
    constexpr int answers = 32'770;
    for (int i = 0; i < answers; ++i) {
        // Every round needs its own "?" because the rebuke empties the field; after 32,770 rounds
        // the count is three past the 16-bit limit.
        q.view.type(u"?");
        q.view.pressEnter();
    }
    CHECK(q.form.wrongCount == std::uint64_t(answers));
    CHECK(q.view.field == u"");
    CHECK(q.view.messages().back() == rebuke);
    q.view.calls.clear();
    CHECK(q.form.Command9_Click().ended());
    REQUIRE(q.view.calls.size() == 2);
    CHECK(q.view.calls[1].text == u"Неправильных ответов:  32770");
}

TEST_CASE("a procedure waits at its message: what follows the message comes with the answer") {
    struct WaitCase {
        const char* name;
        std::u16string typed;
        std::u16string message;
        std::uint64_t correct, wrong;
        std::u16string field;
    };
    const std::array waitCases = {
        WaitCase{"praise", u"монитор", praise, 1, 0, u"монитор"},
        WaitCase{"rebuke", u"монитоp", rebuke, 0, 1, u""},
    };
    for (const WaitCase& c : waitCases) {
        CAPTURE(c.name);
        Quiz q;
        q.select(5);
        q.view.type(c.typed);
        // Must be switched off before Enter; selecting and typing show no box, so they are
        // unaffected.
        q.view.answersAtOnce = false;
        q.view.calls.clear();
        q.view.pressEnter();
        REQUIRE(q.view.calls.size() == 1);
        CHECK(q.view.calls[0].text == c.message);
        // Nothing counted or emptied while the box is open.
        CHECK_FALSE(q.view.running.ended());
        CHECK(q.view.boxOpen());
        CHECK(q.form.correctCount == 0);
        CHECK(q.form.wrongCount == 0);
        CHECK(q.view.field == c.typed);
        // Resumes the waiting procedure, which counts, and empties the field if the answer was
        // wrong, before this call returns.
        q.view.answer();
        CHECK(q.view.running.ended());
        CHECK_FALSE(q.view.boxOpen());
        CHECK(q.form.correctCount == c.correct);
        CHECK(q.form.wrongCount == c.wrong);
        CHECK(q.view.field == c.field);
    }
}

TEST_CASE("the second results box comes only once the first is answered") {
    Quiz q;
    q.view.answersAtOnce = false;
    // The returned procedure has to be kept: it is suspended at the first box, and letting go of
    // it would end it there.
    q.view.running = q.form.Command9_Click();
    CHECK(q.view.messages() == std::vector<std::u16string>{u"Правильных ответов:  0"});
    // The resumed procedure runs on to its second message and waits again, so one more answer is
    // needed before it ends.
    q.view.answer();
    CHECK_FALSE(q.view.running.ended());
    CHECK(q.view.messages().size() == 2);
    CHECK(q.view.messages().back() == u"Неправильных ответов:  0");
    q.view.answer();
    CHECK(q.view.running.ended());
}

TEST_CASE("the key code is read only before the procedure waits") {
    Quiz q;
    q.view.answersAtOnce = false;
    {
        // The caller's key is gone before the box is answered.
        std::int16_t key = 13;
        // The key is passed by reference and its scope closes while the procedure is suspended, so
        // any use of it after the wait would touch a dead variable.
        q.view.running = q.form.Text1_KeyPress(key);
        CHECK(key == 13);
    }
    q.view.answer();
    CHECK(q.view.running.ended());
    CHECK(q.form.wrongCount == 1);
}

TEST_CASE("a procedure still waiting when the window goes is ended where it waits") {
    // (The sanitizer build's leak check sees anything left of it.)
    Quiz q;
    q.view.answersAtOnce = false;
    q.view.running = q.form.Command9_Click();
    REQUIRE(q.view.boxOpen());
    // Replacing the waiting procedure with an empty one destroys it at the first box, so the
    // second is never shown. An empty procedure reports itself as ended.
    q.view.running = Procedure();
    CHECK(q.view.running.ended());
    CHECK(q.view.messages().size() == 1);
    CHECK(q.form.correctCount == 0);
}
