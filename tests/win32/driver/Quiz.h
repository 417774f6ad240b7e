#pragma once

#include "Program.h"
#include "Report.h"
#include "WindowSystem.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>

// What the quiz shows, as the user reads it.
inline constexpr std::wstring_view windowClass = L"KumbryForm1";
inline constexpr std::wstring_view windowCaption = L"Кумбры";
inline constexpr std::wstring_view boxTitle = L"tamlo";
inline constexpr std::wstring_view boxButton = L"ОК"; // Cyrillic, in a Russian locale
inline constexpr std::wstring_view praise = L"Вы умны не по годам!";
inline constexpr std::wstring_view rebuke = L"Смени мозги!";
std::wstring correctResult(long long count); // "Правильных ответов:  N"
std::wstring wrongResult(long long count);   // "Неправильных ответов:  N"

// The answer of puzzle N (index N - 1) as a user types it, in lower case.
inline constexpr std::array<std::wstring_view, 8> answers = {
    L"клавиатура", L"дисплей",   L"клавиша", L"алгоритм",
    L"монитор",    L"процессор", L"принтер", L"массив",
};

// The ways a message box can be closed.
enum class Close { Enter, Escape, Space, ClickButton, CloseCommand };
const char* nameOf(Close how);

// The quiz program started for one scenario, its window found and its controls located by what
// the window system tells about them: class, text and place. Each action waits, bounded, for
// its visible effect, and reports a check when that does not come.
class Quiz {
public:
    Quiz(Report& report, const std::wstring& path, const std::wstring& arguments = L"");

    // Whether the window showed, in front, with all its controls found.
    bool ready() const { return isReady; }
    Program& program() { return process; }
    HWND window() const { return main; }
    // A control by its name in the form ("Command5", "Text1", ...), null if it was not found.
    HWND control(std::string_view name) const;
    // The form name of a control, or its class and text if it is none of them.
    std::string nameOf(HWND control) const;
    const std::map<std::string, HWND, std::less<>>& controls() const { return byName; }

    std::wstring field() const { return textOf(control("Text1")); }
    HWND focus() const { return focusOf(main); }
    // Waits until the keyboard focus is on `control`.
    bool waitFocus(HWND control, double seconds = 5) const;

    // Clicks button N and waits until the field has the focus and is empty.
    bool select(int puzzle);
    // Types `text` into the focused field and waits until the field holds `expected`.
    bool type(std::wstring_view text, std::wstring_view expected);

    // The program's message box open now, if any; or the one that opens within `seconds`.
    std::optional<Box> openBox() const;
    std::optional<Box> waitBox(double seconds = 5) const;
    // Waits until the program has taken and handled every input sent to it so far.
    bool waitInputTaken(double seconds = 10) const { return ::waitInputTaken(main, seconds); }
    // Closes `box` as `how` says, once it has the keyboard, and waits until it is gone.
    bool closeBox(const Box& box, Close how = Close::Enter);
    // Waits for a box, checks that it is the quiz's box with `prompt`, and closes it.
    bool expectBox(std::wstring_view prompt, std::string_view what, Close how = Close::Enter);
    // Checks that no box is open once the program has taken all its input (a box opens while
    // the input that opens it is handled); closes one that is.
    bool expectNoBox(std::string_view what);
    // Enter in the field, then the verdict box, closed by Enter.
    bool answer(bool correct, std::string_view what);
    // Clicks the results button and checks both boxes.
    bool expectResults(long long correct, long long wrong, std::string_view what);
    // Closes every box left open, so that a failed check does not spoil the next ones.
    void closeStrayBoxes();

private:
    Report& report;
    Program process;
    HWND main = nullptr;
    bool isReady = false;
    std::map<std::string, HWND, std::less<>> byName;
};
