#include "Dpi.h"

#include "SystemLibrary.h"
#include "TextRatio.h"

#include <cstdlib>

namespace {

using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
using GetDpiForMonitorFunction = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
using AdjustWindowRectExForDpiFunction = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
using GetSystemMetricsForDpiFunction = int(WINAPI*)(int, UINT);

constexpr int effectiveDpi = 0; // MDT_EFFECTIVE_DPI

// The Windows versions that brought the functions, as _WIN32_WINNT numbers them.
constexpr unsigned windows81 = 0x0603;
constexpr unsigned windows10 = 0x0A00;

// Function `name` of the system library `module`, which Windows has had since `since`; null
// where this system lacks it. A test build (KUMBRY_TEST_WINDOWS set to a version) finds none
// newer than that version, whatever the system has, so that the older systems' ways are run
// where the functions exist.
template <class Function>
Function dpiFunction(const wchar_t* module, const char* name, [[maybe_unused]] unsigned since) {
#ifdef KUMBRY_TEST_WINDOWS
    if (since > KUMBRY_TEST_WINDOWS) {
        return nullptr;
    }
#endif
    return systemFunction<Function>(module, name);
}

} // namespace

double systemTextRatio() {
    // The system's default message font, Segoe UI, is 9 points.
    constexpr double usualPoints = 9;
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
        return 1;
    }
    // In pixels at the system's DPI; a positive height is the cell's, a little more than the
    // character's, which counts the same here.
    const int height = std::abs(metrics.lfMessageFont.lfHeight);
    return textRatio(height * 72.0 / systemDpi(), usualPoints);
}

UINT systemDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : standardDpi;
}

UINT dpiForWindow(HWND window) {
    // Windows 10 (1607 and later).
    static const auto getDpiForWindow =
        dpiFunction<GetDpiForWindowFunction>(L"user32.dll", "GetDpiForWindow", windows10);
    if (getDpiForWindow) {
        if (const UINT dpi = getDpiForWindow(window)) {
            return dpi;
        }
    }
    // Windows 8.1.
    static const auto getDpiForMonitor =
        dpiFunction<GetDpiForMonitorFunction>(L"shcore.dll", "GetDpiForMonitor", windows81);
    if (getDpiForMonitor) {
        UINT x = 0, y = 0;
        if (SUCCEEDED(getDpiForMonitor(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST),
                                       effectiveDpi, &x, &y)) &&
            y > 0) {
            return y;
        }
    }
    return systemDpi();
}

void adjustWindowRectForDpi(RECT& rect, DWORD style, DWORD exStyle, UINT dpi) {
    static const auto adjustForDpi = dpiFunction<AdjustWindowRectExForDpiFunction>(
        L"user32.dll", "AdjustWindowRectExForDpi", windows10);
    if (adjustForDpi) {
        adjustForDpi(&rect, style, FALSE, exStyle, dpi);
    } else {
        AdjustWindowRectEx(&rect, style, FALSE, exStyle);
    }
}

int systemMetricForDpi(int index, UINT dpi) {
    // Windows 10 (1607 and later).
    static const auto forDpi = dpiFunction<GetSystemMetricsForDpiFunction>(
        L"user32.dll", "GetSystemMetricsForDpi", windows10);
    if (forDpi) {
        return forDpi(index, dpi);
    }
    // Older systems give the metric at the system's DPI only.
    return MulDiv(GetSystemMetrics(index), static_cast<int>(dpi), static_cast<int>(systemDpi()));
}
