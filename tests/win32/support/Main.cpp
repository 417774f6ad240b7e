#include "Main.h"

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <fcntl.h>
#include <io.h>

namespace {

// Positions and sizes in real pixels at any DPI: a test program scaled by the system would read
// the program's windows in its own virtual coordinates.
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

int runScenario(int argc, wchar_t** argv, const char* program,
                std::span<const Scenario> scenarios) {
    _setmode(_fileno(stdout), _O_BINARY); // UTF-8 lines, no carriage returns
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s ", program);
        for (const Scenario& scenario : scenarios) {
            std::fprintf(stderr, "%s%ls", &scenario == scenarios.data() ? "" : "|", scenario.name);
        }
        std::fprintf(stderr, " PATH-TO-KUMBRY.EXE\n");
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
