#include "Form1.h"

namespace {

constexpr const char16_t* praise = u"Вы умны не по годам!";
constexpr const char16_t* rebuke = u"Смени мозги!";
constexpr std::int16_t carriageReturn = 13;

std::u16string countText(std::uint64_t count) {
    const std::string digits = std::to_string(count);
    return std::u16string(digits.begin(), digits.end());
}

} // namespace

Form1::Form1(QuizView& view, UpperCase upperCase) : view(view), upperCase(upperCase) {}

void Form1::Command1_Click() { selectPuzzle(u"КЛАВИАТУРА"); }
void Form1::Command2_Click() { selectPuzzle(u"ДИСПЛЕЙ"); }
void Form1::Command3_Click() { selectPuzzle(u"КЛАВИША"); }
void Form1::Command4_Click() { selectPuzzle(u"АЛГОРИТМ"); }
void Form1::Command5_Click() { selectPuzzle(u"МОНИТОР"); }
void Form1::Command6_Click() { selectPuzzle(u"ПРОЦЕССОР"); }
void Form1::Command7_Click() { selectPuzzle(u"ПРИНТЕР"); }
void Form1::Command8_Click() { selectPuzzle(u"МАССИВ"); }

void Form1::selectPuzzle(const char16_t* expected) {
    answer = expected;
    view.focusEntry();
    view.setEntryText(u"");
}

void Form1::Command9_Click() {
    view.showMessage(u"Правильных ответов:  " + countText(correctCount));
    view.showMessage(u"Неправильных ответов:  " + countText(wrongCount));
}

void Form1::Text1_Change() { entry = upperCase(view.getEntryText()); }

void Form1::Text1_KeyPress(std::int16_t& KeyAscii) {
    if (KeyAscii == carriageReturn) {
        loading();
    }
}

void Form1::loading() {
    // With no puzzle selected there is nothing to be right about, so even an empty entry is wrong.
    if (!answer.empty() && entry == answer) {
        view.showMessage(praise);
        ++correctCount;
        return;
    }
    view.showMessage(rebuke);
    ++wrongCount;
    view.setEntryText(u"");
}
