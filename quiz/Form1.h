#pragma once

#include "QuizView.h"
#include "UpperCase.h"

#include <cstdint>
#include <string>

// The quiz window's state and its event procedures: which answer belongs to which puzzle, how the
// entry is normalised and compared, what is counted and which message the user sees.
//
// Each procedure is called for one control event and reaches the window only through QuizView.
class Form1 {
public:
    Form1(QuizView& view, UpperCase upperCase);

    // The numbered buttons: select puzzle N, focus the entry field and empty it.
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Command6_Click();
    void Command7_Click();
    void Command8_Click();
    // The results button: both counts, each in its own box.
    void Command9_Click();
    // The entry field changed: keep its upper-cased copy.
    void Text1_Change();
    // A character key in the entry field, before the field handles it. Carriage return (13)
    // checks the answer; the code is never changed, so the field then handles the key as usual.
    void Text1_KeyPress(std::int16_t& KeyAscii);
    // The answer check.
    void loading();

    // Expected answer of the puzzle last selected; empty while none is selected.
    std::u16string answer;
    // Upper-cased copy of the entry field, kept by Text1_Change.
    std::u16string entry;
    // Answers accepted and answers rejected. Both count on for as long as anyone can play.
    std::uint64_t correctCount = 0;
    std::uint64_t wrongCount = 0;

private:
    void selectPuzzle(const char16_t* expected);

    QuizView& view;
    UpperCase upperCase;
};
