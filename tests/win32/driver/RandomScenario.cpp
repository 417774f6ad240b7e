// Thousands of random real input events sent to the running program from a seeded generator:
// clicks on every kind of control, on the empty form and on the caption; Enter, keypad Enter,
// Ctrl+M, Escape, Tab, Shift+Tab, Space, the arrows, Delete, Backspace, Ctrl+A, Ctrl+V and Alt;
// typed letters and whole right answers. Input goes in batches, each ending at the first event
// that opens a box: keys in bursts of one SendInput call, each click once the program has taken
// everything sent before it. A model of the window (WindowModel.h) predicts what each event
// does: where the keyboard is, which puzzle is selected, what the field holds (while that is
// knowable) and which event opens a box. The driver takes up every box (its title, its prompt
// against the model's verdict), clicks and types at the window behind it and closes it in one of
// the ways a box closes. After each batch it waits until the program has taken all its input, and
// then compares the window with the model once. Every so many batches, and at the end, it checks
// that the program is alive and answers, that at most one box is open, and at the end that the
// results count exactly the verdicts seen.
//
// The input depends only on the seed, the DPI and the number of events: KUMBRY_SEED and
// KUMBRY_EVENTS replay a run (a failing run prints all three).

#include "Quiz.h"
#include "Scenarios.h"
#include "WindowModel.h"

#include <algorithm>
#include <cwchar>
#include <optional>
#include <random>
#include <utility>
#include <vector>

namespace {

constexpr std::wstring_view letters =
    L"абвгдеёжзийклмнопрстуфхцчшщъыьэюяАБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"
    L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// One piece of input: its key events or the point of its click, and what the model says it
// does.
struct Piece {
    std::vector<INPUT> events;
    std::optional<POINT> click;
    int count; // input events as a person makes them: key presses, characters, clicks
    Opens opens;
    std::string what;
};

std::vector<INPUT> keyStroke(WORD key, std::initializer_list<WORD> modifiers = {},
                             bool extended = false) {
    std::vector<INPUT> events;
    for (WORD modifier : modifiers) {
        events.push_back(keyEvent(modifier, false));
    }
    events.push_back(keyEvent(key, false, extended));
    events.push_back(keyEvent(key, true, extended));
    for (auto m = std::rbegin(modifiers); m != std::rend(modifiers); ++m) {
        events.push_back(keyEvent(*m, true));
    }
    return events;
}

std::vector<INPUT> characters(std::wstring_view text) {
    std::vector<INPUT> events;
    for (wchar_t c : text) {
        events.push_back(unicodeEvent(c, false));
        events.push_back(unicodeEvent(c, true));
    }
    return events;
}

std::wstring mixedCase(std::mt19937& rng, std::wstring_view word) {
    std::wstring text(word);
    for (wchar_t& c : text) {
        if (rng() % 2) {
            CharUpperBuffW(&c, 1);
        }
    }
    return text;
}

// The kinds of input and their weights in a batch.
enum class Kind {
    ClickAnywhere,
    ClickControl,
    ClickResults,
    ClickCaption,
    Letters,
    Answer,
    Enter,
    KeypadEnter,
    CtrlM,
    Tab,
    ShiftTab,
    Escape,
    Space,
    Arrow,
    Delete,
    Backspace,
    CtrlA,
    CtrlV,
    Alt
};
constexpr std::pair<Kind, int> kinds[] = {
    {Kind::ClickAnywhere, 14},
    {Kind::ClickControl, 14},
    {Kind::ClickResults, 1},
    {Kind::ClickCaption, 2},
    {Kind::Letters, 16},
    {Kind::Answer, 6},
    {Kind::Enter, 7},
    {Kind::KeypadEnter, 3},
    {Kind::CtrlM, 2},
    {Kind::Tab, 6},
    {Kind::ShiftTab, 4},
    {Kind::Escape, 3},
    {Kind::Space, 3},
    {Kind::Arrow, 4},
    {Kind::Delete, 3},
    {Kind::Backspace, 5},
    {Kind::CtrlA, 4},
    {Kind::CtrlV, 4},
    {Kind::Alt, 1},
};

class RandomRound {
public:
    RandomRound(Report& report, Quiz& quiz, std::uint32_t seed, UINT dpi)
        : report(report), quiz(quiz), rng(seed), model(quiz, dpi) {
        client = clientScreenRect(quiz.window());
        outer = screenRect(quiz.window());
    }

    // Plays until `events` input events have been sent; false at the first failed check.
    bool play(int events) {
        while (sent < events) {
            if (batches % 40 == 0) {
                newClipboard();
            }
            if (batches % 20 == 0 && !checkpoint()) {
                return false;
            }
            ++batches;
            if (!runBatch()) {
                return false;
            }
        }
        return checkpoint();
    }

    int sent = 0, batches = 0, praised = 0, rebuked = 0, boxes = 0;
    std::string lastBatch;

private:
    int below(int n) { return static_cast<int>(rng() % static_cast<std::uint32_t>(n)); }
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; }

    void newClipboard() {
        std::wstring text = chance(0.5) ? mixedCase(rng, answers[below(8)]) : randomLetters();
        setClipboard(text);
        model.clipboard = text;
    }
    std::wstring randomLetters() {
        std::wstring word;
        for (int i = 0, n = 1 + below(6); i < n; ++i) {
            word += letters[static_cast<std::size_t>(below(static_cast<int>(letters.size())))];
        }
        return word;
    }

    // A point of the client area clear of every control's edge, and outside every rectangle of
    // `avoid`; none if thousands of tries find none.
    std::optional<POINT> pointInWindow(const std::vector<RECT>& avoid = {}) {
        for (int tries = 0; tries < 10000; ++tries) {
            const POINT at{client.left + below(client.right - client.left),
                           client.top + below(client.bottom - client.top)};
            if (!model.nearAnEdge(at.x, at.y) &&
                std::none_of(avoid.begin(), avoid.end(),
                             [&](const RECT& r) { return PtInRect(&r, at); })) {
                return at;
            }
        }
        return std::nullopt;
    }
    // A point of the window clear of every place a box has shown, or a failure that says so.
    std::optional<POINT> pointBehindBoxes() {
        std::optional<POINT> at = pointInWindow(boxPlaces);
        if (!at) {
            std::string places;
            for (const RECT& r : boxPlaces) {
                places += " " + describe(r);
            }
            report.fail("after " + lastBatch + ": no point of the window " + describe(client) +
                        " is clear of the places boxes showed at," + places);
        }
        return at;
    }
    POINT pointIn(const std::string& name) {
        const RECT& r = model.rectOf(name);
        const int margin = 4;
        return {r.left + margin + below(std::max<LONG>(1, r.right - r.left - 2 * margin)),
                r.top + margin + below(std::max<LONG>(1, r.bottom - r.top - 2 * margin))};
    }

    Piece click(POINT at, const std::string& what) {
        return {{},
                at,
                1,
                model.click(model.controlAt(at.x, at.y)),
                what + " at (" + std::to_string(at.x) + ", " + std::to_string(at.y) + ")"};
    }

    // The player's next piece of input, drawn by the kinds' weights; a click on the caption
    // only where `captionAllowed`.
    Piece next(bool captionAllowed) {
        std::vector<int> weights;
        for (const auto& [kind, weight] : kinds) {
            weights.push_back(kind == Kind::ClickCaption && !captionAllowed ? 0 : weight);
        }
        std::discrete_distribution<int> pick(weights.begin(), weights.end());
        const Kind kind = kinds[pick(rng)].first;
        switch (kind) {
        case Kind::ClickAnywhere:
            return click(*pointInWindow(), "a click");
        case Kind::ClickControl:
            return clickAControl();
        case Kind::ClickResults:
            return click(pointIn("Command9"), "a click on Command9");
        case Kind::ClickCaption:
            return clickTheCaption();
        case Kind::Letters:
            return typeWord(randomLetters());
        case Kind::Answer:
            return typeWord(anAnswer());
        case Kind::Enter:
            return key(keyStroke(VK_RETURN), "Enter", model.enter(false));
        case Kind::KeypadEnter:
            return key(keyStroke(VK_RETURN, {}, true), "keypad Enter", model.enter(false));
        case Kind::CtrlM:
            return key(keyStroke('M', {VK_CONTROL}), "Ctrl+M", model.enter(true));
        case Kind::Tab:
            model.tab(1);
            return key(keyStroke(VK_TAB), "Tab");
        case Kind::ShiftTab:
            model.tab(-1);
            return key(keyStroke(VK_TAB, {VK_SHIFT}), "Shift+Tab");
        case Kind::Escape:
            return key(keyStroke(VK_ESCAPE), "Escape");
        case Kind::Space:
            return key(keyStroke(VK_SPACE), "Space", model.space());
        case Kind::Arrow:
            return pressAnArrow();
        case Kind::Delete:
            model.erase();
            return key(keyStroke(VK_DELETE, {}, true), "Delete");
        case Kind::Backspace:
            model.backspace();
            return key(keyStroke(VK_BACK), "Backspace");
        case Kind::CtrlA:
            model.selectAll();
            return key(keyStroke('A', {VK_CONTROL}), "Ctrl+A");
        case Kind::CtrlV:
            model.paste();
            return key(keyStroke('V', {VK_CONTROL}), "Ctrl+V");
        case Kind::Alt:
            return altAndBack();
        }
        return {{}, std::nullopt, 0, Opens::Nothing, "nothing"};
    }

    static Piece key(std::vector<INPUT> events, std::string what, Opens opens = Opens::Nothing) {
        return {std::move(events), std::nullopt, 1, opens, std::move(what)};
    }
    Piece clickAControl() {
        std::vector<std::string> names = model.controlNames();
        std::erase(names, "Command9");
        const std::string name = names[static_cast<std::size_t>(below(int(names.size())))];
        return click(pointIn(name), "a click on " + name);
    }
    // The middle of the caption, clear of its buttons; the window is active already.
    Piece clickTheCaption() {
        const int width = outer.right - outer.left;
        const int x = outer.left + width / 3 + below(width / 3);
        const int y = (outer.top + client.top) / 2;
        return {{}, POINT{x, y}, 1, Opens::Caption, "a click on the caption"};
    }
    // Mostly the selected puzzle's answer, in mixed case; now and then another puzzle's.
    std::wstring anAnswer() {
        const int puzzle = model.puzzle && chance(0.8) ? model.puzzle : 1 + below(8);
        return mixedCase(rng, answers[static_cast<std::size_t>(puzzle - 1)]);
    }
    Piece typeWord(const std::wstring& word) {
        model.type(word);
        return {characters(word), std::nullopt, static_cast<int>(word.size()), Opens::Nothing,
                "typing " + quoted(word)};
    }
    Piece pressAnArrow() {
        const WORD keys[] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN};
        const WORD arrow = keys[below(4)];
        model.arrow(arrow);
        return key(keyStroke(arrow, {}, true), "an arrow key");
    }
    // Alt alone takes the keyboard to the window's menu; Escape or Alt again gives it back where
    // it was.
    Piece altAndBack() {
        std::vector<INPUT> events = keyStroke(VK_MENU);
        const std::vector<INPUT> back = keyStroke(chance(0.5) ? VK_ESCAPE : VK_MENU);
        events.insert(events.end(), back.begin(), back.end());
        return {events, std::nullopt, 2, Opens::Nothing, "Alt, then Alt or Escape"};
    }

    // One batch of the player's input, then whatever box it opened taken up, then the window
    // compared with the model.
    bool runBatch() {
        lastBatch = "[the focus on " + model.focus + "] ";
        int count = 0;
        Opens opened = Opens::Nothing;
        // Now and then an answer typed whole over whatever the field holds, and sent.
        const bool whole = model.inField() && model.puzzle && chance(0.15);
        if (!(whole ? typeAWholeAnswer(count, opened) : playPieces(count, opened))) {
            return false;
        }
        if (opened == Opens::Verdict && !clickRightAfterEnter(count)) {
            return false;
        }
        sent += count;
        if (!taken()) {
            return false;
        }
        switch (opened) {
        case Opens::Verdict:
            return takeVerdict();
        case Opens::Results:
            return takeResults();
        case Opens::Caption:
            // On Windows a click on the caption is the window's own, and it stays in front.
            if (GetForegroundWindow() != quiz.window()) {
                return report.fail("after " + lastBatch + ": the window is no longer in front");
            }
            break;
        case Opens::Nothing:
            break;
        }
        return check();
    }

    // Ctrl+A, the selected puzzle's answer and Enter, in one burst.
    bool typeAWholeAnswer(int& count, Opens& opened) {
        const std::wstring word =
            mixedCase(rng, answers[static_cast<std::size_t>(model.puzzle - 1)]);
        model.selectAll();
        model.type(word);
        std::vector<INPUT> keys;
        for (auto part : {keyStroke('A', {VK_CONTROL}), characters(word), keyStroke(VK_RETURN)}) {
            keys.insert(keys.end(), part.begin(), part.end());
        }
        count = static_cast<int>(word.size()) + 2;
        opened = model.enter(false);
        lastBatch += "Ctrl+A, " + quoted(word) + ", Enter";
        return send(keys);
    }

    // Up to twelve pieces of input, up to the first that opens something. Keys go out in bursts;
    // a click comes once the program has taken what went before, as a hand on the mouse follows
    // what the eye sees.
    bool playPieces(int& count, Opens& opened) {
        // One click on the caption in a row: two would be a double click.
        const bool caption = !captionLastBatch;
        captionLastBatch = false;
        std::vector<INPUT> keys;
        for (int i = 0, most = 1 + below(12); i < most && opened == Opens::Nothing; ++i) {
            Piece piece = next(caption);
            captionLastBatch = piece.opens == Opens::Caption;
            lastBatch += (lastBatch.ends_with("] ") ? "" : ", ") + piece.what;
            count += piece.count;
            if (piece.click) {
                if (!send(std::exchange(keys, {})) || !click(*piece.click)) {
                    return false;
                }
            } else {
                keys.insert(keys.end(), piece.events.begin(), piece.events.end());
            }
            opened = piece.opens;
        }
        return send(keys);
    }

    // Now and then a click right after the Enter that opens a box, sent without waiting: it
    // belongs to the window the box then blocks, and does nothing.
    bool clickRightAfterEnter(int& count) {
        if (boxPlaces.empty() || !chance(0.3)) {
            return true;
        }
        ++count;
        lastBatch += ", a click behind the box";
        const std::optional<POINT> at = pointBehindBoxes();
        if (!at) {
            return false;
        }
        return clickAt(at->x, at->y) ||
               report.fail("after " + lastBatch + ": the pointer does not get to " + point(*at));
    }

    // Sends key events at once; the system takes them all, or the round fails.
    bool send(const std::vector<INPUT>& keys) {
        return keys.empty() || sendInput(keys) ||
               report.fail("after " + lastBatch + ": the system took fewer input events");
    }
    // A click at `at`, once the program has taken everything sent before.
    bool click(POINT at) {
        if (!taken()) {
            return false;
        }
        return clickAt(at.x, at.y) ||
               report.fail("after " + lastBatch + ": the pointer does not get to " + point(at));
    }
    // Waits until the program has taken and handled all input sent so far.
    bool taken() {
        return waitInputTaken(quiz.window()) ||
               report.fail("after " + lastBatch + ": the program has not taken its input in 10 s");
    }
    static std::string point(POINT at) {
        return "(" + std::to_string(at.x) + ", " + std::to_string(at.y) + ")";
    }

    // The box the input opened: one alone, the quiz's, with a prompt of the four.
    std::optional<Box> takeBox(const std::string& expected) {
        // Read once the program has taken its input: the box is then made, its texts set and its
        // place found (Wine shows a box a moment before it sets its text).
        if (!taken()) {
            return std::nullopt;
        }
        const std::optional<Box> box = quiz.waitBox();
        if (!box) {
            report.fail("no box opened for " + expected);
            return std::nullopt;
        }
        ++boxes;
        waitFor(5, [&] { return GetForegroundWindow() == box->window; });
        // Where boxes show, with a margin: clicks meant for the window behind stay clear of every
        // such place. Each place is kept apart, not merged into one rectangle around them all:
        // under Wine a box opened by a click now and then reads as being at the screen's corner
        // for a while, and one rectangle from there to the middle would cover the window.
        const RECT r = screenRect(box->window);
        const RECT around{r.left - 20, r.top - 20, r.right + 20, r.bottom + 20};
        if (std::none_of(boxPlaces.begin(), boxPlaces.end(),
                         [&](const RECT& place) { return EqualRect(&place, &around); })) {
            boxPlaces.push_back(around);
        }
        const std::size_t open = topLevelWindows(quiz.program().id(), L"#32770").size();
        if (box->title != boxTitle || open != 1) {
            report.fail("the box " + quoted(box->prompt) + " has the title " + quoted(box->title) +
                        ", with " + std::to_string(open) + " boxes open");
            return std::nullopt;
        }
        return box;
    }

    // Clicks on the window around the box and letters typed change nothing; then the box is
    // closed in one of the ways a box closes.
    bool behindAndClose(const Box& box) {
        for (int i = 0, n = below(4); i < n; ++i) {
            ++sent;
            const std::optional<POINT> at = pointBehindBoxes();
            if (!at || !click(*at)) {
                return false;
            }
        }
        if (chance(0.3)) {
            const std::wstring word = randomLetters();
            if (waitFor(5, [&] {
                    HWND focus = focusOf(box.window);
                    return focus && GetParent(focus) == box.window;
                })) {
                sent += static_cast<int>(word.size());
                if (!send(characters(word))) {
                    return false;
                }
            }
        }
        if (!taken()) {
            return false;
        }
        const std::optional<Box> still = quiz.openBox();
        if (!still || still->window != box.window || still->prompt != box.prompt) {
            report.fail("input at the window behind the box " + quoted(box.prompt) +
                        " changed the box");
            return false;
        }
        const Close ways[] = {Close::Enter, Close::Escape, Close::Space, Close::ClickButton,
                              Close::CloseCommand};
        const Close how = ways[below(5)];
        ++sent;
        if (!quiz.closeBox(box, how)) {
            report.fail("the box " + quoted(box.prompt) + " does not close with " + ::nameOf(how));
            return false;
        }
        return true;
    }

    bool takeVerdict() {
        const std::optional<Box> box = takeBox("the answer");
        if (!box) {
            return false;
        }
        // The box is modal: the field stays as it was answered.
        const std::wstring text = quiz.field();
        if (model.field.text && text != *model.field.text) {
            return report.fail("the field holds " + quoted(text) + " at the verdict, typed was " +
                               quoted(*model.field.text));
        }
        model.field.text = text;
        const bool praise = model.verdictIsPraise(text);
        if (box->prompt != (praise ? praise_ : rebuke_)) {
            return report.fail("verdict " + quoted(box->prompt) + " for " + quoted(text) +
                               " on puzzle " + std::to_string(model.puzzle) + ", expected " +
                               quoted(praise ? praise_ : rebuke_));
        }
        ++(praise ? praised : rebuked);
        if (!behindAndClose(*box)) {
            return false;
        }
        model.afterVerdict(!praise);
        return taken() && check();
    }

    bool takeResults() {
        for (const std::wstring& expected : {correctResult(praised), wrongResult(rebuked)}) {
            const std::optional<Box> box = takeBox("the results");
            if (!box) {
                return false;
            }
            if (box->prompt != expected) {
                return report.fail("results box " + quoted(box->prompt) + ", expected " +
                                   quoted(expected));
            }
            if (!behindAndClose(*box)) {
                return false;
            }
        }
        return taken() && check();
    }

    // Once the program has taken all input, the window shows what the model predicts: no box,
    // the focus, the field's text where it is known, the default-button look on the focused
    // button only.
    bool check() {
        HWND focus = quiz.control(model.focus);
        // The focused push button looks like the default one, and no other does.
        auto defaultLook = [&] {
            for (int n = 1; n <= 9; ++n) {
                HWND button = quiz.control("Command" + std::to_string(n));
                const bool looks =
                    (GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
                if (looks != (button == focus)) {
                    return false;
                }
            }
            return true;
        };
        const std::optional<Box> box = quiz.openBox();
        const HWND shownFocus = quiz.focus();
        const std::wstring shownField = quiz.field();
        const bool looks = defaultLook();
        const bool ok = !box && shownFocus == focus &&
                        (!model.field.text || shownField == *model.field.text) && looks;
        if (!ok) {
            report.fail("after " + lastBatch + ": expected the focus on " + model.focus +
                        (model.field.text ? ", the field " + quoted(*model.field.text) : "") +
                        "; the focus is on " + quiz.nameOf(shownFocus) + ", the field " +
                        quoted(shownField) +
                        (box ? ", a box " + quoted(box->prompt) + " is open" : "") +
                        (looks ? "" : ", and another button looks default"));
        }
        return ok;
    }

    // The program is alive, answers at once and shows at most one box.
    bool checkpoint() {
        DWORD_PTR result = 0;
        const bool answers =
            quiz.program().running() &&
            SendMessageTimeoutW(quiz.window(), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &result);
        const std::size_t open = topLevelWindows(quiz.program().id(), L"#32770").size();
        if (!answers || open > 1) {
            return report.fail("after batch " + std::to_string(batches) + ": the program " +
                               (answers ? "answers" : "does not answer") + ", " +
                               std::to_string(open) + " boxes open");
        }
        return true;
    }

    Report& report;
    Quiz& quiz;
    std::mt19937 rng;
    WindowModel model;
    RECT client{}, outer{};
    std::vector<RECT> boxPlaces;
    bool captionLastBatch = false;
    const std::wstring praise_{praise}, rebuke_{rebuke};
};

std::uint32_t numberFrom(const wchar_t* variable, std::uint32_t otherwise) {
    wchar_t value[32] = {};
    if (!GetEnvironmentVariableW(variable, value, 32) || !*value) {
        return otherwise;
    }
    return static_cast<std::uint32_t>(std::wcstoul(value, nullptr, 10));
}

} // namespace

void randomScenario(Report& report, const std::wstring& path) {
    const std::uint32_t seed = numberFrom(L"KUMBRY_SEED", std::random_device{}());
    const int events = static_cast<int>(numberFrom(L"KUMBRY_EVENTS", 3000));
    HDC screen = GetDC(nullptr);
    const UINT dpi = static_cast<UINT>(GetDeviceCaps(screen, LOGPIXELSX));
    ReleaseDC(nullptr, screen);
    const std::string replay = "--dpi " + std::to_string(dpi) + " --seed " + std::to_string(seed) +
                               " --events " + std::to_string(events);
    report.note("seed " + std::to_string(seed) + ", " + std::to_string(events) + " events at " +
                std::to_string(dpi) + " DPI (replay with " + replay + ")");
    Quiz quiz(report, path);
    if (!quiz.ready()) {
        return;
    }
    RandomRound round(report, quiz, seed, dpi);
    const bool played = round.play(events);
    report.check(played, std::to_string(round.sent) + " input events in " +
                             std::to_string(round.batches) + " batches as the model predicted");
    if (!played) {
        report.note("at batch " + std::to_string(round.batches) + ", after " +
                    std::to_string(round.sent) + " events (replay with " + replay +
                    "): " + round.lastBatch);
        quiz.closeStrayBoxes();
    }
    report.note("boxes seen: " + std::to_string(round.praised) + " praising, " +
                std::to_string(round.rebuked) + " rebuking, " + std::to_string(round.boxes) +
                " in all");
    if (!report.check(quiz.program().running(), "the program is still running") || !played) {
        return; // a round cut short has verdicts on their way that it did not count
    }
    quiz.expectResults(round.praised, round.rebuked, "the results after the random input");
    report.check(!quiz.openBox(), "no box is left open");
}
