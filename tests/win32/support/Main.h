#pragma once

#include "Report.h"

#include <span>
#include <string>

// A scenario by the name it is asked for on the command line: it starts the program at `path`
// afresh, drives it and reports its checks.
struct Scenario {
    const wchar_t* name;
    void (*run)(Report& report, const std::wstring& path);
};

// The whole of a test program's wmain: `program SCENARIO PATH\TO\kumbry.exe` runs that scenario
// and prints its checks and the tally, as UTF-8 lines. Returns the exit status: 0 if every
// check passed, 1 if one failed, 2 for a command line it cannot run.
int runScenario(int argc, wchar_t** argv, const char* program, std::span<const Scenario> scenarios);
