#pragma once

#include "Procedure.h"

#include <string>

// The four things the quiz rules ask of the window. The rules never touch a widget; whoever shows
// the quiz (the Qt window, or a test's fake) carries these out.
class QuizView {
public:
    virtual ~QuizView() = default;

    // The current text of the entry field.
    virtual std::u16string getEntryText() const = 0;
    // Replaces the entry field's text. When this changes the text, Form1::Text1_Change has run
    // before the call returns, exactly as it does for typed changes.
    virtual void setEntryText(const std::u16string& text) = 0;
    // Gives the entry field the keyboard focus.
    virtual void focusEntry() = 0;
    // Shows a modal message box (title "tamlo", warning icon, one OK button). The procedure that
    // shows it awaits the result (`co_await view.showMessage(...)`) and goes on only once the
    // user has closed the box; until then nothing else of the window runs.
    virtual MessageAnswer showMessage(const std::u16string& prompt) = 0;
};
