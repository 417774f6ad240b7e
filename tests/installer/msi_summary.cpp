// Reads an installer's summary information through Windows Installer's own API, as Explorer's
// Details tab and the installer itself read it, and prints every property that is set, one a
// line in UTF-8: "ID<TAB>VALUE" (texts as the API returns them, numbers in decimal, dates as
// FILETIME counts).
//
// Usage: msi-summary.exe FILE.msi
#include <windows.h>

#include <msi.h>
#include <msiquery.h>
#include <wtypes.h>

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <string>

namespace {

std::string utf8(const std::wstring& text) {
    int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr,
                                   0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size,
                        nullptr, nullptr);
    return bytes;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    _setmode(_fileno(stdout), _O_BINARY); // UTF-8 lines, no carriage returns
    if (argc != 2) {
        std::fprintf(stderr, "usage: msi-summary.exe FILE.msi\n");
        return 2;
    }
    MSIHANDLE summary = 0;
    UINT status = MsiGetSummaryInformationW(0, argv[1], 0, &summary);
    if (status != ERROR_SUCCESS) {
        std::fprintf(stderr, "MsiGetSummaryInformationW failed: %u\n", status);
        return 1;
    }
    for (UINT id = 1; id <= 19; ++id) {
        UINT type = 0;
        INT number = 0;
        FILETIME time{};
        wchar_t empty[1] = {};
        DWORD length = 0;
        status = MsiSummaryInfoGetPropertyW(summary, id, &type, &number, &time, empty, &length);
        std::string value;
        if (type == VT_LPSTR) {
            std::wstring text(length + 1, L'\0');
            length = static_cast<DWORD>(text.size());
            status = MsiSummaryInfoGetPropertyW(summary, id, &type, &number, &time, text.data(),
                                                &length);
            text.resize(length);
            value = utf8(text);
        } else if (type == VT_I2 || type == VT_I4) {
            value = std::to_string(number);
        } else if (type == VT_FILETIME) {
            value = std::to_string((static_cast<unsigned long long>(time.dwHighDateTime) << 32) |
                                   time.dwLowDateTime);
        } else {
            continue; // not set
        }
        if (status != ERROR_SUCCESS) {
            std::fprintf(stderr, "MsiSummaryInfoGetPropertyW(%u) failed: %u\n", id, status);
            return 1;
        }
        std::printf("%u\t%s\n", id, value.c_str());
    }
    MsiCloseHandle(summary);
    return 0;
}
