/*
 * Prints and counts the checks of a scenario, turns the counts into its exit status, and converts
 * text between UTF-16 and UTF-8.
 */
#include "Report.h"

#include <windows.h>

#include <cstdio>

bool Report::check(bool ok, std::string_view what) {
    std::printf("%s %.*s\n", ok ? "ok" : "FAIL", static_cast<int>(what.size()), what.data());
    // Flushed line by line, so what was reported is out even if a later step hangs or crashes.
    std::fflush(stdout);
    ++(ok ? passed : failed);
    return ok;
}

void Report::note(std::string_view what) {
    std::printf("# %.*s\n", static_cast<int>(what.size()), what.data());
    std::fflush(stdout);
}

int Report::finish() {
    std::printf("%d passed, %d failed\n", passed, failed);
    std::fflush(stdout);
    // A scenario that made no check at all also gives 1.
    return failed == 0 && passed > 0 ? 0 : 1;
}

std::string utf8(std::wstring_view text) {
    if (text.empty()) {
        return {};
    }
    // The first call only measures. With an explicit length no terminator is counted: a single "é"
    // gives 2 bytes.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), size,
                        nullptr, nullptr);
    return result;
}

std::wstring wide(std::string_view text) {
    if (text.empty()) {
        return {};
    }
    const int size =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring result(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(),
                        size);
    return result;
}

std::string quoted(std::wstring_view text) { return "«" + utf8(text) + "»"; }
