// Thousands of random real input events sent to the running program from a seeded generator:
// clicks on every kind of control, on the empty form and on the caption; Enter, keypad Enter,
// Ctrl+M, Escape, Tab, Shift+Tab, Space, the arrows, Delete, Backspace, Ctrl+A, Ctrl+V and Alt;
// typed letters and whole right answers. Input goes in batches, each ending at the first event
// that opens a box: keys in bursts of one SendInput call, each click once the program has taken
// everything sent before it. A model of the window predicts what each event does: where the
// keyboard is, which puzzle is selected, what the field holds (while that is knowable) and which
// event opens a box. The driver takes up every box (its title, its prompt against the model's
// verdict), clicks and types at the window behind it and closes it in one of the ways a box
// closes. After each batch it waits until the program has taken all its input, and then
// compares the window with the model once. Every so many batches, and at the end, it checks that
// the program is alive and answers, that at most one box is open, and at the end that the
// results count exactly the verdicts seen.
//
// The input depends only on the seed, the DPI and the number of events: KUMBRY_SEED and
// KUMBRY_EVENTS replay a run (a failing run prints all three).

#include "FormDescription.h"
#include "Quiz.h"
#include "Scenarios.h"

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

std::wstring upper(std::wstring text) {
    CharUpperBuffW(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

// The answer field's text, caret and selection. The text is unknown (nullopt) once it cannot be
// known: an edit where a mouse click left the caret.
struct Field {
    std::optional<std::wstring> text = std::wstring();
    std::size_t caret = 0;
    std::optional<std::pair<std::size_t, std::size_t>> selection;
    bool caretKnown = true;

    void set(std::wstring value) {
        caret = value.size();
        text = std::move(value);
        selection.reset();
        caretKnown = true;
    }
    void selectAll() {
        if (text) {
            selection.reset();
            if (!text->empty()) {
                selection = std::pair<std::size_t, std::size_t>{0, text->size()};
            }
            caret = text->size();
            caretKnown = true;
        }
    }
    // A click places the caret under the pointer, and may select a word.
    void caretLost() {
        if (!text || !text->empty()) {
            caretKnown = false;
            selection.reset();
        }
    }
    bool editable() {
        if (!caretKnown) {
            text.reset();
        }
        return text.has_value();
    }
    void insert(std::wstring_view chars) {
        if (!editable()) {
            return;
        }
        if (selection) {
            text->erase(selection->first, selection->second - selection->first);
            caret = selection->first;
            selection.reset();
        }
        text->insert(caret, chars);
        caret += chars.size();
    }
    void backspace() {
        if (!editable()) {
            return;
        }
        if (selection) {
            insert(L"");
        } else if (caret > 0) {
            text->erase(--caret, 1);
        }
    }
    void erase() {
        if (!editable()) {
            return;
        }
        if (selection) {
            insert(L"");
        } else if (caret < text->size()) {
            text->erase(caret, 1);
        }
    }
    // Left and Right: one character on from the caret. Over a selection the selection goes, and
    // where the caret then stands differs from system to system (one on from the caret, or the
    // selection's own end).
    void move(int by) {
        if (!caretKnown || !text) {
            return;
        }
        if (selection) {
            caretLost();
            return;
        }
        caret = by < 0 ? (caret > 0 ? caret - 1 : 0) : std::min(text->size(), caret + 1);
    }
};

// What an event opens: a box, or (a click on the caption) perhaps the desktop in front.
enum class Opens { Nothing, Verdict, Results, Caption };

// One piece of input: its key events or the point of its click, and what the model says it
// does.
struct Piece {
    std::vector<INPUT> events;
    std::optional<POINT> click;
    int count; // input events as a person makes them: key presses, characters, clicks
    Opens opens;
    std::string what;
};

class Model {
public:
    Model(const Quiz& quiz, UINT dpi) : quiz(quiz), dpi(dpi) {
        for (const ControlRow& row : form1Description.controls) {
            if (HWND control = quiz.control(row.name)) {
                rects.push_back({row.name, screenRect(control), row.kind});
                if (row.kind != ControlKind::Label) {
                    tabOrder.push_back(row.name);
                }
            }
        }
        // The arrow keys go to the neighbours in the window system's order of the controls.
        for (HWND child : childrenOf(quiz.window())) {
            zOrder.push_back(quiz.nameOf(child));
        }
    }

    std::string focus = "Picture1";
    int puzzle = 0;
    Field field;
    std::wstring clipboard;

    // The control under screen point (x, y), or "".
    std::string controlAt(int x, int y) const {
        for (const auto& r : rects) {
            if (x >= r.rect.left && x < r.rect.right && y >= r.rect.top && y < r.rect.bottom) {
                // Where a picture box covers a label, the box takes the click.
                if (r.kind == ControlKind::Label && coveredByOther(r.name, x, y)) {
                    continue;
                }
                return r.name;
            }
        }
        return "";
    }
    // Points this close to a control's edge could land on either side of it.
    bool nearAnEdge(int x, int y) const {
        const int margin = MulDiv(3, static_cast<int>(dpi), 96) + 1;
        for (const auto& r : rects) {
            const RECT& c = r.rect;
            const bool insideX = x >= c.left - margin && x < c.right + margin;
            const bool insideY = y >= c.top - margin && y < c.bottom + margin;
            const bool onX = std::abs(x - c.left) < margin || std::abs(x - c.right) < margin;
            const bool onY = std::abs(y - c.top) < margin || std::abs(y - c.bottom) < margin;
            if ((onX && insideY) || (onY && insideX)) {
                return true;
            }
        }
        return false;
    }
    const RECT& rectOf(const std::string& name) const {
        for (const auto& r : rects) {
            if (r.name == name) {
                return r.rect;
            }
        }
        return rects.front().rect;
    }
    std::vector<std::string> controlNames() const {
        std::vector<std::string> names;
        for (const auto& r : rects) {
            names.push_back(r.name);
        }
        return names;
    }

    void moveFocus(const std::string& to, bool byTab = false) {
        if (to == "Text1" && focus != "Text1" && byTab) {
            // The dialog keys select the whole text of a field they reach.
            field.selectAll();
        }
        focus = to;
    }
    // A numbered button pressed (by mouse, Space or Enter): its puzzle, the focus in the emptied
    // field; the results button opens the results.
    Opens pressButton(const std::string& name) {
        const int n = std::stoi(name.substr(std::string_view("Command").size()));
        if (n == 9) {
            return Opens::Results;
        }
        puzzle = n;
        moveFocus("Text1");
        field.set(L"");
        return Opens::Nothing;
    }
    Opens click(const std::string& target) {
        if (target.empty() || target.starts_with("Label")) {
            return Opens::Nothing; // the form, a label: nothing takes the focus
        }
        moveFocus(target);
        if (target == "Text1") {
            field.caretLost();
            return Opens::Nothing;
        }
        return target.starts_with("Command") ? pressButton(target) : Opens::Nothing;
    }
    bool inField() const { return focus == "Text1"; }
    bool onButton() const { return focus.starts_with("Command"); }
    void tab(int step) {
        auto at = std::find(tabOrder.begin(), tabOrder.end(), focus) - tabOrder.begin();
        const auto n = static_cast<std::ptrdiff_t>(tabOrder.size());
        moveFocus(tabOrder[static_cast<std::size_t>(((at + step) % n + n) % n)], true);
    }
    // An arrow key on a button: the dialog keys move to the neighbouring control in the window
    // system's order, if that control takes the focus (a label does not).
    void arrowFromButton(int step) {
        auto at = std::find(zOrder.begin(), zOrder.end(), focus) - zOrder.begin();
        const auto n = static_cast<std::ptrdiff_t>(zOrder.size());
        const std::string& next = zOrder[static_cast<std::size_t>(((at + step) % n + n) % n)];
        if (!next.starts_with("Label")) {
            focus = next;
        }
    }
    // With no puzzle selected every answer is wrong, the empty one included.
    bool verdictIsPraise(const std::wstring& text) const {
        return puzzle &&
               upper(text) == upper(std::wstring(answers[static_cast<std::size_t>(puzzle - 1)]));
    }
    // The verdict box closed: the keyboard is back in the field, emptied after a rebuke.
    void afterVerdict(bool rebuked) {
        focus = "Text1";
        if (rebuked) {
            field.set(L"");
        }
    }

private:
    struct Place {
        std::string name;
        RECT rect;
        ControlKind kind;
    };
    bool coveredByOther(const std::string& label, int x, int y) const {
        for (const auto& r : rects) {
            if (r.name != label && r.kind != ControlKind::Label && x >= r.rect.left &&
                x < r.rect.right && y >= r.rect.top && y < r.rect.bottom) {
                return true;
            }
        }
        return false;
    }
    const Quiz& quiz;
    UINT dpi;
    std::vector<Place> rects;
    std::vector<std::string> tabOrder;
    std::vector<std::string> zOrder;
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
        case Kind::ClickControl: {
            std::vector<std::string> names = model.controlNames();
            std::erase(names, "Command9");
            const std::string name = names[static_cast<std::size_t>(below(int(names.size())))];
            return click(pointIn(name), "a click on " + name);
        }
        case Kind::ClickResults:
            return click(pointIn("Command9"), "a click on Command9");
        case Kind::ClickCaption: {
            // The middle of the caption, clear of its buttons; the window is active already.
            const int width = outer.right - outer.left;
            const int x = outer.left + width / 3 + below(width / 3);
            const int y = (outer.top + client.top) / 2;
            return {{}, POINT{x, y}, 1, Opens::Caption, "a click on the caption"};
        }
        case Kind::Letters:
        case Kind::Answer: {
            std::wstring word;
            if (kind == Kind::Letters) {
                word = randomLetters();
            } else {
                const int puzzle = model.puzzle && chance(0.8) ? model.puzzle : 1 + below(8);
                word = mixedCase(rng, answers[static_cast<std::size_t>(puzzle - 1)]);
            }
            if (model.inField()) {
                model.field.insert(word);
            }
            return {characters(word), std::nullopt, static_cast<int>(word.size()), Opens::Nothing,
                    "typing " + quoted(word)};
        }
        case Kind::Enter:
        case Kind::KeypadEnter:
        case Kind::CtrlM: {
            const char* name = kind == Kind::Enter         ? "Enter"
                               : kind == Kind::KeypadEnter ? "keypad Enter"
                                                           : "Ctrl+M";
            std::vector<INPUT> events = kind == Kind::CtrlM
                                            ? keyStroke('M', {VK_CONTROL})
                                            : keyStroke(VK_RETURN, {}, kind == Kind::KeypadEnter);
            Opens opens = Opens::Nothing;
            if (model.inField()) {
                opens = Opens::Verdict;
            } else if (model.onButton() && kind != Kind::CtrlM) {
                // Enter presses a focused button, as in a dialog.
                opens = model.pressButton(model.focus);
            }
            return {events, std::nullopt, 1, opens, name};
        }
        case Kind::Tab:
        case Kind::ShiftTab:
            model.tab(kind == Kind::Tab ? 1 : -1);
            return {kind == Kind::Tab ? keyStroke(VK_TAB) : keyStroke(VK_TAB, {VK_SHIFT}),
                    std::nullopt, 1, Opens::Nothing, kind == Kind::Tab ? "Tab" : "Shift+Tab"};
        case Kind::Escape:
            return {keyStroke(VK_ESCAPE), std::nullopt, 1, Opens::Nothing, "Escape"};
        case Kind::Space: {
            Opens opens = Opens::Nothing;
            if (model.inField()) {
                model.field.insert(L" ");
            } else if (model.onButton()) {
                opens = model.pressButton(model.focus);
            }
            return {keyStroke(VK_SPACE), std::nullopt, 1, opens, "Space"};
        }
        case Kind::Arrow: {
            const WORD keys[] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN};
            const WORD key = keys[below(4)];
            const bool back = key == VK_LEFT || key == VK_UP;
            if (model.inField()) {
                if (key == VK_LEFT || key == VK_RIGHT) {
                    model.field.move(back ? -1 : 1);
                } else {
                    model.field.caretLost(); // up and down differ from system to system
                }
            } else if (model.onButton()) {
                model.arrowFromButton(back ? -1 : 1);
            }
            return {keyStroke(key, {}, true), std::nullopt, 1, Opens::Nothing, "an arrow key"};
        }
        case Kind::Delete:
            if (model.inField()) {
                model.field.erase();
            }
            return {keyStroke(VK_DELETE, {}, true), std::nullopt, 1, Opens::Nothing, "Delete"};
        case Kind::Backspace:
            if (model.inField()) {
                model.field.backspace();
            }
            return {keyStroke(VK_BACK), std::nullopt, 1, Opens::Nothing, "Backspace"};
        case Kind::CtrlA:
            if (model.inField()) {
                model.field.selectAll();
            }
            return {keyStroke('A', {VK_CONTROL}), std::nullopt, 1, Opens::Nothing, "Ctrl+A"};
        case Kind::CtrlV:
            if (model.inField()) {
                model.field.insert(model.clipboard);
            }
            return {keyStroke('V', {VK_CONTROL}), std::nullopt, 1, Opens::Nothing, "Ctrl+V"};
        case Kind::Alt: {
            // Alt alone takes the keyboard to the window's menu; Escape or Alt again gives it
            // back where it was.
            std::vector<INPUT> events = keyStroke(VK_MENU);
            const std::vector<INPUT> back = keyStroke(chance(0.5) ? VK_ESCAPE : VK_MENU);
            events.insert(events.end(), back.begin(), back.end());
            return {events, std::nullopt, 2, Opens::Nothing, "Alt, then Alt or Escape"};
        }
        }
        return {{}, std::nullopt, 0, Opens::Nothing, "nothing"};
    }

    bool runBatch() {
        std::vector<INPUT> keys;
        lastBatch = "[the focus on " + model.focus + "] ";
        Opens opened = Opens::Nothing;
        int count = 0;
        // Now and then an answer typed whole over whatever the field holds, and sent.
        if (model.inField() && model.puzzle && chance(0.15)) {
            const std::wstring word =
                mixedCase(rng, answers[static_cast<std::size_t>(model.puzzle - 1)]);
            model.field.selectAll();
            model.field.insert(word);
            for (auto part :
                 {keyStroke('A', {VK_CONTROL}), characters(word), keyStroke(VK_RETURN)}) {
                keys.insert(keys.end(), part.begin(), part.end());
            }
            count = static_cast<int>(word.size()) + 2;
            opened = Opens::Verdict;
            lastBatch += "Ctrl+A, " + quoted(word) + ", Enter";
        } else {
            // One click on the caption in a row: two would be a double click.
            const bool caption = !captionLastBatch;
            captionLastBatch = false;
            for (int i = 0, most = 1 + below(12); i < most; ++i) {
                Piece piece = next(caption);
                captionLastBatch = piece.opens == Opens::Caption;
                lastBatch += (lastBatch.ends_with("] ") ? "" : ", ") + piece.what;
                count += piece.count;
                if (piece.click) {
                    // Keys go out in bursts; a click comes once the program has taken what went
                    // before, as a hand on the mouse follows what the eye sees.
                    if (!send(std::exchange(keys, {})) || !click(*piece.click)) {
                        return false;
                    }
                } else {
                    keys.insert(keys.end(), piece.events.begin(), piece.events.end());
                }
                if (piece.opens != Opens::Nothing) {
                    opened = piece.opens;
                    break;
                }
            }
        }
        if (!send(keys)) {
            return false;
        }
        // A click right after the Enter that opens a box, sent without waiting: it belongs to
        // the window the box then blocks, and does nothing.
        if (opened == Opens::Verdict && !boxPlaces.empty() && chance(0.3)) {
            ++count;
            lastBatch += ", a click behind the box";
            const std::optional<POINT> at = pointBehindBoxes();
            if (!at) {
                return false;
            }
            if (!clickAt(at->x, at->y)) {
                return report.fail("after " + lastBatch + ": the pointer does not get to " +
                                   point(*at));
            }
        }
        sent += count;
        if (!taken()) {
            return false;
        }
        if (opened == Opens::Verdict) {
            return takeVerdict();
        }
        if (opened == Opens::Results) {
            return takeResults();
        }
        // On Windows a click on the caption is the window's own, and it stays in front.
        if (opened == Opens::Caption && GetForegroundWindow() != quiz.window()) {
            return report.fail("after " + lastBatch + ": the window is no longer in front");
        }
        return check();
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
    Model model;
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
