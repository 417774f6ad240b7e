/*
 * Starts a process, asks the system about its windows and state, and ends it at the latest when
 * the object is destroyed. A failed start leaves the process record zeroed, so running and the
 * waits for idle and for exit answer false or nothing at once.
 */
#include "Program.h"

#include "WindowSystem.h"

Program::Program(const std::wstring& path, const std::wstring& arguments,
                 std::optional<WORD> showCommand) {
    // Quotes keep a path with spaces one argument, and the string is writable because
    // CreateProcessW may change its command line.
    std::wstring commandLine = L"\"" + path + L"\"";
    if (!arguments.empty()) {
        commandLine += L" " + arguments;
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    if (showCommand) {
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = *showCommand;
    }
    if (!CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process)) {
        process = {};
    }
}

Program::~Program() {
    // This comes before the handles are closed, as kill works through hProcess.
    kill();
    if (process.hProcess) {
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
}

bool Program::running() const {
    return process.hProcess && WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT;
}

HWND Program::waitForWindow(const wchar_t* className, const wchar_t* caption,
                            double seconds) const {
    return waitFor(seconds, [&]() -> HWND {
        for (HWND window : topLevelWindows(id(), className)) {
            if (textOf(window) == caption) {
                return window;
            }
        }
        return nullptr;
    });
}

bool Program::waitForInputIdle(double seconds) const {
    return process.hProcess &&
           WaitForInputIdle(process.hProcess, static_cast<DWORD>(seconds * 1000)) == 0;
}

std::optional<DWORD> Program::waitForExit(double seconds) const {
    if (!process.hProcess ||
        WaitForSingleObject(process.hProcess, static_cast<DWORD>(seconds * 1000)) !=
            WAIT_OBJECT_0) {
        return std::nullopt;
    }
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    return status;
}

void Program::kill() {
    if (running()) {
        TerminateProcess(process.hProcess, 99);
        // TerminateProcess returns before the process is gone, so this waits up to 5 s for its
        // end.
        WaitForSingleObject(process.hProcess, 5000);
    }
}
