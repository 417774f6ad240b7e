// What a screen reader learns of the Windows program's window, read as a screen reader reads it:
// through Microsoft Active Accessibility from another process (AccessibleObjectFromWindow, the
// focus event of a WinEvent hook, AccessibleObjectFromEvent). Run in the program's Wine prefix.
//
// Usage: kumbry-accessibility SCENARIO PATH\TO\kumbry.exe (the scenario is "accessibility"; the
// argument is there so that the end-to-end runner can start this program as it starts its
// driver). Prints "ok ..." or "FAIL ..." per check, then "N passed, M failed", and exits
// non-zero if any failed.

#include "Main.h"
#include "Controls.h"
#include "Program.h"
#include "Report.h"
#include "WindowSystem.h"

#include <windows.h>

#include <oleacc.h>
#include <psapi.h>
#include <wrl/client.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The headers name IAccIdentity's IID but give the interface no __uuidof.
__CRT_UUID_DECL(IAccIdentity, 0x7852b78d, 0x1cfd, 0x41c1, 0xa6, 0x15, 0x9c, 0x0c, 0x85, 0x96, 0x0b,
                0x5f)

using Microsoft::WRL::ComPtr;

namespace {

std::string hex(HRESULT result) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lx", static_cast<unsigned long>(result));
    return text;
}

// Waits, bounded, for `probe` as waitFor does, handling this thread's messages on the way: the
// WinEvent hook's callbacks come as messages.
template <class Probe> bool waitHandlingMessages(double seconds, Probe probe) {
    return waitFor(seconds, [&] {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        return static_cast<bool>(probe());
    });
}

// The role names a failure message uses.
std::string roleName(long role) {
    switch (role) {
    case ROLE_SYSTEM_WINDOW:
        return "window";
    case ROLE_SYSTEM_CLIENT:
        return "client";
    case ROLE_SYSTEM_GRAPHIC:
        return "graphic";
    case ROLE_SYSTEM_STATICTEXT:
        return "static text";
    case ROLE_SYSTEM_TEXT:
        return "editable text";
    case ROLE_SYSTEM_PUSHBUTTON:
        return "push button";
    case -1:
        return "(no answer)";
    default:
        return "role " + std::to_string(role);
    }
}

// What a screen reader reads of one object: its name, role, state and place.
struct Reading {
    bool answered = false;
    std::wstring name;
    bool hasName = false;
    long role = -1;
    long state = 0;
    RECT place{};
};

VARIANT self() {
    VARIANT child{};
    child.vt = VT_I4;
    child.lVal = CHILDID_SELF;
    return child;
}

Reading read(IAccessible* object, VARIANT child = self()) {
    Reading reading;
    if (!object) {
        return reading;
    }
    BSTR name = nullptr;
    const HRESULT named = object->get_accName(child, &name);
    reading.answered = SUCCEEDED(named);
    if (named == S_OK && name) {
        reading.name.assign(name, SysStringLen(name));
        reading.hasName = true;
    }
    SysFreeString(name);
    VARIANT value{};
    if (SUCCEEDED(object->get_accRole(child, &value)) && value.vt == VT_I4) {
        reading.role = value.lVal;
    }
    VariantClear(&value);
    if (SUCCEEDED(object->get_accState(child, &value)) && value.vt == VT_I4) {
        reading.state = value.lVal;
    }
    VariantClear(&value);
    LONG left = 0, top = 0, width = 0, height = 0;
    if (SUCCEEDED(object->accLocation(&left, &top, &width, &height, child))) {
        reading.place = {left, top, left + width, top + height};
    }
    return reading;
}

ComPtr<IAccessible> objectOf(HWND window, LONG id) {
    ComPtr<IAccessible> object;
    if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(id), __uuidof(IAccessible),
                                          reinterpret_cast<void**>(object.GetAddressOf())))) {
        object.Reset();
    }
    return object;
}

std::string describe(const Reading& reading) {
    if (!reading.answered && reading.role == -1) {
        return "no answer";
    }
    return roleName(reading.role) + " " + (reading.hasName ? quoted(reading.name) : "(no name)");
}

bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string show(const RECT& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" +
           std::to_string(r.right) + "," + std::to_string(r.bottom) + ")";
}

// Whether process `process` has loaded a DLL of that file name; nullopt if its modules cannot
// be read.
std::optional<bool> hasLoaded(HANDLE process, std::wstring_view fileName) {
    std::vector<HMODULE> modules(256);
    DWORD needed = 0;
    if (!EnumProcessModules(process, modules.data(),
                            static_cast<DWORD>(modules.size() * sizeof(HMODULE)), &needed)) {
        return std::nullopt;
    }
    modules.resize(std::min<std::size_t>(modules.size(), needed / sizeof(HMODULE)));
    for (HMODULE module : modules) {
        wchar_t name[MAX_PATH] = L"";
        if (GetModuleBaseNameW(process, module, name, MAX_PATH) &&
            _wcsicmp(name, std::wstring(fileName).c_str()) == 0) {
            return true;
        }
    }
    return false;
}

// What a screen reader must hear of each kind of control: the role.
long roleFor(ControlKind kind) {
    switch (kind) {
    case ControlKind::PictureBox:
        return ROLE_SYSTEM_GRAPHIC;
    case ControlKind::EntryField:
        return ROLE_SYSTEM_TEXT;
    case ControlKind::Label:
        return ROLE_SYSTEM_STATICTEXT;
    case ControlKind::Button:
        return ROLE_SYSTEM_PUSHBUTTON;
    }
    return -1;
}

// The role the system's own object gives a window's client area, made in this process: what
// a screen reader gets for a control whose program answers nothing itself.
long systemRole(HWND window) {
    ComPtr<IAccessible> object;
    if (FAILED(CreateStdAccessibleObject(window, OBJID_CLIENT, __uuidof(IAccessible),
                                         reinterpret_cast<void**>(object.GetAddressOf())))) {
        return -1;
    }
    return read(object.Get()).role;
}

// The description a screen reader reads after the name.
std::optional<std::wstring> descriptionOf(IAccessible* object) {
    BSTR text = nullptr;
    if (!object || object->get_accDescription(self(), &text) != S_OK || !text) {
        SysFreeString(text);
        return std::nullopt;
    }
    std::wstring description(text, SysStringLen(text));
    SysFreeString(text);
    return description;
}

// The name a control must be read by: its caption, a picture box's name, and for the entry
// field the caption of the label that labels it (the system names a field after the label
// just before it in the stacking order).
std::wstring expectedName(const ControlRow& row) {
    if (row.kind == ControlKind::EntryField) {
        for (const ControlRow& label : form1Description.controls) {
            if (label.labels && std::string_view(label.labels) == row.name) {
                return formText(label.caption);
            }
        }
    }
    return textFor(row);
}

// Each control, as AccessibleObjectFromWindow gives its client area: role and name by its
// kind, and the description the form gives it; a picture box also focusable, placed on its
// client area, and telling its window. The standard controls are the system's own: where the
// system's object gives a class no role of its own (Wine's gives buttons and labels
// "client"), only the name is checked.
void checkControls(Report& report, const std::vector<FoundControl>& controls) {
    std::vector<std::wstring> roleless;
    for (const FoundControl& control : controls) {
        const ControlRow& row = *control.row;
        ComPtr<IAccessible> object = objectOf(control.window, OBJID_CLIENT);
        const Reading reading = read(object.Get());
        const std::wstring className = classOf(control.window);
        const bool roleKnown =
            row.kind == ControlKind::PictureBox || systemRole(control.window) != ROLE_SYSTEM_CLIENT;
        if (!roleKnown &&
            std::find(roleless.begin(), roleless.end(), className) == roleless.end()) {
            roleless.push_back(className);
            report.note("this system's own object gives the class " + utf8(className) +
                        " no role of its own: only the names of those controls are checked");
        }
        const long role = roleFor(row.kind);
        const bool roleRight = !roleKnown || reading.role == role;
        const std::wstring name = expectedName(row);
        const bool nameRight = reading.hasName && reading.name == name;
        const std::string expected =
            (roleKnown ? roleName(role) : "any role,") + " " + quoted(name);
        report.check(roleRight && nameRight,
                     std::string(row.name) + " reads as " + expected +
                         (roleRight && nameRight ? "" : ": it reads as " + describe(reading)));
        if (row.accessibleDescription) {
            const std::optional<std::wstring> description = descriptionOf(object.Get());
            const bool right = description == formText(row.accessibleDescription);
            report.check(right, std::string(row.name) + " is described as " +
                                    quoted(formText(row.accessibleDescription)) +
                                    (right         ? ""
                                     : description ? ": it is described as " + quoted(*description)
                                                   : ": it has no description"));
        }
        if (row.kind != ControlKind::PictureBox) {
            continue;
        }
        const RECT client = clientScreenRect(control.window);
        HWND told = nullptr;
        WindowFromAccessibleObject(object.Get(), &told);
        report.check((reading.state & STATE_SYSTEM_FOCUSABLE) && reading.place == client &&
                         told == control.window,
                     std::string(row.name) + " is focusable, at its client area " + show(client) +
                         " and tells its window (state " + hex(reading.state) + ", at " +
                         show(reading.place) + (told == control.window ? "" : ", another window") +
                         ")");
    }
}

// A screen reader reading what lies under the mouse: the object at the middle of a picture
// box, found from the desktop down by hit tests, is the picture.
void checkFromPoint(Report& report, HWND box, const std::wstring& name) {
    const RECT client = clientScreenRect(box);
    const POINT middle{(client.left + client.right) / 2, (client.top + client.bottom) / 2};
    ComPtr<IAccessible> object;
    VARIANT child{};
    const HRESULT found = AccessibleObjectFromPoint(middle, object.GetAddressOf(), &child);
    const Reading reading = SUCCEEDED(found) && object ? read(object.Get(), child) : Reading{};
    report.check(reading.role == ROLE_SYSTEM_GRAPHIC && reading.name == name,
                 "the object under the mouse at the middle of " + quoted(name) + " reads as " +
                     describe(reading) + (SUCCEEDED(found) ? "" : " (" + hex(found) + ")"));
    VariantClear(&child);
}

// The focus events the hook saw, in order.
struct FocusEvent {
    HWND window;
    LONG object;
    LONG child;
};
std::vector<FocusEvent> focusEvents;

void CALLBACK onFocusEvent(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child, DWORD,
                           DWORD) {
    focusEvents.push_back({window, object, child});
}

// The events a screen reader speaks from, as a WinEvent hook on the program sees them, in order.
struct WinEvent {
    DWORD event;
    HWND window;
    LONG object;
    LONG child;
};
std::vector<WinEvent> winEvents;

void CALLBACK onWinEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD,
                         DWORD) {
    winEvents.push_back({event, window, object, child});
}

// Hooks on the program for each of `events` while it lives; the events go to winEvents.
class EventHooks {
public:
    EventHooks(DWORD process, std::initializer_list<DWORD> events) {
        for (DWORD event : events) {
            hooks.push_back(SetWinEventHook(event, event, nullptr, onWinEvent, process, 0,
                                            WINEVENT_OUTOFCONTEXT));
        }
    }
    ~EventHooks() {
        for (HWINEVENTHOOK hook : hooks) {
            if (hook) {
                UnhookWinEvent(hook);
            }
        }
    }
    EventHooks(const EventHooks&) = delete;
    EventHooks& operator=(const EventHooks&) = delete;
    bool set() const {
        return std::all_of(hooks.begin(), hooks.end(), [](HWINEVENTHOOK h) { return h; });
    }

private:
    std::vector<HWINEVENTHOOK> hooks;
};

// Handles this thread's messages for `seconds`: the hooks' events that are on their way arrive.
void collectEvents(double seconds) {
    waitHandlingMessages(seconds, [] { return false; });
}

// Tab onto a picture box: the focus event a screen reader hooks names the box, and the object
// it gets from that event reads "Ребус N", graphic, focused.
void checkFocusEvent(Report& report, const Program& program, HWND main, HWND box,
                     const std::wstring& name) {
    HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_FOCUS, nullptr,
                                         onFocusEvent, program.id(), 0, WINEVENT_OUTOFCONTEXT);
    if (!report.check(hook != nullptr, "a focus event hook on the program")) {
        return;
    }
    SetForegroundWindow(main);
    waitHandlingMessages(5, [&] { return GetForegroundWindow() == main; });
    // Tab goes round every stop of the form: as many presses as there are controls reach the
    // box. Only the events of the last move are kept.
    bool focused = focusOf(main) == box;
    for (std::size_t i = 0; !focused && i < form1Description.controls.size(); ++i) {
        const HWND before = focusOf(main);
        focusEvents.clear();
        pressKey(VK_TAB);
        waitHandlingMessages(2, [&] { return focusOf(main) != before; });
        focused = focusOf(main) == box;
    }
    if (!report.check(focused, "Tab brings the keyboard to " + quoted(name))) {
        UnhookWinEvent(hook);
        return;
    }
    auto forBox = [&] {
        int count = 0;
        for (const FocusEvent& event : focusEvents) {
            count +=
                event.window == box && event.object == OBJID_CLIENT && event.child == CHILDID_SELF;
        }
        return count;
    };
    waitHandlingMessages(2, [&] { return forBox() > 0; });
    // Whatever else may come, a moment more for a second event of the same move.
    waitHandlingMessages(0.5, [] { return false; });
    const int count = forBox();
    report.check(count == 1, "the move to " + quoted(name) +
                                 " raises one focus event for its client area (" +
                                 std::to_string(count) + " of " +
                                 std::to_string(focusEvents.size()) + " focus events)");
    if (count > 0) {
        ComPtr<IAccessible> object;
        VARIANT child{};
        AccessibleObjectFromEvent(box, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                  object.GetAddressOf(), &child);
        const Reading reading = object ? read(object.Get(), child) : Reading{};
        report.check(reading.role == ROLE_SYSTEM_GRAPHIC && reading.name == name &&
                         (reading.state & STATE_SYSTEM_FOCUSED),
                     "the object of that event reads " + describe(reading) +
                         ((reading.state & STATE_SYSTEM_FOCUSED) ? ", focused" : ", not focused"));
        VariantClear(&child);
    }
    UnhookWinEvent(hook);
}

// A numbered button pressed: the answer field, which takes the focus, is described by the puzzle
// it now answers and that puzzle's picture in words, and a screen reader is told that the
// description changed (it reads a changed description only when told), once for each change.
// Once the field has lost the keyboard it is described by the number alone, so that every
// return to it is short; a button pressed again brings the words back. (A click gives the
// button the keyboard first: pressed from the field, the field loses it, says the number
// alone, then the words again, two changes.)
void checkChosenPuzzle(Report& report, const Program& program, HWND main,
                       const std::vector<FoundControl>& controls) {
    HWND field = nullptr;
    auto button = [&](std::string_view name) {
        for (const FoundControl& control : controls) {
            if (std::string_view(control.row->name) == name) {
                return control.window;
            }
        }
        return HWND{};
    };
    auto pictureWords = [&](int puzzle) {
        for (const FoundControl& control : controls) {
            if (control.row->picture == puzzle) {
                return formText(control.row->accessibleDescription);
            }
        }
        return std::wstring();
    };
    for (const FoundControl& control : controls) {
        if (control.row->kind == ControlKind::EntryField) {
            field = control.window;
        }
    }
    EventHooks hooks(program.id(), {EVENT_OBJECT_DESCRIPTIONCHANGE});
    if (!report.check(hooks.set(), "a description change hook on the program")) {
        return;
    }
    struct Step {
        const char* button; // nullptr: Tab, from the field to the next stop
        int puzzle;
        bool withPicture;
        int events; // description changes of the field's client area
    };
    constexpr Step steps[] = {
        {"Command5", 5, true, 1}, {"Command5", 5, true, 2}, {"Command2", 2, true, 2},
        {nullptr, 2, false, 1},   {"Command2", 2, true, 1},
    };
    for (const Step& step : steps) {
        winEvents.clear();
        const std::string what = step.button ? step.button : "Tab";
        if (step.button) {
            SendMessageW(button(step.button), BM_CLICK, 0, 0);
        } else {
            pressKey(VK_TAB);
        }
        const bool focused = waitFor(5, [&] { return (focusOf(main) == field) == !!step.button; });
        const std::wstring expected = L"Выбран ребус " + std::to_wstring(step.puzzle) +
                                      (step.withPicture ? L". " + pictureWords(step.puzzle) : L"");
        const std::optional<std::wstring> description =
            descriptionOf(objectOf(field, OBJID_CLIENT).Get());
        report.check(focused && description == expected,
                     "after " + what + " the field " +
                         ((focusOf(main) == field) ? "has" : "lacks") +
                         " the focus and is described as " +
                         (description ? quoted(*description) : "nothing") + " (" +
                         quoted(expected) + " expected)");
        auto count = [&] {
            return std::count_if(winEvents.begin(), winEvents.end(), [&](const WinEvent& e) {
                return e.event == EVENT_OBJECT_DESCRIPTIONCHANGE && e.window == field &&
                       e.object == OBJID_CLIENT && e.child == CHILDID_SELF;
            });
        };
        waitHandlingMessages(2, [&] { return count() >= step.events && step.events > 0; });
        collectEvents(0.3); // a second event of the same change would be here by now
        report.check(count() == step.events, "after " + what + ", " + std::to_string(count()) +
                                                 " description change events for the field (" +
                                                 std::to_string(step.events) + " expected)");
    }
}

// The interfaces a screen reader or UI Automation's proxies ask a control's object for, beside
// IAccessible.
struct Interface {
    const char* name;
    IID iid;
};
const Interface interfaces[] = {
    {"IEnumVARIANT", __uuidof(IEnumVARIANT)},
    {"IServiceProvider", __uuidof(IServiceProvider)},
    {"IAccIdentity", __uuidof(IAccIdentity)},
    {"IOleWindow", __uuidof(IOleWindow)},
};

// A control whose program describes it answers with an object of its own over the system's:
// it offers each interface the system's own object for that control offers, and its identity
// (IAccIdentity, by which UI Automation recognises a control's object) is the system's.
void checkInterfaces(Report& report, const std::vector<FoundControl>& controls) {
    for (const FoundControl& control : controls) {
        if (control.row->kind != ControlKind::EntryField &&
            !(control.row->kind == ControlKind::Button && control.row->accessibleDescription)) {
            continue;
        }
        ComPtr<IAccessible> system;
        CreateStdAccessibleObject(control.window, OBJID_CLIENT, __uuidof(IAccessible),
                                  reinterpret_cast<void**>(system.GetAddressOf()));
        ComPtr<IAccessible> object = objectOf(control.window, OBJID_CLIENT);
        if (!system || !object) {
            report.fail(std::string(control.row->name) + ": no object to ask");
            continue;
        }
        std::string missing, offered;
        for (const Interface& i : interfaces) {
            ComPtr<IUnknown> fromSystem, fromObject;
            system->QueryInterface(i.iid, reinterpret_cast<void**>(fromSystem.GetAddressOf()));
            const HRESULT result =
                object->QueryInterface(i.iid, reinterpret_cast<void**>(fromObject.GetAddressOf()));
            if (!fromSystem) {
                continue;
            }
            offered += std::string(offered.empty() ? "" : ", ") + i.name;
            if (!fromObject) {
                missing +=
                    std::string(missing.empty() ? "" : ", ") + i.name + " (" + hex(result) + ")";
            }
        }
        report.check(missing.empty(), std::string(control.row->name) +
                                          "'s object offers what the system's does (" + offered +
                                          ")" + (missing.empty() ? "" : ": it lacks " + missing));
        ComPtr<IAccIdentity> systemIdentity, identity;
        system.As(&systemIdentity);
        object.As(&identity);
        if (systemIdentity) {
            BYTE* mine = nullptr;
            BYTE* theirs = nullptr;
            DWORD mineLength = 0, theirsLength = 0;
            const bool same =
                identity &&
                SUCCEEDED(identity->GetIdentityString(CHILDID_SELF, &mine, &mineLength)) &&
                SUCCEEDED(
                    systemIdentity->GetIdentityString(CHILDID_SELF, &theirs, &theirsLength)) &&
                mineLength == theirsLength && std::equal(mine, mine + mineLength, theirs);
            CoTaskMemFree(mine);
            CoTaskMemFree(theirs);
            report.check(same, std::string(control.row->name) +
                                   "'s object has the identity of the system's object");
        }
    }
}

// The results button shows two boxes in a row. Between them the window is never made active and
// no control of it takes the focus: a screen reader would speak the window and the control
// there, between the two results. The second box comes to the front whole; once it is closed,
// the window is active again and the button has the focus, told no more than once.
void checkBetweenBoxes(Report& report, const Program& program, HWND main,
                       const std::vector<FoundControl>& controls) {
    HWND results = nullptr;
    for (const FoundControl& control : controls) {
        if (std::string_view(control.row->name) == "Command9") {
            results = control.window;
        }
    }
    SetForegroundWindow(main);
    waitFor(5, [&] { return GetForegroundWindow() == main; });
    auto openBox = [&]() -> HWND {
        for (HWND box : topLevelWindows(program.id(), L"#32770")) {
            return box;
        }
        return nullptr;
    };
    clickWindow(results);
    const HWND first = waitFor(5, openBox);
    if (!report.check(first && waitFor(5, [&] { return GetForegroundWindow() == first; }),
                      "the results button shows a box in front")) {
        return;
    }
    EventHooks hooks(program.id(), {EVENT_SYSTEM_FOREGROUND, EVENT_OBJECT_FOCUS});
    if (!report.check(hooks.set(), "foreground and focus hooks on the program")) {
        return;
    }
    collectEvents(0.3);
    winEvents.clear();
    waitFor(5, [&] {
        HWND focus = focusOf(first);
        return focus && GetParent(focus) == first;
    });
    pressKey(VK_RETURN);
    HWND second = nullptr;
    std::optional<Box> box;
    waitHandlingMessages(5, [&] {
        second = openBox();
        box = second && second != first ? readBox(second) : std::nullopt;
        return box && GetForegroundWindow() == second && box->prompt.starts_with(L"Неправильных");
    });
    collectEvents(0.3);
    auto ofWindow = [&](const WinEvent& e) {
        return e.window == main || (IsWindow(e.window) && GetAncestor(e.window, GA_ROOT) == main);
    };
    auto count = [&](DWORD event, HWND window) {
        return std::count_if(winEvents.begin(), winEvents.end(), [&](const WinEvent& e) {
            return e.event == event && (window ? e.window == window : ofWindow(e));
        });
    };
    const bool secondShown = box && box->prompt == L"Неправильных ответов:  0";
    report.check(secondShown && GetForegroundWindow() == second,
                 "the second results box comes to the front, reading " +
                     (box ? quoted(box->prompt) : std::string("nothing")));
    const auto foreground = count(EVENT_SYSTEM_FOREGROUND, nullptr);
    const auto focus = count(EVENT_OBJECT_FOCUS, nullptr);
    report.check(foreground == 0 && focus == 0,
                 "between the two results boxes, " + std::to_string(foreground) +
                     " foreground and " + std::to_string(focus) +
                     " focus events of the window or its controls (none expected)");
    // Wine raises no foreground events at all; where a system does, the box's is the one.
    const bool foregroundTold = count(EVENT_SYSTEM_FOREGROUND, second) > 0;
    if (!foregroundTold) {
        report.note("this system raises no foreground event for the second box: only the focus "
                    "events are measured");
    }
    if (!secondShown) {
        return;
    }
    winEvents.clear();
    waitFor(5, [&] {
        HWND focused = focusOf(second);
        return focused && GetParent(focused) == second;
    });
    pressKey(VK_RETURN);
    const bool back = waitHandlingMessages(
        5, [&] { return GetForegroundWindow() == main && focusOf(main) == results; });
    collectEvents(0.5);
    report.check(back && IsWindowEnabled(main),
                 "after the second box the window is enabled, in front, the results button "
                 "focused");
    // (Wine raises no focus event for the activation given back after the boxes.)
    const auto foregroundBack = count(EVENT_SYSTEM_FOREGROUND, main);
    const auto focusBack = count(EVENT_OBJECT_FOCUS, results);
    report.check(foregroundBack == (foregroundTold ? 1 : 0) && focusBack <= 1,
                 "and told at most once: " + std::to_string(foregroundBack) +
                     " foreground events of the window, " + std::to_string(focusBack) +
                     " focus events of the button");
}

// A screen reader may hold a box's object after the window has gone: the program still ends
// as it should, and the object answers with an error rather than with a stale window's name.
void checkAfterClose(Report& report, const Program& program, HWND main, ComPtr<IAccessible> held) {
    PostMessageW(main, WM_CLOSE, 0, 0);
    // Still running after the wait, it tells the status a running process has.
    const DWORD status = program.waitForExit(15).value_or(STILL_ACTIVE);
    report.check(status == 0, "with a box's object held, closing the window ends the program "
                              "with status " +
                                  std::to_string(status));
    if (held) {
        BSTR name = nullptr;
        const HRESULT result = held->get_accName(self(), &name);
        report.check(FAILED(result), "the held object then answers with an error (" +
                                         (SUCCEEDED(result) && name ? quoted(name) : hex(result)) +
                                         ")");
        SysFreeString(name);
    }
}

// Everything a screen reader can learn of the program, from its start to its end. The program
// ends within, so that no object of it is held past the end of COM.
void readProgram(Report& report, const std::wstring& path) {
    Program program(path, L"");
    if (!report.check(program.started(), "the program starts")) {
        return;
    }
    const std::wstring caption = formText(form1Description.caption);
    HWND main = program.waitForWindow(L"KumbryForm1", caption.c_str(), 15);
    if (!report.check(main != nullptr, "its window shows")) {
        return;
    }

    // The picture boxes load the accessibility library when a screen reader first asks for
    // one, not at start-up.
    const std::optional<bool> loaded = hasLoaded(program.handle(), L"oleacc.dll");
    report.check(loaded == false, std::string("before any screen reader asks, the program has ") +
                                      (!loaded   ? "modules that cannot be read"
                                       : *loaded ? "loaded oleacc.dll"
                                                 : "not loaded oleacc.dll"));

    // The window object names the window by its caption. Wine's answers nothing; there the
    // client area's object, which takes its name from the caption too, is read.
    const Reading window = read(objectOf(main, OBJID_WINDOW).Get());
    if (window.answered) {
        report.check(window.role == ROLE_SYSTEM_WINDOW && window.name == caption,
                     "the window reads as window " + quoted(caption) + ": " + describe(window));
    } else {
        report.note(
            "this system's window object does not answer: the window's client area is read");
        const Reading client = read(objectOf(main, OBJID_CLIENT).Get());
        report.check(client.role == ROLE_SYSTEM_CLIENT && client.name == caption,
                     "the window's client area reads as client " + quoted(caption) + ": " +
                         describe(client));
    }

    std::vector<FoundControl> controls = findControls(main);
    std::erase_if(controls, [](const FoundControl& control) { return !control.window; });
    if (!report.check(controls.size() == form1Description.controls.size(),
                      "every control of the form is there (" + std::to_string(controls.size()) +
                          " of " + std::to_string(form1Description.controls.size()) + ")")) {
        return;
    }
    checkControls(report, controls);

    const FoundControl* picture2 = nullptr;
    for (const FoundControl& control : controls) {
        if (std::string_view(control.row->name) == "Picture2") {
            picture2 = &control;
        }
    }
    const std::wstring name2 = textFor(*picture2->row);
    checkFromPoint(report, picture2->window, name2);
    checkFocusEvent(report, program, main, picture2->window, name2);
    checkChosenPuzzle(report, program, main, controls);
    checkInterfaces(report, controls);
    checkBetweenBoxes(report, program, main, controls);
    checkAfterClose(report, program, main, objectOf(picture2->window, OBJID_CLIENT));
}

// Reads as a screen reader does: through COM, in a single-threaded apartment.
void accessibilityScenario(Report& report, const std::wstring& path) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    readProgram(report, path);
    CoUninitialize();
}

constexpr Scenario scenarios[] = {{L"accessibility", accessibilityScenario}};

} // namespace

int wmain(int argc, wchar_t** argv) {
    return runScenario(argc, argv, "kumbry-accessibility", scenarios);
}
