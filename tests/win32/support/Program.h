#pragma once

#include <windows.h>

#include <optional>
#include <string>

// The program under test as a process of its own, started the way the shell starts a program,
// and never left running behind the scenario.
class Program {
public:
    // `showCommand`, if given, goes in the start-up information (STARTUPINFO.wShowWindow), as a
    // shortcut set to open the program maximised or minimised gives it.
    Program(const std::wstring& path, const std::wstring& arguments,
            std::optional<WORD> showCommand = std::nullopt);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool started() const { return process.hProcess != nullptr; }
    DWORD id() const { return process.dwProcessId; }
    // The process, for what only its handle tells (the modules it has loaded).
    HANDLE handle() const { return process.hProcess; }
    bool running() const;
    // Its visible top-level window of `className` with `caption`, once it shows.
    HWND waitForWindow(const wchar_t* className, const wchar_t* caption, double seconds) const;
    // Waits until it waits for input with nothing left to do.
    bool waitForInputIdle(double seconds) const;
    // Its exit status once it has ended, or nothing if it still runs after `seconds`.
    std::optional<DWORD> waitForExit(double seconds) const;
    // Ends it if it still runs.
    void kill();

private:
    PROCESS_INFORMATION process{};
};
