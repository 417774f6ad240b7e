#pragma once

#include <string>
#include <string_view>

// The outcome of one scenario: one line per check on standard output ("ok ..." or
// "FAIL ..."), and a closing tally.
class Report {
public:
    // Prints the check and returns `passed`, so a scenario can stop where later checks would
    // only repeat the failure.
    bool check(bool passed, std::string_view what);
    bool fail(std::string_view what) { return check(false, what); }
    // A line of context that is no check.
    void note(std::string_view what);
    // Prints "N passed, M failed"; the process's exit status.
    int finish();

private:
    int passed = 0;
    int failed = 0;
};

// UTF-16 from the window system as UTF-8 for the report, and back.
std::string utf8(std::wstring_view text);
std::wstring wide(std::string_view text);
// A text quoted for the report, with its exact characters: "«…»".
std::string quoted(std::wstring_view text);
