// The quiz played through the window with real input: answers and their verdicts, the counts,
// the keyboard, the modal message box, bursts of Enter and the program's end.

#include "FormDescription.h"
#include "Quiz.h"
#include "Scenarios.h"

#include <vector>

namespace {

// Counts the verdicts a scenario has seen, for the results boxes at its end.
struct Tally {
    long long correct = 0;
    long long wrong = 0;
    void count(bool right) { ++(right ? correct : wrong); }
};

std::string word(std::wstring_view text) { return quoted(text); }

// While a box is open nothing changes the field: neither keys nor edit messages sent to it
// directly, as another program (or a stray message) could.
void checkFieldHeld(Report& report, Quiz& quiz, std::wstring_view held) {
    HWND field = quiz.control("Text1");
    setClipboard(L"мышь");
    struct Edit {
        const char* what;
        void (*send)(HWND field);
    };
    const Edit edits[] = {
        {"Home, Delete",
         [](HWND f) {
             PostMessageW(f, WM_KEYDOWN, VK_HOME, 1);
             PostMessageW(f, WM_KEYDOWN, VK_DELETE, 1);
         }},
        {"Backspace",
         [](HWND f) {
             PostMessageW(f, WM_KEYDOWN, VK_BACK, 1);
             PostMessageW(f, WM_CHAR, 8, 1);
         }},
        {"a character", [](HWND f) { PostMessageW(f, WM_CHAR, L'я', 1); }},
        {"Alt+Backspace (undo)", [](HWND f) { PostMessageW(f, WM_SYSKEYDOWN, VK_BACK, 1 << 29); }},
        {"WM_PASTE", [](HWND f) { SendMessageW(f, WM_PASTE, 0, 0); }},
        {"WM_CUT of all",
         [](HWND f) {
             SendMessageW(f, EM_SETSEL, 0, -1);
             SendMessageW(f, WM_CUT, 0, 0);
         }},
        {"WM_CLEAR of all",
         [](HWND f) {
             SendMessageW(f, EM_SETSEL, 0, -1);
             SendMessageW(f, WM_CLEAR, 0, 0);
         }},
        {"WM_UNDO", [](HWND f) { SendMessageW(f, WM_UNDO, 0, 0); }},
        {"EM_UNDO", [](HWND f) { SendMessageW(f, EM_UNDO, 0, 0); }},
        {"EM_REPLACESEL",
         [](HWND f) { SendMessageW(f, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"кот")); }},
        {"WM_SETTEXT",
         [](HWND f) { SendMessageW(f, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"кот")); }},
        {"an input method's character", [](HWND f) { PostMessageW(f, WM_IME_CHAR, L'ж', 1); }},
    };
    for (const Edit& edit : edits) {
        edit.send(field);
        // Posted messages are handled before the window is painted again.
        quiz.waitInputTaken();
        report.check(quiz.field() == held, std::string(edit.what) +
                                               " sent to the field with the "
                                               "box open leaves it " +
                                               word(quiz.field()));
    }
}

// The player of one scenario: the program's window, the checks reported, and the verdicts
// counted for the results at the end. Each step is something the player does.
class Player {
public:
    Player(Report& report, Quiz& quiz) : report(report), quiz(quiz) {}

    Tally tally;

    // One attempt of the round: selects its puzzle first (0: keeps the one selected; -1: no
    // puzzle has been selected yet, the field is clicked into), types its text into the field
    // and presses Enter.
    struct Attempt {
        int puzzle;
        std::wstring_view typed;
        bool correct;
        const char* what;
    };
    void attempt(const Attempt& attempt) {
        if (attempt.puzzle > 0 && !quiz.select(attempt.puzzle)) {
            return;
        }
        if (attempt.puzzle < 0) {
            clickWindow(quiz.control("Text1"));
            if (!quiz.waitFocus(quiz.control("Text1"))) {
                report.fail(std::string(attempt.what) + ": a click does not focus the field");
                return;
            }
        }
        const std::wstring before = quiz.field();
        if (!quiz.type(attempt.typed, before + std::wstring(attempt.typed))) {
            return;
        }
        if (!quiz.answer(attempt.correct, attempt.what)) {
            quiz.closeStrayBoxes();
            return;
        }
        tally.count(attempt.correct);
        // A right answer stays in the field; a wrong one is taken away.
        const std::wstring expected = attempt.correct ? before + std::wstring(attempt.typed) : L"";
        const bool after = waitFor(5, [&] { return quiz.field() == expected; }) &&
                           quiz.waitFocus(quiz.control("Text1"));
        report.check(after, std::string(attempt.what) + ": afterwards the field holds " +
                                word(quiz.field()) + " and " + quiz.nameOf(quiz.focus()) +
                                " has the focus");
        if (attempt.puzzle < 0) {
            // The wrong count, in digits, while there is still no right answer.
            quiz.expectResults(tally.correct, tally.wrong, "with no right answer yet");
        }
    }

    // Typing, then pressing another numbered button: the field is emptied and the new puzzle's
    // answer is the one expected.
    void switchesPuzzleMidWord() {
        if (quiz.select(2) && quiz.type(L"дисп", L"дисп") && quiz.select(3)) {
            report.check(true, "another numbered button empties the field");
            quiz.type(answers[2], answers[2]);
            if (quiz.answer(true, "puzzle 3 after switching from 2")) {
                tally.count(true);
            }
        }
    }

    // A click on a picture or a label selects nothing and answers nothing.
    void clicksPicturesAndLabels() {
        const std::wstring kept = quiz.field();
        for (const char* name : {"Picture5", "Label6", "Label2"}) {
            clickWindow(quiz.control(name));
            quiz.expectNoBox(std::string("a click on ") + name + " shows no box");
        }
        const std::wstring left = quiz.field();
        report.check(left == kept, "clicks on pictures and labels leave the field " + word(left) +
                                       ", before them " + word(kept));
    }

    // Typing while the picture has the focus reaches nothing.
    void typesBeforeChoosing() {
        typeText(L"мышь");
        pressKey(VK_RETURN);
        quiz.expectNoBox("typing and Enter at start answer nothing");
        report.check(quiz.field().empty(),
                     "typing at start leaves the field " + word(quiz.field()));
    }

    // Tab (or Shift+Tab) pressed once for each stop of the form: the focus goes through all of
    // them in order and comes back where it started. Returns whether it did.
    bool tabsRound(const std::vector<HWND>& stops, const std::vector<std::string>& names,
                   bool back) {
        const std::size_t n = stops.size();
        for (std::size_t i = 1; i <= n; ++i) {
            if (back) {
                pressKey(VK_TAB, {VK_SHIFT});
            } else {
                pressKey(VK_TAB);
            }
            const std::size_t expected = back ? (n - i) % n : i % n;
            if (!quiz.waitFocus(stops[expected], 3)) {
                return report.fail(std::string(back ? "Shift+Tab " : "Tab ") + std::to_string(i) +
                                   " moves the focus to " + quiz.nameOf(quiz.focus()) +
                                   ", expected " + names[expected]);
            }
        }
        return true;
    }

    // Enter on a focused button is no answer, though the right word is in the field. It may
    // click the button: a numbered one then selects its puzzle, the results one shows the
    // results; no verdict box may open.
    void pressesEnterOnButton(int button) {
        const std::string name = "Command" + std::to_string(button);
        if (!quiz.select(5) || !quiz.type(answers[4], answers[4])) {
            return;
        }
        for (int i = 0; i < button; ++i) {
            pressKey(VK_TAB);
        }
        if (!quiz.waitFocus(quiz.control(name), 3)) {
            report.fail("Tab from the field does not reach " + name);
            return;
        }
        pressKey(VK_RETURN);
        if (button == 9) {
            // Enter clicks the results button: the two results boxes, not a verdict.
            quiz.expectBox(correctResult(tally.correct), "Enter on " + name + ", results 1 of 2");
            quiz.expectBox(wrongResult(tally.wrong), "Enter on " + name + ", results 2 of 2");
            quiz.expectNoBox("Enter on " + name + " shows nothing more");
        } else {
            quiz.expectNoBox("Enter on " + name + " gives no verdict");
        }
    }

    // Space clicks a focused numbered button: it selects the puzzle.
    void choosesWithSpace() {
        if (!quiz.select(5)) {
            return;
        }
        pressKey(VK_TAB);
        pressKey(VK_TAB);
        pressKey(VK_TAB); // Text1 → Command1 → Command2 → Command3
        if (!quiz.waitFocus(quiz.control("Command3"), 3)) {
            report.fail("three Tabs from the field do not reach Command3");
            return;
        }
        pressKey(VK_SPACE);
        report.check(quiz.waitFocus(quiz.control("Text1")),
                     "Space on Command3 moves the focus to the field");
        if (quiz.type(answers[2], answers[2]) && quiz.answer(true, "puzzle 3 via Space")) {
            tally.count(true);
        }
    }

    // A key that gives a carriage return in the field checks the answer, right and wrong.
    struct Key {
        const char* name;
        WORD key;
        std::initializer_list<WORD> modifiers;
        bool extended;
    };
    void answersWith(const Key& key) {
        for (bool correct : {true, false}) {
            if (!quiz.select(8)) {
                continue;
            }
            const std::wstring_view typed = correct ? answers[7] : L"массивы";
            if (!quiz.type(typed, typed)) {
                continue;
            }
            pressKey(key.key, key.modifiers, key.extended);
            if (quiz.expectBox(correct ? praise : rebuke,
                               std::string(key.name) + " on " + word(typed))) {
                tally.count(correct);
            }
        }
    }

    // With the verdict box open, clicks on the window's buttons, field and picture do nothing
    // and the keyboard stays with the box; keys and edit messages leave the field as it was.
    // After the box the field has the keyboard and the same word is right again.
    void clicksAndTypesBehindAVerdict() {
        if (!quiz.select(5) || !quiz.type(answers[4], answers[4])) {
            return;
        }
        pressKey(VK_RETURN);
        const std::optional<Box> box = quiz.waitBox();
        if (!box) {
            report.fail("no verdict box for the right answer");
            return;
        }
        report.check(box->prompt == praise, "the verdict box " + word(box->prompt) + " opens");
        waitFor(5, [&] { return GetForegroundWindow() == box->window; });
        for (const char* name : {"Command1", "Command8", "Command9", "Text1", "Picture3"}) {
            clickWindow(quiz.control(name));
            quiz.waitInputTaken();
            const std::optional<Box> now = quiz.openBox();
            const HWND focus = focusOf(box->window);
            report.check(now && now->window == box->window && focus &&
                             GetParent(focus) == box->window,
                         std::string("a click on ") + name +
                             " with the box open: the box stays, alone, with the keyboard");
        }
        // Keys typed now go to the box, not to the field.
        typeText(L"ы");
        quiz.waitInputTaken();
        checkFieldHeld(report, quiz, answers[4]);
        report.check(quiz.closeBox(*box), "the box closes with Enter after the clicks");
        tally.count(true);
        const bool back = quiz.waitFocus(quiz.control("Text1")) && quiz.field() == answers[4];
        report.check(back, "after the box the field has the focus again and still holds " +
                               word(quiz.field()));
        // The rules' copy of the entry is the field's too: the same word is right again.
        pressKey(VK_END);
        if (quiz.answer(true, "Enter again after the box")) {
            tally.count(true);
        }
        quiz.expectNoBox("the clicks made while the box was open did nothing later");
    }

    // The results boxes take no clicks either: a click on a numbered button between them leaves
    // the first one open and lets the second come after it.
    void clicksBetweenTheResults() {
        clickWindow(quiz.control("Command9"));
        const std::optional<Box> first = quiz.waitBox();
        if (!first) {
            report.fail("no results box");
            return;
        }
        waitFor(5, [&] { return GetForegroundWindow() == first->window; });
        clickWindow(quiz.control("Command2"));
        clickWindow(quiz.control("Command9"));
        quiz.waitInputTaken();
        const std::optional<Box> still = quiz.openBox();
        report.check(still && still->window == first->window &&
                         first->prompt == correctResult(tally.correct),
                     "the first results box " + word(first->prompt) + " stays through the clicks");
        quiz.closeBox(*first);
        quiz.expectBox(wrongResult(tally.wrong), "the second results box follows");
        quiz.expectNoBox("no further box after the results");
        report.check(quiz.field() == answers[4],
                     "the click on Command2 during the results selected nothing: the field holds " +
                         word(quiz.field()));
    }

    // A verdict box closed in one way; the field still holds the right word each time.
    void closesAVerdict(Close how) {
        clickWindow(quiz.control("Text1"));
        quiz.waitFocus(quiz.control("Text1"));
        pressKey(VK_RETURN);
        if (quiz.expectBox(praise, std::string("a verdict box closed by ") + nameOf(how), how)) {
            tally.count(true);
        }
    }

    // Enter pressed `presses` times, each box closed before the next press: every press is one
    // verdict.
    void pressesEnterPaced(int presses) {
        if (!quiz.select(5) || !quiz.type(answers[4], answers[4])) {
            return;
        }
        int praised = 0;
        for (int i = 0; i < presses; ++i) {
            pressKey(VK_RETURN);
            const std::optional<Box> box = quiz.waitBox();
            if (!box || box->prompt != praise || !quiz.closeBox(*box)) {
                report.fail("press " + std::to_string(i + 1) +
                            " of the paced burst: " + (box ? word(box->prompt) : "no box"));
                break;
            }
            ++praised;
            // The next press needs the field to have the keyboard back.
            quiz.waitFocus(quiz.control("Text1"));
        }
        tally.correct += praised;
        report.check(praised == presses, std::to_string(praised) + " of " +
                                             std::to_string(presses) +
                                             " paced presses of Enter praised one by one");
        quiz.expectResults(tally.correct, tally.wrong, "after the paced burst");
    }

    // All presses of a burst in one go: each press either opens a verdict box or closes the one
    // that is open, so with b boxes closed by the driver afterwards the presses make
    // 2 × verdicts − b = presses; no press may be lost or handled twice.
    struct Burst {
        const char* what;
        int puzzle;
        std::wstring_view typed;
        bool correct;
        int presses;
    };
    void pressesEnterInOneGo(const Burst& burst) {
        if (!quiz.select(burst.puzzle) || !quiz.type(burst.typed, burst.typed)) {
            return;
        }
        std::vector<INPUT> events;
        for (int i = 0; i < burst.presses; ++i) {
            events.push_back(keyEvent(VK_RETURN, false));
            events.push_back(keyEvent(VK_RETURN, true));
        }
        sendInput(events);
        // Boxes left open once the keys are used up are closed by the driver, one at a time.
        int closedByDriver = 0;
        bool otherVerdict = false;
        bool allTaken = true;
        while ((allTaken = quiz.waitInputTaken())) {
            const std::optional<Box> box = quiz.openBox();
            if (!box) {
                break;
            }
            otherVerdict = otherVerdict || box->prompt != (burst.correct ? praise : rebuke);
            if (!quiz.closeBox(*box) || ++closedByDriver > burst.presses) {
                break;
            }
        }
        if (!allTaken) {
            report.fail(std::string("the program has not taken the presses ") + burst.what +
                        " in 10 s");
            quiz.closeStrayBoxes();
            return;
        }
        quiz.waitFocus(quiz.control("Text1"));
        const Tally before = tally;
        // The verdicts given are read from the results.
        const Tally counted = readsTheResults();
        const long long verdicts =
            burst.correct ? counted.correct - before.correct : counted.wrong - before.wrong;
        const long long others =
            burst.correct ? counted.wrong - before.wrong : counted.correct - before.correct;
        report.check(!otherVerdict && others == 0 && 2 * verdicts - closedByDriver == burst.presses,
                     std::to_string(burst.presses) + " presses of Enter in one go " + burst.what +
                         ": " + std::to_string(verdicts) + " verdicts, " +
                         std::to_string(closedByDriver) + " boxes left for the driver, " +
                         std::to_string(others) + " verdicts of the other kind");
        tally = counted;
    }

private:
    // Clicks «Результат» and reads the two counts off its boxes (-1 where a box does not say).
    Tally readsTheResults() {
        clickWindow(quiz.control("Command9"));
        Tally counted{-1, -1};
        if (const std::optional<Box> first = quiz.waitBox()) {
            const std::wstring prefix = correctResult(0).substr(0, correctResult(0).size() - 1);
            if (first->prompt.starts_with(prefix)) {
                counted.correct = std::stoll(first->prompt.substr(prefix.size()));
            }
            quiz.closeBox(*first);
        }
        if (const std::optional<Box> second = quiz.waitBox()) {
            const std::wstring prefix = wrongResult(0).substr(0, wrongResult(0).size() - 1);
            if (second->prompt.starts_with(prefix)) {
                counted.wrong = std::stoll(second->prompt.substr(prefix.size()));
            }
            quiz.closeBox(*second);
        }
        return counted;
    }

    Report& report;
    Quiz& quiz;
};

} // namespace

// A round of all eight puzzles, with the answers that must be wrong around it.
void playScenario(Report& report, const std::wstring& path) {
    Quiz quiz(report, path);
    if (!quiz.ready()) {
        return;
    }
    Player player(report, quiz);
    // Both counts read as digits from the start, the right answers' count too.
    quiz.expectResults(0, 0, "before any answer");
    const Player::Attempt attempts[] = {
        {-1, L"", false, "no puzzle selected, the empty answer"},
        {-1, L"мышь", false, "no puzzle selected, a word"},
        {1, answers[0], true, "puzzle 1"},
        {2, answers[1], true, "puzzle 2"},
        {3, answers[2], true, "puzzle 3"},
        {4, answers[3], true, "puzzle 4"},
        {5, answers[4], true, "puzzle 5"},
        {6, answers[5], true, "puzzle 6"},
        {7, answers[6], true, "puzzle 7"},
        {8, answers[7], true, "puzzle 8"},
        {0, L"", true, "Enter again on the right answer kept in the field"},
        {5, L" монитор", false, "puzzle 5 with a leading space"},
        {5, L"монитор ", false, "puzzle 5 with a trailing space"},
        {5, L"МоНиТоР", true, "puzzle 5 in mixed case"},
        {6, L"", false, "Enter right after selecting puzzle 6"},
        {0, L"монитор", false, "puzzle 6 answered with puzzle 5's word"},
        {0, L"ПРОЦЕССОР", true, "puzzle 6 in capitals after a wrong try"},
    };
    for (const Player::Attempt& attempt : attempts) {
        player.attempt(attempt);
    }
    player.switchesPuzzleMidWord();
    player.clicksPicturesAndLabels();
    quiz.expectResults(player.tally.correct, player.tally.wrong, "after the round");
}

// Focus and keys: the focus at start, the tab order both ways, typing that reaches no field,
// Enter on the buttons, and every key that gives a carriage return in the field.
void keyboardScenario(Report& report, const std::wstring& path) {
    Quiz quiz(report, path);
    if (!quiz.ready()) {
        return;
    }
    Player player(report, quiz);
    std::vector<HWND> stops;
    std::vector<std::string> stopNames;
    for (const ControlRow& row : form1Description.controls) {
        if (row.kind != ControlKind::Label) {
            stops.push_back(quiz.control(row.name));
            stopNames.push_back(row.name);
        }
    }
    report.check(quiz.focus() == stops[0],
                 "the focus at start is on " + quiz.nameOf(quiz.focus()) + ", expected Picture1");
    player.typesBeforeChoosing();

    // Tab round the window and back to the start, then Shift+Tab the other way.
    const std::string count = std::to_string(stops.size());
    if (player.tabsRound(stops, stopNames, false)) {
        report.check(true, "Tab ×" + count + " goes through all stops in order, " +
                               "Picture1 to Picture8 and back to Picture1");
    }
    quiz.waitFocus(stops[0], 0); // wherever it ended, the way back starts from Picture1
    if (quiz.focus() != stops[0]) {
        clickWindow(quiz.control("Picture1"));
        quiz.waitFocus(stops[0], 3);
    }
    if (player.tabsRound(stops, stopNames, true)) {
        report.check(true, "Shift+Tab ×" + count + " goes the same way back");
    }

    for (int button = 1; button <= 9; ++button) {
        player.pressesEnterOnButton(button);
    }
    player.choosesWithSpace();
    const Player::Key keys[] = {
        {"Enter", VK_RETURN, {}, false},
        {"keypad Enter", VK_RETURN, {}, true},
        {"Ctrl+M", 'M', {VK_CONTROL}, false},
    };
    for (const Player::Key& key : keys) {
        player.answersWith(key);
    }
    quiz.expectResults(player.tally.correct, player.tally.wrong, "after the keys");
}

// While a message box is open the window takes no input: clicks on its buttons, its field and
// its pictures do nothing, and the keyboard stays with the box. Every way of closing the box
// closes it and counts the verdict.
void modalScenario(Report& report, const std::wstring& path) {
    Quiz quiz(report, path);
    if (!quiz.ready()) {
        return;
    }
    Player player(report, quiz);
    player.clicksAndTypesBehindAVerdict();
    player.clicksBetweenTheResults();
    for (Close how :
         {Close::Enter, Close::Escape, Close::Space, Close::ClickButton, Close::CloseCommand}) {
        player.closesAVerdict(how);
    }
    quiz.expectResults(player.tally.correct, player.tally.wrong, "after the boxes");
}

// Bursts of Enter after an answer: one press at a time, then all presses in one go.
void burstScenario(Report& report, const std::wstring& path) {
    constexpr int presses = 40;
    Quiz quiz(report, path);
    if (!quiz.ready()) {
        return;
    }
    Player player(report, quiz);
    player.pressesEnterPaced(presses);
    const Player::Burst bursts[] = {
        {"after the right word", 7, answers[6], true, presses},
        // The field is emptied: every later try is wrong.
        {"after a wrong word", 3, L"ы", false, presses},
        // The last box stays open for the driver.
        {"after the right word, an odd number", 2, answers[1], true, presses - 1},
    };
    for (const Player::Burst& burst : bursts) {
        player.pressesEnterInOneGo(burst);
    }
}

// The program ignores its command line, and ends with status 0 whichever way its window is
// closed, with counts or not, asking nothing.
void lifetimeScenario(Report& report, const std::wstring& path) {
    struct Ending {
        const char* what;
        void (*close)(HWND window);
    };
    const Ending endings[] = {
        {"WM_CLOSE", [](HWND window) { PostMessageW(window, WM_CLOSE, 0, 0); }},
        {"the close box", [](HWND window) { PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0); }},
        {"Alt+F4", [](HWND) { pressKey(VK_F4, {VK_MENU}); }},
    };
    for (const Ending& ending : endings) {
        // Whatever it is given on its command line, the program plays as usual.
        Quiz quiz(report, path, L"--foo /x 5");
        if (!quiz.ready()) {
            continue;
        }
        if (quiz.select(5) && quiz.type(answers[4], answers[4])) {
            quiz.answer(true, "started with arguments «--foo /x 5», puzzle 5");
        }
        ending.close(quiz.window());
        bool boxShown = false;
        std::optional<DWORD> status = waitFor(10, [&]() -> std::optional<DWORD> {
            boxShown = boxShown || quiz.openBox().has_value();
            return quiz.program().waitForExit(0.02);
        });
        if (!status) {
            quiz.closeStrayBoxes();
        }
        report.check(status && *status == 0 && !boxShown,
                     std::string("closed by ") + ending.what + " with a count of 1: " +
                         (status ? "exit status " + std::to_string(*status) : "still running") +
                         (boxShown ? ", after showing a box" : ""));
    }
}
