// The rules of the window for the random scenario; the comments in WindowModel.h state them, in
// the same words as tests/e2e/input_model.py.

#include "WindowModel.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The text comes in by value because CharUpperBuffW changes the buffer in place. The verdict check
// passes both sides through here, so letter case does not count.
std::wstring upper(std::wstring text) {
    CharUpperBuffW(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

// The name `step` places on from `name` in `order`, round and round.
const std::string& stepThrough(const std::vector<std::string>& order, const std::string& name,
                               int step) {
    // The second `+ n` and `% n` are for steps back, as C++ keeps the sign of a negative
    // remainder: with 3 names, -1 from index 0 gives (-1 + 3) % 3 = 2, the last one. The order
    // must not be empty, or this divides by zero.
    const auto at = std::find(order.begin(), order.end(), name) - order.begin();
    const auto n = static_cast<std::ptrdiff_t>(order.size());
    return order[static_cast<std::size_t>(((at + step) % n + n) % n)];
}

} // namespace

void Field::set(std::wstring value) {
    // The length has to be read before the move below, which leaves `value` with unspecified
    // contents.
    caret = value.size();
    text = std::move(value);
    selection.reset();
    caretKnown = true;
}

void Field::selectAll() {
    // Unknown text stays unknown, since its length and so the caret's place cannot be told. Empty
    // text gets no selection, so a selection made here holds at least one character.
    if (text) {
        selection.reset();
        if (!text->empty()) {
            selection = std::pair<std::size_t, std::size_t>{0, text->size()};
        }
        caret = text->size();
        caretKnown = true;
    }
}

void Field::caretLost() {
    // In a field known to be empty the caret can only be at 0, so nothing is lost there.
    if (!text || !text->empty()) {
        caretKnown = false;
        selection.reset();
    }
}

bool Field::editable() {
    if (!caretKnown) {
        text.reset();
    }
    return text.has_value();
}

void Field::insert(std::wstring_view chars) {
    if (!editable()) {
        return;
    }
    // With "abcd" wholly selected, inserting "x" erases [0, 4), puts the caret at 0 and ends with
    // "x" and the caret at 1.
    if (selection) {
        text->erase(selection->first, selection->second - selection->first);
        caret = selection->first;
        selection.reset();
    }
    text->insert(caret, chars);
    caret += chars.size();
}

void Field::backspace() {
    if (!editable()) {
        return;
    }
    if (selection) {
        // Inserting nothing still removes the selection and leaves the caret at its start.
        insert(L"");
    } else if (caret > 0) {
        text->erase(--caret, 1);
    }
}

void Field::erase() {
    if (!editable()) {
        return;
    }
    if (selection) {
        insert(L"");
    } else if (caret < text->size()) {
        text->erase(caret, 1);
    }
}

void Field::move(int by) {
    // Unlike the edits this does not go through editable(): moving a caret whose place is unknown
    // changes no text, so the text stays known.
    if (!caretKnown || !text) {
        return;
    }
    if (selection) {
        caretLost();
        return;
    }
    // The caret is unsigned, so it is tested before the subtraction; 0 - 1 would wrap to a huge
    // index.
    caret = by < 0 ? (caret > 0 ? caret - 1 : 0) : std::min(text->size(), caret + 1);
}

WindowModel::WindowModel(const Quiz& quiz, UINT dpi) : dpi(dpi) {
    // The places are screen coordinates read once here, so they hold only while the window neither
    // moves nor changes size.
    for (const ControlRow& row : form1Description.controls) {
        if (HWND control = quiz.control(row.name)) {
            rects.push_back({row.name, screenRect(control), row.kind});
            if (row.kind != ControlKind::Label) {
                tabOrder.push_back(row.name);
            }
        }
    }
    // Labels are kept in this order, unlike the tab order, because arrow() has to know when the
    // neighbour is one.
    for (HWND child : childrenOf(quiz.window())) {
        zOrder.push_back(quiz.nameOf(child));
    }
}

std::string WindowModel::controlAt(int x, int y) const {
    for (const auto& r : rects) {
        if (x >= r.rect.left && x < r.rect.right && y >= r.rect.top && y < r.rect.bottom) {
            // The search goes on past a covered label, so the control lying over it is found even
            // when it comes later in the table.
            if (r.kind == ControlKind::Label && coveredByOther(r.name, x, y)) {
                continue;
            }
            return r.name;
        }
    }
    return "";
}

bool WindowModel::nearAnEdge(int x, int y) const {
    // The margin grows with the DPI: 3 + 1 = 4 pixels at 96 DPI, 6 + 1 = 7 at 192.
    const int margin = MulDiv(3, static_cast<int>(dpi), 96) + 1;
    for (const auto& r : rects) {
        const RECT& c = r.rect;
        const bool insideX = x >= c.left - margin && x < c.right + margin;
        const bool insideY = y >= c.top - margin && y < c.bottom + margin;
        const bool onX = std::abs(x - c.left) < margin || std::abs(x - c.right) < margin;
        const bool onY = std::abs(y - c.top) < margin || std::abs(y - c.bottom) < margin;
        // Being level with an edge is not enough: the point must also lie within the control's
        // extent along that edge, widened by the margin.
        if ((onX && insideY) || (onY && insideX)) {
            return true;
        }
    }
    return false;
}

const RECT& WindowModel::rectOf(const std::string& name) const {
    for (const auto& r : rects) {
        if (r.name == name) {
            return r.rect;
        }
    }
    // An unknown name gets the first control's place, so at least one control must have been
    // found.
    return rects.front().rect;
}

std::vector<std::string> WindowModel::controlNames() const {
    std::vector<std::string> names;
    for (const auto& r : rects) {
        names.push_back(r.name);
    }
    return names;
}

void WindowModel::moveFocus(const std::string& to, bool byTab) {
    // This reads the old focus, so it must come before the assignment below; a field that already
    // has the keyboard is not selected again.
    if (to == "Text1" && focus != "Text1" && byTab) {
        field.selectAll();
    }
    focus = to;
}

Opens WindowModel::pressButton(const std::string& name) {
    // The number is what follows "Command", so "Command4" gives 4; std::stoi throws if no digits
    // follow.
    const int n = std::stoi(name.substr(std::string_view("Command").size()));
    if (n == 9) {
        return Opens::Results;
    }
    puzzle = n;
    moveFocus("Text1");
    field.set(L"");
    return Opens::Nothing;
}

Opens WindowModel::click(const std::string& target) {
    if (target.empty() || target.starts_with("Label")) {
        return Opens::Nothing;
    }
    // The focus moves before the press, so Command9 keeps it, while a numbered button passes it on
    // to the field in pressButton().
    moveFocus(target);
    if (target == "Text1") {
        field.caretLost();
        return Opens::Nothing;
    }
    return target.starts_with("Command") ? pressButton(target) : Opens::Nothing;
}

Opens WindowModel::enter(bool ctrlM) {
    if (inField()) {
        return Opens::Verdict;
    }
    if (onButton() && !ctrlM) {
        return pressButton(focus);
    }
    return Opens::Nothing;
}

void WindowModel::tab(int step) { moveFocus(stepThrough(tabOrder, focus, step), true); }

Opens WindowModel::space() {
    if (inField()) {
        field.insert(L" ");
    } else if (onButton()) {
        return pressButton(focus);
    }
    return Opens::Nothing;
}

void WindowModel::type(std::wstring_view text) {
    if (inField()) {
        field.insert(text);
    }
}

void WindowModel::arrow(WORD key) {
    const bool back = key == VK_LEFT || key == VK_UP;
    if (inField()) {
        if (key == VK_LEFT || key == VK_RIGHT) {
            field.move(back ? -1 : 1);
        } else {
            field.caretLost();
        }
    } else if (onButton()) {
        const std::string& next = stepThrough(zOrder, focus, back ? -1 : 1);
        // A label as neighbour ends the move: the focus stays on the button rather than skipping
        // to the control beyond.
        if (!next.starts_with("Label")) {
            focus = next;
        }
    }
}

void WindowModel::erase() {
    if (inField()) {
        field.erase();
    }
}

void WindowModel::backspace() {
    if (inField()) {
        field.backspace();
    }
}

void WindowModel::selectAll() {
    if (inField()) {
        field.selectAll();
    }
}

void WindowModel::paste() {
    if (inField()) {
        field.insert(clipboard);
    }
}

bool WindowModel::verdictIsPraise(const std::wstring& text) const {
    // The test of `puzzle` comes first because 0 would index answers[-1]; puzzle 1 reads
    // answers[0].
    return puzzle &&
           upper(text) == upper(std::wstring(answers[static_cast<std::size_t>(puzzle - 1)]));
}

void WindowModel::afterVerdict(bool rebuked) {
    // The focus is set without selecting anything, so after praise the field keeps its text, caret
    // and selection.
    focus = "Text1";
    if (rebuked) {
        field.set(L"");
    }
}

bool WindowModel::coveredByOther(const std::string& label, int x, int y) const {
    for (const auto& r : rects) {
        if (r.name != label && r.kind != ControlKind::Label && x >= r.rect.left &&
            x < r.rect.right && y >= r.rect.top && y < r.rect.bottom) {
            return true;
        }
    }
    return false;
}
