// kbench-win32: the Windows side of bench/run's Windows mode, a console program run under Wine in
// the same prefix as the program measured. Only a process of that prefix can ask the system about
// another one's memory the Windows way.
//
//   kbench-win32.exe serve
//       Prints "ready", then answers one request per line on standard input:
//         memory CAPTION   the process owning the top-level window titled CAPTION (UTF-8):
//                          its Windows pid, PeakWorkingSetSize and WorkingSetSize from
//                          GetProcessMemoryInfo, the window's client origin on the screen and
//                          client size, and the modules (DLLs) it has loaded, as one JSON line
//         quit             ends the helper
//       Kept running for the whole benchmark, it also keeps the prefix's services warm.
#include <windows.h>

#include <psapi.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::wstring fromUtf8(const std::string& text) {
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                        length);
    return wide;
}

std::string toUtf8(const wchar_t* text) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow.data(), length, nullptr, nullptr);
    narrow.resize(std::strlen(narrow.c_str()));
    return narrow;
}

std::string jsonString(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
        }
        quoted += c;
    }
    return quoted + "\"";
}

void answerMemory(const std::string& caption) {
    HWND window = FindWindowW(nullptr, fromUtf8(caption).c_str());
    if (!window) {
        std::printf("{\"found\": false}\n");
        return;
    }
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    RECT client{};
    GetClientRect(window, &client);

    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
    if (!process) {
        std::printf("{\"found\": true, \"windows_pid\": %lu, \"error\": %lu}\n", pid,
                    GetLastError());
        return;
    }
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    const bool haveCounters = GetProcessMemoryInfo(process, &counters, sizeof(counters));

    std::string modules = "[";
    std::vector<HMODULE> handles(512);
    DWORD needed = 0;
    if (EnumProcessModules(process, handles.data(),
                           static_cast<DWORD>(handles.size() * sizeof(HMODULE)), &needed)) {
        const std::size_t count = std::min<std::size_t>(needed / sizeof(HMODULE), handles.size());
        for (std::size_t i = 0; i < count; ++i) {
            wchar_t name[MAX_PATH] = L"";
            if (GetModuleBaseNameW(process, handles[i], name, MAX_PATH)) {
                modules += (i ? ", " : "") + jsonString(toUtf8(name));
            }
        }
    }
    modules += "]";
    CloseHandle(process);

    std::printf(
        "{\"found\": true, \"windows_pid\": %lu, \"peak_working_set_kb\": %lu, "
        "\"working_set_kb\": %lu, \"peak_pagefile_kb\": %lu, \"client_origin\": [%ld, %ld], "
        "\"client_size\": [%ld, %ld], \"modules\": %s}\n",
        pid, haveCounters ? static_cast<unsigned long>(counters.PeakWorkingSetSize / 1024) : 0,
        haveCounters ? static_cast<unsigned long>(counters.WorkingSetSize / 1024) : 0,
        haveCounters ? static_cast<unsigned long>(counters.PeakPagefileUsage / 1024) : 0, origin.x,
        origin.y, client.right, client.bottom, modules.c_str());
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "serve") != 0) {
        std::fputs("usage: kbench-win32.exe serve\n", stderr);
        return 2;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    char line[1024];
    while (std::fgets(line, sizeof line, stdin)) {
        std::string request(line);
        while (!request.empty() && (request.back() == '\n' || request.back() == '\r')) {
            request.pop_back();
        }
        if (request == "quit") {
            break;
        }
        if (request.rfind("memory ", 0) == 0) {
            answerMemory(request.substr(7));
        } else {
            std::printf("{\"error\": %s}\n", jsonString("unknown request " + request).c_str());
        }
        std::fflush(stdout);
    }
    return 0;
}
