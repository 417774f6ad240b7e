// What a player with low vision sets and needs: the keyboard focus seen on every control, in the
// normal colours and in high-contrast ones chosen while the program runs, measured on the screen
// as contrast ratios; and the whole window on a small screen at a large DPI.

#include "FormDescription.h"
#include "Picture.h"
#include "Quiz.h"
#include "Scenarios.h"

#include <psapi.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

namespace {

// ---- Contrast, as the accessibility guidelines reckon it ----

double luminance(std::uint32_t rgb) {
    auto channel = [](std::uint32_t value) {
        const double c = value / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel((rgb >> 16) & 0xFF) + 0.7152 * channel((rgb >> 8) & 0xFF) +
           0.0722 * channel(rgb & 0xFF);
}

double contrast(std::uint32_t a, std::uint32_t b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::string ratio(double value) {
    char text[16];
    std::snprintf(text, sizeof(text), "%.2f:1", value);
    return text;
}

std::string hex(std::uint32_t rgb) {
    char text[16];
    std::snprintf(text, sizeof(text), "#%06X", static_cast<unsigned>(rgb & 0xFFFFFF));
    return text;
}

// What the focus indicator needs against its neighbours and against the unfocused look.
constexpr double needed = 3.0;

// ---- Colour schemes, set as the control panel sets them ----

constexpr int schemeIndices[] = {
    COLOR_SCROLLBAR,
    COLOR_BACKGROUND,
    COLOR_ACTIVECAPTION,
    COLOR_INACTIVECAPTION,
    COLOR_MENU,
    COLOR_WINDOW,
    COLOR_WINDOWFRAME,
    COLOR_MENUTEXT,
    COLOR_WINDOWTEXT,
    COLOR_CAPTIONTEXT,
    COLOR_ACTIVEBORDER,
    COLOR_INACTIVEBORDER,
    COLOR_APPWORKSPACE,
    COLOR_HIGHLIGHT,
    COLOR_HIGHLIGHTTEXT,
    COLOR_BTNFACE,
    COLOR_BTNSHADOW,
    COLOR_GRAYTEXT,
    COLOR_BTNTEXT,
    COLOR_INACTIVECAPTIONTEXT,
    COLOR_BTNHIGHLIGHT,
    COLOR_3DDKSHADOW,
    COLOR_3DLIGHT,
    COLOR_INFOTEXT,
    COLOR_INFOBK,
    COLOR_HOTLIGHT,
    COLOR_GRADIENTACTIVECAPTION,
    COLOR_GRADIENTINACTIVECAPTION,
    COLOR_MENUHILIGHT,
    COLOR_MENUBAR,
};
constexpr int schemeSize = static_cast<int>(std::size(schemeIndices));

// The colours of the system's High Contrast Black scheme, in the order of schemeIndices.
// (Wine refuses SPI_SETHIGHCONTRAST; SetSysColors sets what the scheme sets.)
constexpr COLORREF highContrastBlack[schemeSize] = {
    RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),
    RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255), RGB(255, 255, 255),
    RGB(255, 255, 255), RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),
    RGB(0, 0, 0),       RGB(26, 235, 255),  RGB(0, 0, 0),       RGB(0, 0, 0),
    RGB(128, 128, 128), RGB(63, 242, 63),   RGB(255, 255, 255), RGB(63, 242, 63),
    RGB(255, 255, 255), RGB(255, 255, 255), RGB(192, 192, 192), RGB(255, 255, 255),
    RGB(0, 0, 0),       RGB(255, 255, 0),   RGB(0, 0, 0),       RGB(0, 0, 0),
    RGB(26, 235, 255),  RGB(0, 0, 0),
};

std::vector<COLORREF> currentScheme() {
    std::vector<COLORREF> colours;
    for (int index : schemeIndices) {
        colours.push_back(GetSysColor(index));
    }
    return colours;
}

// user32's base address in `process`, or null.
std::uintptr_t user32In(HANDLE process) {
    HMODULE modules[512];
    DWORD size = 0;
    if (!EnumProcessModules(process, modules, sizeof(modules), &size)) {
        return 0;
    }
    for (DWORD i = 0; i < std::min<DWORD>(size / sizeof(HMODULE), 512); ++i) {
        wchar_t name[MAX_PATH] = {};
        if (GetModuleBaseNameW(process, modules[i], name, MAX_PATH) &&
            _wcsicmp(name, L"user32.dll") == 0) {
            return reinterpret_cast<std::uintptr_t>(modules[i]);
        }
    }
    return 0;
}

// An argument of a call made in the program: a number, or the address of a place in the data
// handed along with the call.
struct RemoteArgument {
    std::uint32_t value;
    bool inData = false;
};

// Calls a user32 function `name` (a stdcall one) in the program's own process, with `arguments`
// and `data` copied there, and waits for it to return; whether it returned non-zero. On Windows
// the system's settings are the session's and a change anywhere reaches every program; Wine
// keeps a copy in each process, so only a change made in the program's reaches it as it would on
// Windows. A thread of the program runs the call (a few instructions written there).
bool callInProgram(Report& report, Quiz& quiz, const char* name,
                   const std::vector<RemoteArgument>& arguments,
                   const std::vector<std::uint8_t>& data) {
    HANDLE process = quiz.program().handle();
    const std::uintptr_t ours = reinterpret_cast<std::uintptr_t>(GetModuleHandleW(L"user32.dll"));
    const std::uintptr_t theirs = user32In(process);
    const auto function =
        reinterpret_cast<std::uintptr_t>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name));
    if (!report.check(ours && theirs && function, "user32 is found in the program")) {
        return false;
    }
    constexpr std::size_t codeSize = 64;
    const std::size_t size = codeSize + data.size();
    auto* remote = static_cast<std::uint8_t*>(
        VirtualAllocEx(process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE));
    if (!remote) {
        return report.fail(std::string("memory for ") + name + " in the program");
    }
    const auto dataAddress = reinterpret_cast<std::uintptr_t>(remote + codeSize);
    std::vector<std::uint8_t> block(size);
    // push the arguments, last first; mov eax, function; call eax; ret 4
    std::uint8_t* code = block.data();
    auto immediate = [&](std::uint8_t opcode, std::uint32_t value) {
        *code++ = opcode;
        std::memcpy(code, &value, 4);
        code += 4;
    };
    for (auto argument = arguments.rbegin(); argument != arguments.rend(); ++argument) {
        immediate(0x68, argument->inData ? static_cast<std::uint32_t>(dataAddress + argument->value)
                                         : argument->value);
    }
    immediate(0xB8, static_cast<std::uint32_t>(function - ours + theirs));
    for (std::uint8_t byte : {0xFF, 0xD0, 0xC2, 0x04, 0x00}) {
        *code++ = byte;
    }
    std::copy(data.begin(), data.end(), block.begin() + codeSize);
    DWORD result = 0;
    if (WriteProcessMemory(process, remote, block.data(), size, nullptr)) {
        FlushInstructionCache(process, remote, codeSize);
        if (HANDLE thread = CreateRemoteThread(process, nullptr, 0,
                                               reinterpret_cast<LPTHREAD_START_ROUTINE>(remote),
                                               nullptr, 0, nullptr)) {
            if (WaitForSingleObject(thread, 15000) == WAIT_OBJECT_0) {
                GetExitCodeThread(thread, &result);
            }
            CloseHandle(thread);
        }
    }
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    return report.check(result != 0, std::string(name) + " runs in the program");
}

template <class T> void append(std::vector<std::uint8_t>& bytes, const T* values, std::size_t n) {
    const auto* first = reinterpret_cast<const std::uint8_t*>(values);
    bytes.insert(bytes.end(), first, first + n * sizeof(T));
}

// Sets the system's colours as the control panel does, in the program (see callInProgram); the
// driver's own colours are set as well, for what it reads of them.
bool setScheme(Report& report, Quiz& quiz, const COLORREF* colours) {
    SetSysColors(schemeSize, schemeIndices, colours);
    std::vector<std::uint8_t> data;
    append(data, schemeIndices, schemeSize);
    append(data, colours, schemeSize);
    return callInProgram(report, quiz, "SetSysColors",
                         {{static_cast<std::uint32_t>(schemeSize)},
                          {0, true},
                          {static_cast<std::uint32_t>(sizeof(schemeIndices)), true}},
                         data);
}

// ---- Waiting for the screen ----

// Waits until the program has painted what it was asked to: a small part of its window is
// made invalid, and WM_PAINT is handed out only once no input is waiting; then until the
// control's own update region is empty and two captures of `area` agree.
Pixels settledCapture(Quiz& quiz, HWND control, const RECT& area) {
    RECT tiny{0, 0, 1, 1};
    InvalidateRect(quiz.window(), &tiny, FALSE);
    waitFor(5, [&] {
        return !GetUpdateRect(quiz.window(), nullptr, FALSE) &&
               !GetUpdateRect(control, nullptr, FALSE);
    });
    Pixels last = captureScreen(area);
    waitFor(3, [&] {
        Sleep(30);
        Pixels now = captureScreen(area);
        const bool same = now.data == last.data;
        last = std::move(now);
        return same;
    });
    return last;
}

// ---- The focus, control by control ----

// A control's surroundings as the screen shows them with and without the keyboard focus. For
// the field, several pictures of the focused look, since its caret blinks.
struct FocusLooks {
    std::string name;
    HWND window = nullptr;
    RECT area{}; // the control and a margin around it, on the screen
    std::vector<Pixels> focused;
    Pixels unfocused;
};

// Wide enough for the focus ring around a control at 192 DPI and the window beyond it.
constexpr int margin = 8;

// Walks the whole tab order once from the first stop with Tab, capturing each control with the
// focus and again once the focus has gone on.
std::vector<FocusLooks> walkTabOrder(Report& report, Quiz& quiz, const std::string& shots) {
    std::vector<FocusLooks> looks;
    HWND first = quiz.control("Picture1");
    if (!report.check(quiz.waitFocus(first), "the focus is on Picture1 to begin with")) {
        return looks;
    }
    auto capture = [&](HWND control) {
        FocusLooks look{quiz.nameOf(control), control, screenRect(control), {}, {}};
        InflateRect(&look.area, margin, margin);
        // Not beyond the screen, where a control reaches its edge.
        const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        IntersectRect(&look.area, &look.area, &screen);
        look.focused.push_back(settledCapture(quiz, control, look.area));
        if (look.name == "Command1" || look.name == "Text1") {
            screenshot(shots + "-" + look.name);
        }
        if (classOf(control) == L"Edit") {
            // Over more than a blink's period (half a second on and off).
            for (int i = 0; i < 6; ++i) {
                Sleep(200);
                look.focused.push_back(captureScreen(look.area));
            }
        }
        return look;
    };
    HWND focus = first;
    looks.push_back(capture(focus));
    for (int step = 0; step < 40; ++step) {
        pressKey(VK_TAB);
        if (!waitFor(5, [&] { return quiz.focus() != focus; })) {
            report.fail("Tab moves the focus on from " + quiz.nameOf(focus));
            break;
        }
        const HWND next = quiz.focus();
        looks.back().unfocused = settledCapture(quiz, focus, looks.back().area);
        if (next == first) {
            break;
        }
        focus = next;
        looks.push_back(capture(focus));
    }
    return looks;
}

// The form's own colour, where no control is.
std::uint32_t formColour(Quiz& quiz) {
    const RECT client = clientScreenRect(quiz.window());
    RECT spot{client.left + 2, client.top + 2, client.left + 3, client.top + 3};
    return captureScreen(spot).data.front();
}

// A picture box's focus frame, side by side: each of its two rings must stand out from its
// neighbour (the outer one from the window, the inner one from the edge of what the box shows)
// and, on every side, the rings must change at least two pixels deep from what the same pixels
// show without the focus: both rings where each is a pixel wide, one where they are wider.
void checkPictureFocus(Report& report, Quiz& quiz, const FocusLooks& look,
                       const std::string& scheme) {
    const RECT outer = screenRect(look.window), inner = clientScreenRect(look.window);
    const int frame = inner.left - outer.left;
    const int line = std::max(1, frame / 2);
    const std::uint32_t window = formColour(quiz);
    const Pixels& on = look.focused.front();
    const Pixels& off = look.unfocused;
    struct Side {
        const char* name;
        // The ring pixel `depth` pixels inside the box's edge, at `along` along the side.
        POINT (*at)(const RECT&, int along, int depth);
        int length;
    };
    const int width = outer.right - outer.left, height = outer.bottom - outer.top;
    const Side sides[] = {
        {"top",
         [](const RECT& r, int a, int d) {
             return POINT{r.left + a, r.top + d};
         },
         width},
        {"bottom",
         [](const RECT& r, int a, int d) {
             return POINT{r.left + a, r.bottom - 1 - d};
         },
         width},
        {"left",
         [](const RECT& r, int a, int d) {
             return POINT{r.left + d, r.top + a};
         },
         height},
        {"right",
         [](const RECT& r, int a, int d) {
             return POINT{r.right - 1 - d, r.top + a};
         },
         height},
    };
    for (const Side& side : sides) {
        double outerVsWindow = 21, innerVsEdge = 21, outerChange = 21, innerChange = 21;
        std::map<std::uint32_t, int> outerColours, innerColours;
        // Not the corners, where the sides meet.
        for (int along = frame; along < side.length - frame; ++along) {
            const POINT o = side.at(outer, along, 0);
            const POINT i = side.at(outer, along, line);
            const POINT e = side.at(outer, along, frame);
            outerVsWindow = std::min(outerVsWindow, contrast(on.at(o.x, o.y), window));
            innerVsEdge = std::min(innerVsEdge, contrast(on.at(i.x, i.y), on.at(e.x, e.y)));
            outerChange = std::min(outerChange, contrast(on.at(o.x, o.y), off.at(o.x, o.y)));
            innerChange = std::min(innerChange, contrast(on.at(i.x, i.y), off.at(i.x, i.y)));
            ++outerColours[on.at(o.x, o.y)];
            ++innerColours[on.at(i.x, i.y)];
        }
        // The pixels deep the focus changes the frame by 3:1: at least two.
        const int deep = line * (int(outerChange >= needed) + int(innerChange >= needed));
        const bool passed = outerVsWindow >= needed && innerVsEdge >= needed && deep >= 2;
        auto common = [](const std::map<std::uint32_t, int>& counts) {
            return hex(std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                           return a.second < b.second;
                       })->first);
        };
        report.check(passed, look.name + " focused, " + scheme + ", " + side.name + ": rings " +
                                 common(outerColours) + " / " + common(innerColours) +
                                 "; outer against the window " + hex(window) + " " +
                                 ratio(outerVsWindow) + ", inner against the picture's edge " +
                                 ratio(innerVsEdge) + ", against the unfocused look " +
                                 ratio(outerChange) + " / " + ratio(innerChange) + ", " +
                                 std::to_string(deep) + " px deep changed");
    }
}

int layoutDpiOf(SIZE client);

// The focus of a push button or the field: on every side, along every line across the control's
// edge (from a few pixels inside it to the margin outside, the corners left out), the pixels that
// differ from the unfocused look by 3:1 and stand out as much from the window's colour. There
// must be as many of them on each line as two pixels at 96 DPI make at the form's DPI. For the
// field, the look without the caret: its focus shows whether the caret blinks on or off.
void checkControlFocus(Report& report, Quiz& quiz, const FocusLooks& look,
                       const std::string& scheme) {
    const Pixels& off = look.unfocused;
    const Pixels* on = &look.focused.front();
    std::size_t fewest = SIZE_MAX;
    for (const Pixels& candidate : look.focused) {
        std::size_t count = 0;
        for (std::size_t k = 0; k < candidate.data.size(); ++k) {
            count += candidate.data[k] != off.data[k];
        }
        if (count < fewest) {
            fewest = count;
            on = &candidate;
        }
    }
    const int dpi = layoutDpiOf(clientSize(quiz.window()));
    const int wanted = std::max(2, MulDiv(2, dpi, 96));
    const std::uint32_t window = formColour(quiz);
    const RECT edge = screenRect(look.window);
    constexpr int within = 3;
    struct Side {
        const char* name;
        // The pixel `depth` pixels outside the control's edge (inside where negative), at `along`
        // along the side.
        POINT (*at)(const RECT&, int along, int depth);
        int length;
    };
    const Side sides[] = {
        {"top",
         [](const RECT& r, int a, int d) {
             return POINT{r.left + a, r.top - 1 - d};
         },
         edge.right - edge.left},
        {"bottom",
         [](const RECT& r, int a, int d) {
             return POINT{r.left + a, r.bottom + d};
         },
         edge.right - edge.left},
        {"left",
         [](const RECT& r, int a, int d) {
             return POINT{r.left - 1 - d, r.top + a};
         },
         edge.bottom - edge.top},
        {"right",
         [](const RECT& r, int a, int d) {
             return POINT{r.right + d, r.top + a};
         },
         edge.bottom - edge.top},
    };
    for (const Side& side : sides) {
        int thinnest = INT_MAX;
        // Of the pixels the focus changes at all: the weakest change and the weakest contrast
        // against the window among those that count, and the strongest change of any.
        double leastChange = 21, leastAgainstWindow = 21, mostChange = 1;
        for (int along = within; along < side.length - within; ++along) {
            int count = 0;
            for (int depth = -within; depth < margin; ++depth) {
                const POINT p = side.at(edge, along, depth);
                const double change = contrast(on->at(p.x, p.y), off.at(p.x, p.y));
                const double againstWindow = contrast(on->at(p.x, p.y), window);
                mostChange = std::max(mostChange, change);
                if (change >= needed && againstWindow >= needed) {
                    ++count;
                    leastChange = std::min(leastChange, change);
                    leastAgainstWindow = std::min(leastAgainstWindow, againstWindow);
                }
            }
            thinnest = std::min(thinnest, count);
        }
        if (thinnest == 0) {
            leastChange = leastAgainstWindow = 0;
        }
        report.check(thinnest >= wanted,
                     look.name + " focused, " + scheme + ", " + side.name + ": " +
                         std::to_string(thinnest) + " px of focus indicator (" +
                         std::to_string(wanted) + " wanted), against the unfocused look " +
                         (thinnest ? ratio(leastChange) : "-") + ", against the window " +
                         hex(window) + " " + (thinnest ? ratio(leastAgainstWindow) : "-") +
                         "; the largest change of any pixel " + ratio(mostChange));
    }
}

// Every look of the walk: the picture boxes, a numbered button, «Результат» and the field.
void checkFocusLooks(Report& report, Quiz& quiz, const std::vector<FocusLooks>& looks,
                     const std::string& scheme) {
    for (const FocusLooks& look : looks) {
        if (look.unfocused.data.empty()) {
            continue;
        }
        if (look.name.starts_with("Picture")) {
            checkPictureFocus(report, quiz, look, scheme);
        } else if (look.name == "Command1" || look.name == "Command9" || look.name == "Text1") {
            checkControlFocus(report, quiz, look, scheme);
        }
    }
}

// ---- Layout at a DPI ----

SIZE formClientSize(int dpi) {
    return {twipsToPixels(form1Description.clientWidth, dpi),
            twipsToPixels(form1Description.clientHeight, dpi)};
}

RECT pixelRect(const ControlRow& row, int dpi) {
    return {twipsToPixels(row.left, dpi), twipsToPixels(row.top, dpi),
            twipsToPixels(row.left + row.width, dpi), twipsToPixels(row.top + row.height, dpi)};
}

UINT screenDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return static_cast<UINT>(dpi);
}

RECT workArea() {
    RECT area{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

bool inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// The DPI the client area's size is the form's at, or 0.
int layoutDpiOf(SIZE client) {
    for (int d = 24; d <= 480; ++d) {
        const SIZE form = formClientSize(d);
        if (form.cx == client.cx && form.cy == client.cy) {
            return d;
        }
    }
    return 0;
}

// The window on the screen's work area, the form laid out at one DPI throughout: `expected`
// where given, or else one below the screen's at which the window fits and one more would not.
// Every control inside the work area, each caption drawn whole in the font at that DPI, each
// picture at that DPI. Returns the layout DPI found.
int checkOnWorkArea(Report& report, Quiz& quiz, int expected, const std::string& when) {
    const RECT work = workArea();
    const RECT window = screenRect(quiz.window());
    const SIZE client = clientSize(quiz.window());
    report.check(inside(window, work), when + ": the window " + describe(window) +
                                           " lies on the work area " + describe(work));
    const int dpi = layoutDpiOf(client);
    if (!report.check(dpi != 0, when + ": the client area " + std::to_string(client.cx) + "×" +
                                    std::to_string(client.cy) + " is the form's at some DPI")) {
        return 0;
    }
    if (expected) {
        report.check(dpi == expected, when + ": laid out at " + std::to_string(dpi) +
                                          " DPI, expected " + std::to_string(expected));
    } else {
        // The largest that fits, with the frame the window has.
        const SIZE frame{window.right - window.left - client.cx,
                         window.bottom - window.top - client.cy};
        const SIZE more = formClientSize(dpi + 1);
        const bool largest = more.cx + frame.cx > work.right - work.left ||
                             more.cy + frame.cy > work.bottom - work.top;
        report.check(largest, when + ": laid out at " + std::to_string(dpi) + " DPI" +
                                  (largest ? ", the largest at which the window fits"
                                           : ", though one more would fit too"));
    }
    // Every rectangle scaled alike, and on the screen.
    int misplaced = 0, off = 0;
    for (const ControlRow& row : form1Description.controls) {
        HWND control = quiz.control(row.name);
        if (!control) {
            continue;
        }
        const RECT actual = rectIn(control, quiz.window());
        const RECT wanted = pixelRect(row, dpi);
        if (!EqualRect(&actual, &wanted)) {
            ++misplaced;
            report.note(std::string(row.name) + " at " + describe(actual) + ", expected " +
                        describe(wanted));
        }
        const RECT onScreen = screenRect(control);
        if (!inside(onScreen, work)) {
            ++off;
            report.note(std::string(row.name) + " at " + describe(onScreen) +
                        " runs off the work area");
        }
    }
    report.check(misplaced == 0, when + ": every control where the form puts it at " +
                                     std::to_string(dpi) + " DPI (" + std::to_string(misplaced) +
                                     " not)");
    report.check(off == 0,
                 when + ": every control inside the work area (" + std::to_string(off) + " not)");

    checkCaptionsFit(report, quiz, static_cast<UINT>(dpi), when + ": ");

    // The pictures at that DPI, shrunk from the double-size ones.
    for (const ControlRow& row : form1Description.controls) {
        HWND box = quiz.control(row.name);
        if (row.kind != ControlKind::PictureBox || !box) {
            continue;
        }
        const Picture picture = loadPicture(row.picture, static_cast<UINT>(dpi));
        const RECT inner = clientScreenRect(box);
        const Pixels pixels = captureScreen(inner);
        int wrong = 0, count = 0;
        for (int y = 0; y < std::min<int>(picture.height, inner.bottom - inner.top); ++y) {
            for (int x = 0; x < std::min<int>(picture.width, inner.right - inner.left); ++x) {
                ++count;
                wrong += !closeColours(pixels.at(inner.left + x, inner.top + y),
                                       pictureColour(picture, x, y), 3);
            }
        }
        report.check(wrong * 100 <= count,
                     when + ": " + row.name + " shows picture " + std::to_string(row.picture) +
                         " at " + std::to_string(dpi) + " DPI, " + std::to_string(wrong) + " of " +
                         std::to_string(count) + " pixels differ");
    }
    return dpi;
}

bool changeDpi(Report& report, Quiz& quiz, UINT from, UINT to) {
    RECT suggested{};
    const bool answered = sendDpiChanged(report, quiz, from, to, suggested);
    settledCapture(quiz, quiz.window(), screenRect(quiz.window()));
    return report.check(answered, "WM_DPICHANGED to " + std::to_string(to) + " DPI is handled");
}

} // namespace

// The focus walked round the tab order in the normal colours, then in High Contrast Black set
// while the program runs, then in the normal colours again: every picture box's focus frame
// stands out from the window and from its picture on every side, and changes its look on every
// side; a button's and the field's focus shows as a band thick enough for the DPI that stands
// out from their unfocused look and from the window. The colour change itself repaints the
// frames in the new colours, and the change back restores them exactly. Then the walk once more
// after a change of DPI, every indicator as thick as the new one wants.
void focusContrastScenario(Report& report, const std::wstring& path) {
    Quiz quiz(report, path);
    if (!quiz.ready()) {
        return;
    }
    const std::vector<COLORREF> normal = currentScheme();
    report.note("the normal colours: window " + hex(rgbOf(GetSysColor(COLOR_BTNFACE))) +
                ", selection " + hex(rgbOf(GetSysColor(COLOR_HIGHLIGHT))) + ", text " +
                hex(rgbOf(GetSysColor(COLOR_BTNTEXT))));
    const std::vector<FocusLooks> before = walkTabOrder(report, quiz, "normal");
    screenshot("normal");
    checkFocusLooks(report, quiz, before, "the normal colours");

    // High Contrast Black, while the program runs, with the focus on Picture1 as it was.
    HWND picture1 = quiz.control("Picture1");
    const RECT area = before.empty() ? RECT{} : before.front().area;
    if (!setScheme(report, quiz, highContrastBlack)) {
        return;
    }
    const Pixels repainted = settledCapture(quiz, picture1, area);
    if (!before.empty()) {
        // The focused frame is made again for the new colours: nothing of it as it was.
        const RECT outer = screenRect(picture1);
        const POINT corner{outer.left + (outer.right - outer.left) / 2, outer.top};
        report.check(repainted.at(corner.x, corner.y) !=
                         before.front().focused.front().at(corner.x, corner.y),
                     "the colour change repaints Picture1's focus frame: " +
                         hex(before.front().focused.front().at(corner.x, corner.y)) + " before, " +
                         hex(repainted.at(corner.x, corner.y)) + " after");
    }
    const std::vector<FocusLooks> contrasted = walkTabOrder(report, quiz, "high-contrast");
    screenshot("high-contrast");
    checkFocusLooks(report, quiz, contrasted, "High Contrast Black");

    // And back: the frames as they were at the start.
    setScheme(report, quiz, normal.data());
    if (!before.empty()) {
        const Pixels again = settledCapture(quiz, picture1, area);
        report.check(again.data == before.front().focused.front().data,
                     "back in the normal colours, Picture1's focus frame is as it was");
    }

    // Another DPI while it runs (96 and 192 swapped; the form fitted to the screen where it
    // must be): every focus indicator as thick as that DPI wants.
    const UINT dpi = screenDpi();
    const UINT other = dpi > 96 ? 96 : 192;
    if (changeDpi(report, quiz, dpi, other)) {
        const std::vector<FocusLooks> moved = walkTabOrder(report, quiz, "other-dpi");
        checkFocusLooks(report, quiz, moved,
                        "the normal colours after a change to " + std::to_string(other) + " DPI");
    }
}

// A screen of 1366×768 at 192 DPI (the test sets both): the form at that DPI would not fit, so
// it is laid out at the largest DPI at which the window fits on the work area, every control on
// it and every caption whole. A change to 96 DPI, where it fits, lays it out at 96 exactly; and
// back to 192, fitted again.
void fitScenario(Report& report, const std::wstring& path) {
    const UINT dpi = screenDpi();
    const RECT work = workArea();
    report.note("the screen has " + std::to_string(dpi) + " DPI, the work area " + describe(work));
    Quiz quiz(report, path);
    if (!quiz.ready()) {
        return;
    }
    const int fitted = checkOnWorkArea(report, quiz, 0, "at start");
    report.check(fitted > 0 && static_cast<UINT>(fitted) < dpi,
                 "the form at " + std::to_string(dpi) + " DPI does not fit: laid out at " +
                     std::to_string(fitted));
    screenshot("fitted");
    if (changeDpi(report, quiz, dpi, 96)) {
        checkOnWorkArea(report, quiz, 96, "at 96 DPI");
        screenshot("at-96");
    }
    if (changeDpi(report, quiz, 96, dpi)) {
        checkOnWorkArea(report, quiz, 0, "back at " + std::to_string(dpi) + " DPI");
        screenshot("fitted-again");
    }
    // Still played with the keyboard and the mouse alike.
    if (quiz.select(5) && quiz.type(answers[4], answers[4])) {
        quiz.answer(true, "puzzle 5 in the fitted window");
    }
}

namespace {

// The system's message font `ratio` times its default of 9 points at the screen's DPI, as the
// accessibility settings' text size sets it with the other fonts; in the driver's process, and
// saved for programs started after it.
NONCLIENTMETRICSW messageFontAt(double ratio, UINT dpi) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    metrics.lfMessageFont.lfHeight = -static_cast<LONG>(std::lround(9 * ratio * dpi / 72));
    return metrics;
}

// The layout expected for text `ratio` times its size on this screen: the screen's DPI times the
// ratio where the window fits at it, otherwise 0 (the largest that fits: checkOnWorkArea).
int expectedTextLayout(Quiz& quiz, UINT dpi, double ratio) {
    const int wanted = static_cast<int>(std::lround(dpi * ratio));
    const RECT work = workArea(), window = screenRect(quiz.window());
    const SIZE client = clientSize(quiz.window());
    const SIZE form = formClientSize(wanted);
    const bool fits =
        form.cx + (window.right - window.left - client.cx) <= work.right - work.left &&
        form.cy + (window.bottom - window.top - client.cy) <= work.bottom - work.top;
    return fits ? wanted : 0;
}

// Waits until the window's client area is the form's at some DPI other than `from`.
void waitRelaidOut(Quiz& quiz, int from) {
    waitFor(10, [&] {
        const int now = layoutDpiOf(clientSize(quiz.window()));
        return now != 0 && now != from;
    });
    settledCapture(quiz, quiz.window(), screenRect(quiz.window()));
}

} // namespace

// The system's text made `ratio` times its default before the program starts: the form laid out
// at the screen's DPI times that, or where the window would not fit, the largest at which it
// does and larger than at the default; every caption whole, every control on the work area.
// Then the text size set back to its default while it runs, and larger again: the form follows
// each change (WM_SETTINGCHANGE), as a fresh start at that size has it.
void textSizeScenario(Report& report, const std::wstring& path, double ratio) {
    const UINT dpi = screenDpi();
    {
        NONCLIENTMETRICSW before{};
        before.cbSize = sizeof(before);
        SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(before), &before, 0);
        report.note("the prefix's message font: " + std::to_string(before.lfMessageFont.lfHeight) +
                    " px high");
    }
    NONCLIENTMETRICSW larger = messageFontAt(ratio, dpi);
    NONCLIENTMETRICSW usual = messageFontAt(1, dpi);
    if (!report.check(SystemParametersInfoW(SPI_SETNONCLIENTMETRICS, sizeof(larger), &larger,
                                            SPIF_UPDATEINIFILE),
                      "the message font set to " + std::to_string(-larger.lfMessageFont.lfHeight) +
                          " px")) {
        return;
    }
    report.note("the screen has " + std::to_string(dpi) + " DPI, the work area " +
                describe(workArea()) + "; the text " + std::to_string(ratio) + " times its size");
    Quiz quiz(report, path);
    if (!quiz.ready()) {
        return;
    }
    const int expected = expectedTextLayout(quiz, dpi, ratio);
    const int atStart = checkOnWorkArea(report, quiz, expected, "larger text at start");
    report.check(atStart > static_cast<int>(dpi),
                 "larger text: laid out at " + std::to_string(atStart) + " DPI, more than the " +
                     std::to_string(dpi) + " of the default text");
    screenshot("larger");

    auto setInProgram = [&](const NONCLIENTMETRICSW& metrics, const std::string& what) {
        std::vector<std::uint8_t> data;
        append(data, &metrics, 1);
        return report.check(callInProgram(report, quiz, "SystemParametersInfoW",
                                          {{SPI_SETNONCLIENTMETRICS},
                                           {static_cast<std::uint32_t>(sizeof(metrics))},
                                           {0, true},
                                           {SPIF_UPDATEINIFILE | SPIF_SENDCHANGE}},
                                          data),
                            "the text size set to " + what + " while the program runs");
    };
    if (setInProgram(usual, "its default")) {
        waitRelaidOut(quiz, atStart);
        checkOnWorkArea(report, quiz, static_cast<int>(dpi), "the text back at its default size");
        screenshot("default");
    }
    if (setInProgram(larger, "larger again")) {
        waitRelaidOut(quiz, static_cast<int>(dpi));
        checkOnWorkArea(report, quiz, expected, "larger text again");
    }
    // Still played with the keyboard and the mouse alike.
    if (quiz.select(3) && quiz.type(answers[2], answers[2])) {
        quiz.answer(true, "puzzle 3 with larger text");
    }
}

void textSize150Scenario(Report& report, const std::wstring& path) {
    textSizeScenario(report, path, 1.5);
}

void textSize200Scenario(Report& report, const std::wstring& path) {
    textSizeScenario(report, path, 2);
}
