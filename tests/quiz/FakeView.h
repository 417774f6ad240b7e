#pragma once

#include "Form1.h"
#include "QuizView.h"

#include <cstdint>
#include <utility>
#include <vector>

// A window stand-in that behaves like the real entry field (a change of its text runs
// Text1_Change before setEntryText returns) and records every call in order, together with the
// counters as they stood at that moment, so tests can check what happened before what.
//
// A box is answered as soon as it is shown, or, with answersAtOnce off, when the test says so
// (answer()): the procedure that showed it waits until then.
class FakeView : public QuizView {
public:
    enum class Kind { Focus, SetText, Message };
    struct Call {
        Kind kind;
        std::u16string text;
        std::uint64_t correct;
        std::uint64_t wrong;
    };

    Form1* form = nullptr;
    std::u16string field;
    std::vector<Call> calls;
    bool answersAtOnce = true;
    // The procedure the last key or click started, kept while it waits.
    Procedure running;

    std::u16string getEntryText() const override { return field; }
    void setEntryText(const std::u16string& text) override {
        record(Kind::SetText, text);
        if (text != field) {
            field = text;
            form->Text1_Change();
        }
    }
    void focusEntry() override { record(Kind::Focus, {}); }
    MessageAnswer showMessage(const std::u16string& prompt) override {
        record(Kind::Message, prompt);
        return answersAtOnce ? MessageAnswer() : MessageAnswer(waiting);
    }
    // Whether a procedure waits for a box's answer.
    bool boxOpen() const { return bool(waiting); }
    // Answers the open box: the procedure that showed it goes on.
    void answer() { std::exchange(waiting, {}).resume(); }

    // Types text into the field one character at a time, as keystrokes would.
    void type(const std::u16string& text) {
        for (char16_t c : text) {
            field.push_back(c);
            form->Text1_Change();
        }
    }
    // Presses Enter in the field; returns the key code as the procedure left it.
    std::int16_t pressEnter() {
        std::int16_t key = 13;
        running = form->Text1_KeyPress(key);
        return key;
    }
    std::vector<std::u16string> messages() const {
        std::vector<std::u16string> out;
        for (const Call& c : calls) {
            if (c.kind == Kind::Message) {
                out.push_back(c.text);
            }
        }
        return out;
    }

private:
    std::coroutine_handle<> waiting;

    void record(Kind kind, const std::u16string& text) {
        calls.push_back({kind, text, form->correctCount, form->wrongCount});
    }
};
