// What a computer-based-training hook of the thread costs per call, and the calls the program's
// hook makes in it (win32/MessageBox.cpp), in this process: bench/run --windows runs it in the
// same Wine prefix as the programs it measures and prints its line. Under Wine every hook call
// and every call that asks the window system's state of the server is a request to the
// wineserver; what is read in the process costs a fraction of a microsecond.
//
// The hook is made to run by WM_SYSCOMMAND with a command no window knows, which the default
// window procedure hands to the hook (HCBT_SYSCOMMAND) and then ignores. Prints one JSON line of
// microseconds per call, each the median of 15 rounds of 2000 calls.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr WPARAM unknownCommand = 0xF1F0;

LRESULT CALLBACK returnAtOnce(int, WPARAM, LPARAM) { return 0; }

LRESULT CALLBACK passOn(int code, WPARAM wParam, LPARAM lParam) {
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

double microseconds() {
    LARGE_INTEGER count, frequency;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(count.QuadPart) * 1e6 / static_cast<double>(frequency.QuadPart);
}

template <class Call> double perCall(Call call) {
    constexpr int rounds = 15, calls = 2000;
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        const double start = microseconds();
        for (int i = 0; i < calls; ++i) {
            call();
        }
        times.push_back((microseconds() - start) / calls);
    }
    std::nth_element(times.begin(), times.begin() + rounds / 2, times.end());
    return times[rounds / 2];
}

// One HCBT_SYSCOMMAND through `proc` set as the thread's hook (none if null).
double hookCall(HWND window, HOOKPROC proc) {
    const HHOOK hook =
        proc ? SetWindowsHookExW(WH_CBT, proc, nullptr, GetCurrentThreadId()) : nullptr;
    const double time = perCall([&] { DefWindowProcW(window, WM_SYSCOMMAND, unknownCommand, 0); });
    if (hook) {
        UnhookWindowsHookEx(hook);
    }
    return time;
}

} // namespace

int main() {
    HWND owner = CreateWindowExW(0, L"Static", L"owner", WS_OVERLAPPEDWINDOW, 0, 0, 200, 200,
                                 nullptr, nullptr, nullptr, nullptr);
    HWND child = CreateWindowExW(0, L"Static", L"child", WS_CHILD, 0, 0, 10, 10, owner, nullptr,
                                 nullptr, nullptr);
    if (!owner || !child) {
        return 1;
    }
    const double none = hookCall(owner, nullptr);
    const double atOnce = hookCall(owner, returnAtOnce);
    const double passing = hookCall(owner, passOn);
    std::printf("{\"no_hook_us\": %.2f, \"hook_returning_at_once_us\": %.2f, "
                "\"hook_passing_on_us\": %.2f, \"GetActiveWindow_us\": %.2f, "
                "\"IsWindowEnabled_us\": %.2f, \"GetWindow_owner_us\": %.2f, "
                "\"IsChild_us\": %.2f}\n",
                none, atOnce, passing, perCall([] { GetActiveWindow(); }),
                perCall([&] { IsWindowEnabled(owner); }),
                perCall([&] { GetWindow(child, GW_OWNER); }),
                perCall([&] { IsChild(owner, child); }));
    DestroyWindow(owner);
    return 0;
}
