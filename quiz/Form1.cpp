#include "Form1.h"

namespace {

constexpr const char16_t* praise = u"Вы умны не по годам!";
constexpr const char16_t* rebuke = u"Смени мозги!";
constexpr std::int16_t carriageReturn = 13;

std::u16string countText(std::uint64_t count) {
    // Decimal digits are ASCII, so each char widens to one UTF-16 unit.
    const std::string digits = std::to_string(count);
    return std::u16string(digits.begin(), digits.end());
}

} // namespace

Form1::Form1(QuizView& view, UpperCase upperCase, Compose compose)
    : view(view), upperCase(upperCase), compose(compose) {}

Procedure Form1::Command1_Click() { return selectPuzzle(u"КЛАВИАТУРА"); }
Procedure Form1::Command2_Click() { return selectPuzzle(u"ДИСПЛЕЙ"); }
Procedure Form1::Command3_Click() { return selectPuzzle(u"КЛАВИША"); }
Procedure Form1::Command4_Click() { return selectPuzzle(u"АЛГОРИТМ"); }
Procedure Form1::Command5_Click() { return selectPuzzle(u"МОНИТОР"); }
Procedure Form1::Command6_Click() { return selectPuzzle(u"ПРОЦЕССОР"); }
Procedure Form1::Command7_Click() { return selectPuzzle(u"ПРИНТЕР"); }
Procedure Form1::Command8_Click() { return selectPuzzle(u"МАССИВ"); }

Procedure Form1::selectPuzzle(const char16_t* expected) {
    answer = expected;
    view.focusEntry();
    // Changed text also empties entry, through Text1_Change.
    view.setEntryText(u"");
    return {};
}

Procedure Form1::Command9_Click() {
    co_await view.showMessage(u"Правильных ответов:  " + countText(correctCount));
    co_await view.showMessage(u"Неправильных ответов:  " + countText(wrongCount));
}

void Form1::Text1_Change() { entry = upperCase(view.getEntryText()); }

Procedure Form1::Text1_KeyPress(std::int16_t& KeyAscii) {
    if (KeyAscii == carriageReturn) {
        // Handed to the caller, since dropping the Procedure would destroy the waiting check.
        return loading();
    }
    return {};
}

Procedure Form1::loading() {
    // With no puzzle selected there is nothing to be right about, so even an empty entry is wrong.
    // The answer is compared as the player sees it: a letter made of a base letter and a
    // combining mark is the letter (the answers are composed).
    if (!answer.empty() && compose(entry) == answer) {
        co_await view.showMessage(praise);
        ++correctCount;
        co_return;
    }
    co_await view.showMessage(rebuke);
    ++wrongCount;
    view.setEntryText(u"");
}
