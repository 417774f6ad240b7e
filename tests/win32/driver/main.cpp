// The end-to-end driver of the Windows program: run in the same Wine prefix as the program, it
// starts it, reads its windows through the window system and sends it real input.
//
// Usage: kumbry-driver SCENARIO PATH\TO\kumbry.exe

#include "Report.h"
#include "Scenarios.h"

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <fcntl.h>
#include <io.h>

namespace {

struct Scenario {
    const wchar_t* name;
    void (*run)(Report&, const std::wstring&);
};

constexpr Scenario scenarios[] = {
    {L"layout", layoutScenario},     {L"hidpi", hidpiScenario}, {L"play", playScenario},
    {L"keyboard", keyboardScenario}, {L"modal", modalScenario}, {L"burst", burstScenario},
    {L"lifetime", lifetimeScenario},
};

// Positions and sizes in real pixels at any DPI: a driver scaled by the system would read the
// program's windows in its own virtual coordinates.
void becomeDpiAware() {
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    using SetContext = BOOL(WINAPI*)(HANDLE);
    auto setContext = reinterpret_cast<SetContext>(
        reinterpret_cast<void*>(GetProcAddress(user32, "SetProcessDpiAwarenessContext")));
    if (!setContext || !setContext(reinterpret_cast<HANDLE>(-4))) { // per monitor, version 2
        SetProcessDPIAware();
    }
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    _setmode(_fileno(stdout), _O_BINARY); // UTF-8 lines, no carriage returns
    if (argc != 3) {
        std::fprintf(stderr, "usage: kumbry-driver SCENARIO PATH-TO-KUMBRY.EXE\n");
        return 2;
    }
    becomeDpiAware();
    for (const Scenario& scenario : scenarios) {
        if (std::wcscmp(argv[1], scenario.name) == 0) {
            Report report;
            scenario.run(report, argv[2]);
            return report.finish();
        }
    }
    std::fprintf(stderr, "no scenario %ls\n", argv[1]);
    return 2;
}
