#pragma once

#include "Compose.h"
#include "Procedure.h"
#include "QuizView.h"
#include "UpperCase.h"

#include <cstdint>
#include <string>

// The quiz window's state and its event procedures: which answer belongs to which puzzle, how the
// entry is normalised and compared, what is counted and which message the user sees.
//
// Each procedure is called for one control event and reaches the window only through QuizView.
// One that shows a message waits there for its answer: it returns a Procedure, which the window
// keeps until it has ended, and no other procedure runs meanwhile.
class Form1 {
public:
    Form1(QuizView& view, UpperCase upperCase, Compose compose);

    // The numbered buttons: select puzzle N, focus the entry field and empty it.
    Procedure Command1_Click();
    Procedure Command2_Click();
    Procedure Command3_Click();
    Procedure Command4_Click();
    Procedure Command5_Click();
    Procedure Command6_Click();
    Procedure Command7_Click();
    Procedure Command8_Click();
    // The results button: both counts, each in its own box.
    Procedure Command9_Click();
    // The entry field changed: keep its upper-cased copy.
    void Text1_Change();
    // A character key in the entry field, before the field handles it. Carriage return (13)
    // checks the answer; the code is never changed, so the field then handles the key as usual.
    // (Not a coroutine itself: KeyAscii belongs to the caller and is read only before anything
    // waits.)
    Procedure Text1_KeyPress(std::int16_t& KeyAscii);
    // The answer check.
    Procedure loading();

    // Expected answer of the puzzle last selected; empty while none is selected.
    std::u16string answer;
    // Upper-cased copy of the entry field, kept by Text1_Change (as typed: composed only for the
    // check).
    std::u16string entry;
    // Answers accepted and answers rejected. Both count on for as long as anyone can play.
    std::uint64_t correctCount = 0;
    std::uint64_t wrongCount = 0;

private:
    Procedure selectPuzzle(const char16_t* expected);

    QuizView& view;
    UpperCase upperCase;
    Compose compose;
};
