// The window as a dialog behaves: which button looks like the default one as the focus moves,
// the dialog manager's move to another control asked for by message, requests to maximise the
// fixed window, the picture boxes printing themselves, and the window shown maximised or
// minimised at start.

#include "Controls.h"
#include "FormDescription.h"
#include "Quiz.h"
#include "Scenarios.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// The buttons that look like the default one (BS_DEFPUSHBUTTON), by name, joined.
std::string defaultLooking(const Quiz& quiz) {
    std::string names;
    for (const ControlRow& row : form1Description.controls) {
        HWND button = quiz.control(row.name);
        if (row.kind == ControlKind::Button && button &&
            (GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
            names += (names.empty() ? "" : " ") + std::string(row.name);
        }
    }
    return names.empty() ? "none" : names;
}

// Waits until the focus is on `focus` and `expected` buttons look default ("none": no button).
void expectDefaultLook(Report& report, Quiz& quiz, const char* focus, const std::string& expected,
                       const std::string& after) {
    const bool focused = quiz.waitFocus(quiz.control(focus), 3);
    const bool look = waitFor(2, [&] { return defaultLooking(quiz) == expected; });
    report.check(focused && look, after + ": the focus on " + quiz.nameOf(quiz.focus()) +
                                      " (expected " + focus + "), looking default: " +
                                      defaultLooking(quiz) + " (expected " + expected + ")");
}

void checkDefaultLook(Report& report, Quiz& quiz) {
    expectDefaultLook(report, quiz, "Picture1", "none", "at start");
    struct Step {
        const char* what;
        void (*act)(Quiz& quiz);
        const char* focus;
        const char* looks;
    };
    const Step steps[] = {
        {"Tab", [](Quiz&) { pressKey(VK_TAB); }, "Text1", "none"},
        {"Tab again", [](Quiz&) { pressKey(VK_TAB); }, "Command1", "Command1"},
        {"a third Tab", [](Quiz&) { pressKey(VK_TAB); }, "Command2", "Command2"},
        {"Shift+Tab", [](Quiz&) { pressKey(VK_TAB, {VK_SHIFT}); }, "Command1", "Command1"},
        {"Shift+Tab into the field", [](Quiz&) { pressKey(VK_TAB, {VK_SHIFT}); }, "Text1", "none"},
        {"Tab ×8 to the results button",
         [](Quiz&) {
             for (int i = 0; i < 9; ++i) {
                 pressKey(VK_TAB);
             }
         },
         "Command9", "Command9"},
        {"Tab on to Picture2", [](Quiz&) { pressKey(VK_TAB); }, "Picture2", "none"},
        // The click selects the puzzle, which moves the focus on into the field.
        {"a click on Command4", [](Quiz& q) { clickWindow(q.control("Command4")); }, "Text1",
         "none"},
        {"a click on Picture6", [](Quiz& q) { clickWindow(q.control("Picture6")); }, "Picture6",
         "none"},
        // The dialog manager's move, asked for by message: the next tab stop, the previous one,
        // and a control named.
        {"WM_NEXTDLGCTL to the next control, from Text1",
         [](Quiz& q) {
             clickWindow(q.control("Text1"));
             q.waitFocus(q.control("Text1"));
             SendMessageW(q.window(), WM_NEXTDLGCTL, 0, FALSE);
         },
         "Command1", "Command1"},
        {"WM_NEXTDLGCTL to the previous control",
         [](Quiz& q) { SendMessageW(q.window(), WM_NEXTDLGCTL, 1, FALSE); }, "Text1", "none"},
        {"WM_NEXTDLGCTL to Command5 by its handle",
         [](Quiz& q) {
             SendMessageW(q.window(), WM_NEXTDLGCTL,
                          reinterpret_cast<WPARAM>(q.control("Command5")), TRUE);
         },
         "Command5", "Command5"},
        {"WM_NEXTDLGCTL to Label2, which takes no focus",
         [](Quiz& q) {
             SendMessageW(q.window(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(q.control("Label2")),
                          TRUE);
         },
         "Command5", "Command5"},
    };
    for (const Step& step : steps) {
        step.act(quiz);
        expectDefaultLook(report, quiz, step.focus, step.looks, step.what);
        if (step.looks == std::string_view("Command2")) {
            screenshot("default-look");
        }
    }

    // The results button clicked keeps the focus, and looks default while its boxes are open
    // and after them.
    clickWindow(quiz.control("Command9"));
    if (const std::optional<Box> box = quiz.waitBox()) {
        report.check(defaultLooking(quiz) == "Command9",
                     "with the results box open, looking default: " + defaultLooking(quiz));
        quiz.closeBox(*box);
        if (const std::optional<Box> second = quiz.waitBox()) {
            quiz.closeBox(*second);
        }
    }
    expectDefaultLook(report, quiz, "Command9", "Command9", "after a click on Command9");
}

// The Tab branch of the dialog manager's move selects the whole text of a field it reaches.
void checkNextControlSelects(Report& report, Quiz& quiz) {
    if (!quiz.select(5) || !quiz.type(L"мони", L"мони")) {
        return;
    }
    pressKey(VK_LEFT); // the caret inside, nothing selected
    SendMessageW(quiz.window(), WM_NEXTDLGCTL, 0, FALSE);
    quiz.waitFocus(quiz.control("Command1"), 3);
    SendMessageW(quiz.window(), WM_NEXTDLGCTL, 1, FALSE);
    quiz.waitFocus(quiz.control("Text1"), 3);
    const auto selection = static_cast<DWORD>(SendMessageW(quiz.control("Text1"), EM_GETSEL, 0, 0));
    const DWORD start = LOWORD(selection), end = HIWORD(selection);
    report.check(start == 0 && end == 4, "WM_NEXTDLGCTL back into the field selects all of it: " +
                                             std::to_string(start) + "…" + std::to_string(end));
}

// The buttons of the caption as the system finds them under the pointer, from the right end of
// the caption to its left, each once: HTCLOSE, HTMAXBUTTON, HTMINBUTTON, ... and where it has
// found a maximise button, the middle of it.
std::vector<LRESULT> captionButtons(HWND window, POINT& maximise) {
    const RECT outer = screenRect(window), inner = clientScreenRect(window);
    // Halfway down the caption, the band between the frame's top and the client area.
    const int border = inner.left - outer.left;
    const int y = (outer.top + border + inner.top) / 2;
    std::vector<LRESULT> found;
    int maxRight = 0, maxLeft = 0;
    for (int x = outer.right - 1; x > outer.left; --x) {
        const LRESULT hit = SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(x, y));
        if (hit == HTMAXBUTTON) {
            maxRight = maxRight ? maxRight : x;
            maxLeft = x;
        }
        if (hit != HTCAPTION && hit != HTBORDER && hit != HTNOWHERE &&
            (found.empty() || found.back() != hit)) {
            found.push_back(hit);
        }
    }
    maximise = {(maxLeft + maxRight) / 2, y};
    return found;
}

std::string hitName(LRESULT hit) {
    switch (hit) {
    case HTCLOSE:
        return "close";
    case HTMAXBUTTON:
        return "maximise";
    case HTMINBUTTON:
        return "minimise";
    case HTSYSMENU:
        return "system menu";
    default:
        return "hit " + std::to_string(hit);
    }
}

// Requests to maximise the fixed window change nothing: the caption's buttons as the system
// draws them, and whatever asks for a maximised window.
void checkNoMaximise(Report& report, Quiz& quiz) {
    POINT maximise{};
    const std::vector<LRESULT> buttons = captionButtons(quiz.window(), maximise);
    std::string names;
    for (LRESULT hit : buttons) {
        names += (names.empty() ? "" : ", ") + hitName(hit);
    }
    const bool hasMaximise =
        std::find(buttons.begin(), buttons.end(), HTMAXBUTTON) != buttons.end();
    report.check(std::find(buttons.begin(), buttons.end(), HTCLOSE) != buttons.end() &&
                     std::find(buttons.begin(), buttons.end(), HTMINBUTTON) != buttons.end(),
                 "the caption has a close and a minimise button (from the right: " + names + ")");
    // Windows draws a minimise box alone beside a greyed maximise box; a click there does
    // nothing (checked below).
    if (hasMaximise) {
        report.note("the caption shows a maximise box beside the minimise box, as Windows draws "
                    "it for a window that can only be minimised");
    }
    const RECT before = screenRect(quiz.window());
    struct Request {
        std::string what;
        std::function<void()> send;
    };
    HWND window = quiz.window();
    std::vector<Request> requests = {
        {"SC_MAXIMIZE", [=] { PostMessageW(window, WM_SYSCOMMAND, SC_MAXIMIZE, 0); }},
        // What a double click on the caption sends.
        {"SC_MAXIMIZE from the caption",
         [=] { PostMessageW(window, WM_SYSCOMMAND, SC_MAXIMIZE | HTCAPTION, 0); }},
        {"a double click on the caption",
         [=] {
             clickCaption(window);
             clickCaption(window);
         }},
    };
    if (hasMaximise) {
        requests.push_back({"a click on the maximise box", [=] {
                                SetCursorPos(maximise.x, maximise.y);
                                waitFor(2, [&] {
                                    POINT at{};
                                    return GetCursorPos(&at) && at.x == maximise.x &&
                                           at.y == maximise.y;
                                });
                                sendInput(clickEvents(maximise.x, maximise.y));
                            }});
    }
    for (const Request& request : requests) {
        request.send();
        settle(0.6);
        const RECT after = screenRect(window);
        const bool same = EqualRect(&before, &after) && !IsZoomed(window);
        report.check(same, request.what + " leaves the window " +
                               (IsZoomed(window) ? "maximised, " : "not maximised, ") + "at " +
                               describe(after) + " (before " + describe(before) + ")");
        if (IsZoomed(window)) {
            ShowWindow(window, SW_RESTORE);
            settle();
        }
    }
}

// A click on the caption leaves the keyboard where it was. Under Wine with openbox the first
// such click can leave the desktop in front, with no window of the program active; the driver
// then brings the window back, and the keyboard must come back to the same control.
void checkCaptionClick(Report& report, Quiz& quiz) {
    for (const char* name : {"Text1", "Command3", "Picture2"}) {
        HWND control = quiz.control(name);
        SendMessageW(quiz.window(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
        quiz.waitFocus(control, 3);
        clickCaption(quiz.window());
        settle(0.5);
        if (GetForegroundWindow() != quiz.window()) {
            report.note("after the click on the caption the window is not in front: brought back");
            SetForegroundWindow(quiz.window());
        }
        const bool kept = quiz.waitFocus(control, 3);
        report.check(kept, std::string("a click on the caption leaves the "
                                       "focus on ") +
                               quiz.nameOf(quiz.focus()) + ", expected " + name);
        Sleep(600); // no double click
    }
}

} // namespace

void dialogScenario(Report& report, const std::wstring& path) {
    Quiz quiz(report, path);
    if (!quiz.ready()) {
        return;
    }
    checkDefaultLook(report, quiz);
    checkNextControlSelects(report, quiz);
    checkCaptionClick(report, quiz);
    checkNoMaximise(report, quiz);
}

// Started as a shortcut set to "Maximised" or "Minimised" starts it: the fixed window opens
// normal, at its size, rather than maximised; minimised it opens minimised, and restored it is
// the same window as any other start gives.
void startupScenario(Report& report, const std::wstring& path) {
    struct Start {
        const char* what;
        WORD show;
        bool minimised;
    };
    const Start starts[] = {
        {"normal", SW_SHOWNORMAL, false},
        {"maximised", SW_SHOWMAXIMIZED, false},
        {"minimised", SW_SHOWMINIMIZED, true},
        {"minimised, not active", SW_SHOWMINNOACTIVE, true},
    };
    SIZE normalSize{};
    for (const Start& start : starts) {
        Program program(path, L"", start.show);
        HWND window = program.waitForWindow(windowClass.data(), windowCaption.data(), 15);
        if (!report.check(window != nullptr, std::string(start.what) + ": the window shows")) {
            continue;
        }
        program.waitForInputIdle(5);
        settle();
        const bool iconic = IsIconic(window), zoomed = IsZoomed(window);
        report.check(iconic == start.minimised && !zoomed, std::string(start.what) +
                                                               " start: the window is " +
                                                               (zoomed   ? "maximised"
                                                                : iconic ? "minimised"
                                                                         : "normal"));
        if (iconic) {
            PostMessageW(window, WM_SYSCOMMAND, SC_RESTORE, 0);
            waitFor(5, [&] { return !IsIconic(window); });
            SetForegroundWindow(window);
        }
        const SIZE client = clientSize(window);
        const RECT outer = screenRect(window);
        const SIZE size{outer.right - outer.left, outer.bottom - outer.top};
        if (start.show == SW_SHOWNORMAL) {
            normalSize = size;
        }
        HWND picture1 = nullptr;
        for (HWND child : childrenOf(window)) {
            if (textOf(child) == textFor(form1Description.controls[0])) {
                picture1 = child;
            }
        }
        const bool focused = waitFor(5, [&] { return focusOf(window) == picture1; });
        report.check(client.cx == 723 && client.cy == 508 && size.cx == normalSize.cx &&
                         size.cy == normalSize.cy && !IsZoomed(window) && focused,
                     std::string(start.what) + " start" + (iconic ? ", restored" : "") +
                         ": client area " + std::to_string(client.cx) + "×" +
                         std::to_string(client.cy) + ", window " + std::to_string(size.cx) + "×" +
                         std::to_string(size.cy) + (focused ? ", " : ", not ") +
                         "focused on Picture1");
        PostMessageW(window, WM_CLOSE, 0, 0);
        program.waitForExit(5);
    }
}
