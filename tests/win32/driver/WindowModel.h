#pragma once

// What the quiz window does with each piece of input, as far as a test can know it in advance:
// which control holds the keyboard, which puzzle is selected, what the answer field holds (while
// that is known), and which input opens a message box. The random scenario draws its input and
// asks this model what each piece does.
//
// The Linux random test has a model of its own, tests/e2e/input_model.py: it runs as Debian's
// Python beside the X server while this one runs inside Wine, so they share no code. They state
// the same rules in the same order and in the same words, each rule a comment on the function
// that holds it; where the two windows differ (the Windows dialog keys, a Qt line edit) the rule
// says so in both. A rule changed in one belongs changed in the other.

#include "FormDescription.h"
#include "Quiz.h"

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The answer field's text, caret and selection. The text is unknown (nullopt) once it cannot be
// known: typing where a mouse click left the caret.
struct Field {
    std::optional<std::wstring> text = std::wstring();
    std::size_t caret = 0;
    std::optional<std::pair<std::size_t, std::size_t>> selection; // [start, end)
    bool caretKnown = true;

    // Text the program sets (emptied by a new puzzle or a rebuke): the caret at its end, nothing
    // selected.
    void set(std::wstring value);
    // Ctrl+A, or the keyboard arriving by Tab: all of it selected, the caret at its end.
    void selectAll();
    // A click places the caret under the pointer, and may select a word.
    void caretLost();
    // Typed or pasted text replaces the selection, or goes in at the caret.
    void insert(std::wstring_view chars);
    // Backspace takes the selection, or the character before the caret.
    void backspace();
    // Delete takes the selection, or the character after the caret.
    void erase();
    // Left and Right: one character on from the caret. Over a selection the selection goes, and
    // where the caret then stands differs from system to system (one on from the caret, or the
    // selection's own end).
    void move(int by);

private:
    // Once the caret is not known, the next edit makes the text unknown too.
    bool editable();
};

// What an event opens: a box, or (a click on the caption) perhaps the desktop in front.
enum class Opens { Nothing, Verdict, Results, Caption };

class WindowModel {
public:
    // The controls' places on the screen and the tab order, from the form table; the window
    // system's order of the controls, for the arrow keys. (The Linux model is given the places
    // and writes the tab order out.)
    WindowModel(const Quiz& quiz, UINT dpi);

    std::string focus = "Picture1";
    int puzzle = 0; // 0: none selected yet
    Field field;
    std::wstring clipboard;

    // The control under a point of the screen, or "". Where a picture box covers a label, the
    // box takes the click.
    std::string controlAt(int x, int y) const;
    // Points this close to a control's edge could land on either side of it.
    bool nearAnEdge(int x, int y) const;
    const RECT& rectOf(const std::string& name) const;
    std::vector<std::string> controlNames() const;

    bool inField() const { return focus == "Text1"; }
    bool onButton() const { return focus.starts_with("Command"); }

    // The keyboard moves to a control. Reaching the field by Tab selects its whole text. On
    // Linux the selection also goes when the keyboard leaves the field (a Qt line edit's way); a
    // Windows edit control keeps it.
    void moveFocus(const std::string& to, bool byTab = false);
    // A numbered button pressed (by mouse, Space, or on Windows Enter): its puzzle selected, the
    // keyboard in the emptied field. The results button opens the results.
    Opens pressButton(const std::string& name);

    // Each of these is one piece of input; it returns the box it opens, if any.

    // A click: on the form or a label nothing takes the keyboard; in the field it moves the
    // caret; a button takes the keyboard and is pressed.
    Opens click(const std::string& target);
    // Enter, keypad Enter or Ctrl+M: in the field it answers. (On Windows Enter on a focused
    // button presses it, as in a dialog, and Ctrl+M does not; on Linux neither does.)
    Opens enter(bool ctrlM);
    // Tab and Shift+Tab: the next or previous stop of the form's tab order, round and round.
    void tab(int step);
    // Space: a space in the field; on a button it presses it.
    Opens space();
    // Letters typed, or whole answers: into the field if it has the keyboard, else nowhere.
    void type(std::wstring_view text);
    // An arrow key: in the field Left and Right move the caret (Up and Down differ from system
    // to system); on a button the dialog keys move to the neighbouring control in the window
    // system's order, if that control takes the focus (a label does not).
    void arrow(WORD key);
    // Delete, Backspace, Ctrl+A, Ctrl+V: edits of the field, if it has the keyboard. (Delete and
    // the arrow keys are not sent on Linux; Escape does nothing the model need know.)
    void erase();
    void backspace();
    void selectAll();
    void paste();

    // With no puzzle selected every answer is wrong, the empty one included.
    bool verdictIsPraise(const std::wstring& text) const;
    // The verdict box closed: the keyboard is back in the field, emptied after a rebuke.
    void afterVerdict(bool rebuked);

private:
    struct Place {
        std::string name;
        RECT rect;
        ControlKind kind;
    };
    bool coveredByOther(const std::string& label, int x, int y) const;

    UINT dpi;
    std::vector<Place> rects;
    std::vector<std::string> tabOrder;
    std::vector<std::string> zOrder;
};
