#include "Quiz.h"

#include "Controls.h"

std::wstring correctResult(long long count) {
    return L"Правильных ответов:  " + std::to_wstring(count);
}
std::wstring wrongResult(long long count) {
    return L"Неправильных ответов:  " + std::to_wstring(count);
}

const char* nameOf(Close how) {
    switch (how) {
    case Close::Enter:
        return "Enter";
    case Close::Escape:
        return "Escape";
    case Close::Space:
        return "Space";
    case Close::ClickButton:
        return "a click on its button";
    case Close::CloseCommand:
        return "its close command";
    }
    return "?";
}

Quiz::Quiz(Report& report, const std::wstring& path, const std::wstring& arguments)
    : report(report), process(path, arguments) {
    if (!report.check(process.started(), "the program starts")) {
        return;
    }
    main = process.waitForWindow(windowClass.data(), windowCaption.data(), 15);
    if (!report.check(main != nullptr, "its window shows, class KumbryForm1, caption «Кумбры»")) {
        return;
    }
    int missing = 0;
    for (const FoundControl& found : findControls(main)) {
        const ControlRow& row = *found.row;
        if (found.window) {
            byName.emplace(row.name, found.window);
        } else {
            ++missing;
            report.fail(std::string("no control for ") + row.name + " (" +
                        utf8(classFor(row.kind)) + " " + quoted(textFor(row)) + ")");
        }
    }
    // Keys go to the window in front. A program started from a console is put there by the
    // window system; if it is not, the driver asks once.
    if (!waitFor(5, [&] { return GetForegroundWindow() == main; })) {
        SetForegroundWindow(main);
    }
    const bool inFront = waitFor(5, [&] { return GetForegroundWindow() == main; });
    report.check(inFront, "the window comes to the front");
    // The program is ready for input once it has drawn its window and waits for the user:
    // idle, with the focus given to the first control.
    process.waitForInputIdle(5);
    const bool focused = waitFor(5, [&] { return focus() != nullptr; });
    report.check(focused, "a control of the window has the focus");
    isReady = missing == 0 && inFront && focused;
}

HWND Quiz::control(std::string_view name) const {
    auto found = byName.find(name);
    return found == byName.end() ? nullptr : found->second;
}

std::string Quiz::nameOf(HWND window) const {
    if (!window) {
        return "nothing";
    }
    for (const auto& [name, control] : byName) {
        if (control == window) {
            return name;
        }
    }
    return utf8(classOf(window)) + " " + quoted(textOf(window));
}

bool Quiz::waitFocus(HWND control, double seconds) const {
    return waitFor(seconds, [&] { return focus() == control; });
}

bool Quiz::select(int puzzle) {
    const std::string button = "Command" + std::to_string(puzzle);
    HWND before = GetForegroundWindow();
    clickWindow(control(button));
    const bool ok = waitFor(5, [&] { return focus() == control("Text1") && field().empty(); });
    if (!ok) {
        auto which = [&](HWND window) {
            return window == main ? std::string("the window") : quoted(classOf(window));
        };
        report.fail("a click on " + button + " leaves the focus on " + nameOf(focus()) +
                    " and the field " + quoted(field()) + " (in front before it: " + which(before) +
                    ", now: " + which(GetForegroundWindow()) + ")");
    }
    return ok;
}

bool Quiz::type(std::wstring_view text, std::wstring_view expected) {
    typeText(text);
    const bool ok = waitFor(5, [&] { return field() == expected; });
    if (!ok) {
        report.fail("typing " + quoted(text) + " leaves the field " + quoted(field()) +
                    ", expected " + quoted(expected));
    }
    return ok;
}

std::optional<Box> Quiz::openBox() const {
    for (HWND window : topLevelWindows(process.id(), L"#32770")) {
        std::optional<Box> box = readBox(window);
        // A box closed while it was read has lost its texts on the way.
        if (box && IsWindow(window) && IsWindowVisible(window)) {
            return box;
        }
    }
    return std::nullopt;
}

std::optional<Box> Quiz::waitBox(double seconds) const {
    return waitFor(seconds, [&] { return openBox(); });
}

bool Quiz::closeBox(const Box& box, Close how) {
    // A key sent before the box has the keyboard would go to the window beneath.
    if (how != Close::CloseCommand && how != Close::ClickButton) {
        const bool focused = waitFor(5, [&] {
            HWND focus = focusOf(box.window);
            return GetForegroundWindow() == box.window && focus && GetParent(focus) == box.window;
        });
        if (!focused) {
            report.fail("the box " + quoted(box.prompt) + " does not take the keyboard");
            return false;
        }
    }
    switch (how) {
    case Close::Enter:
        pressKey(VK_RETURN);
        break;
    case Close::Escape:
        pressKey(VK_ESCAPE);
        break;
    case Close::Space:
        pressKey(VK_SPACE);
        break;
    case Close::ClickButton:
        clickWindow(box.firstButton);
        break;
    case Close::CloseCommand:
        // What the box's close box sends.
        PostMessageW(box.window, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    }
    return waitFor(5, [&] { return !IsWindow(box.window) || !IsWindowVisible(box.window); });
}

bool Quiz::expectBox(std::wstring_view prompt, std::string_view what, Close how) {
    const std::optional<Box> box = waitBox();
    if (!box) {
        return report.fail(std::string(what) + ": no message box " + quoted(prompt));
    }
    std::string wrong;
    if (box->title != boxTitle) {
        wrong += " title " + quoted(box->title);
    }
    if (box->buttons.size() != 1 || box->buttons[0] != boxButton) {
        wrong += " buttons";
        for (const auto& button : box->buttons) {
            wrong += " " + quoted(button);
        }
    }
    if (box->owner != main) {
        wrong += " not owned by the window";
    }
    // The box may still be on its way to the screen: painted once its thread has taken its
    // input, and shown a moment later, when Wine hands what was painted to the X server.
    ::waitInputTaken(box->window);
    const wchar_t* icon = waitFor(5, [&] { return shownIcon(box->icon); });
    if (icon != IDI_WARNING && box->icon) {
        // Under Wine with a window manager, a box's place as Wine reckons it can stay at the
        // screen's corner while the X server shows the box where it was put (centred); the
        // screen then shows the icon elsewhere than the box's rectangle says. Windows has no
        // such second reckoning: the icon on the screen is what counts.
        const RECT area = clientScreenRect(box->icon);
        if (iconShownAnywhere(IDI_WARNING, {area.right - area.left, area.bottom - area.top})) {
            icon = IDI_WARNING;
        }
    }
    if (icon != IDI_WARNING) {
        wrong += " with the icon «" + iconName(icon) + "»";
    }
    const bool closed = closeBox(*box, how);
    if (!closed) {
        wrong += " does not close with " + std::string(::nameOf(how));
    }
    return report.check(box->prompt == prompt && wrong.empty(),
                        std::string(what) + ": box " + quoted(box->prompt) +
                            (box->prompt == prompt ? "" : " (expected " + quoted(prompt) + ")") +
                            wrong);
}

bool Quiz::expectNoBox(std::string_view what) {
    const bool taken = waitInputTaken();
    const std::optional<Box> box = openBox();
    if (box) {
        closeStrayBoxes();
    }
    return report.check(taken && !box,
                        std::string(what) +
                            (box ? ": a box " + quoted(box->prompt) + " opened" : "") +
                            (taken ? "" : ": the program has not taken its input in 10 s"));
}

bool Quiz::answer(bool correct, std::string_view what) {
    pressKey(VK_RETURN);
    return expectBox(correct ? praise : rebuke, what);
}

bool Quiz::expectResults(long long correct, long long wrong, std::string_view what) {
    clickWindow(control("Command9"));
    const bool first = expectBox(correctResult(correct), std::string(what) + ", results 1 of 2");
    const bool second = expectBox(wrongResult(wrong), std::string(what) + ", results 2 of 2");
    return first && second;
}

void Quiz::closeStrayBoxes() {
    for (int i = 0; i < 100; ++i) {
        const std::optional<Box> box = openBox();
        if (!box) {
            return;
        }
        PostMessageW(box->window, WM_SYSCOMMAND, SC_CLOSE, 0);
        waitFor(2, [&] { return !IsWindow(box->window); });
    }
}
