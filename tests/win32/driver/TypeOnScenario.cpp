// Typing on while a box goes: the rebuke is answered with Space or Enter and a letter in the same
// SendInput call (a fast typist's next key), then one letter after another, a fraction of a
// millisecond apart, until the form has the keyboard again, so that every instant of the box's
// going gets a key. Every letter must land in the field, which the rebuke has emptied: keys the
// program's thread has queued are its own whatever window goes meanwhile, and a key that comes
// while no window of the program is active goes nowhere (the system drops it), so the program
// must never be left without an active window while a box goes. The letters that do not reach
// the field are told with where the box and the keyboard were when each was sent. Then the results
// are answered with Enter twice, 3 to 40 ms apart: the second press, made while the second box is
// on its way, answers that box.
//
// KUMBRY_EVENTS sets the number of boxes (100 by default).

#include "Quiz.h"
#include "Scenarios.h"

#include <cwchar>
#include <optional>
#include <string>
#include <vector>

namespace {

// Where the box and the keyboard are at one instant, as another program sees it.
enum class Phase { BoxShown, BoxHidden, BoxGone, FormBack };
constexpr const char* phaseNames[] = {"the box shown", "the box hidden", "the box destroyed",
                                      "the form active with the field focused"};

Phase phaseNow(HWND box, HWND main, HWND field) {
    if (IsWindow(box)) {
        return IsWindowVisible(box) ? Phase::BoxShown : Phase::BoxHidden;
    }
    return GetForegroundWindow() == main && focusOf(main) == field ? Phase::FormBack
                                                                   : Phase::BoxGone;
}

// Waits `microseconds` without giving up the processor, shorter than a sleep can be.
void spin(double microseconds) {
    LARGE_INTEGER frequency{}, start{}, now{};
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    do {
        QueryPerformanceCounter(&now);
    } while (double(now.QuadPart - start.QuadPart) * 1e6 / double(frequency.QuadPart) <
             microseconds);
}

std::uint32_t numberFrom(const wchar_t* variable, std::uint32_t otherwise) {
    wchar_t value[32] = {};
    if (!GetEnvironmentVariableW(variable, value, 32) || !*value) {
        return otherwise;
    }
    return static_cast<std::uint32_t>(std::wcstoul(value, nullptr, 10));
}

// The results answered with Enter twice, the second press a few milliseconds after the first,
// while the second box is being made: it closes the second box.
void answerResultsTwice(Report& report, Quiz& quiz) {
    for (int apart : {3, 10, 20, 40}) {
        int leftOpen = 0;
        constexpr int rounds = 5;
        for (int i = 0; i < rounds; ++i) {
            clickWindow(quiz.control("Command9"));
            const std::optional<Box> box =
                quiz.waitInputTaken() ? quiz.waitBox() : std::optional<Box>();
            if (!box || !waitFor(5, [&] {
                    HWND focus = focusOf(box->window);
                    return GetForegroundWindow() == box->window && focus &&
                           GetParent(focus) == box->window;
                })) {
                report.fail("the first results box does not come with the keyboard");
                return;
            }
            pressKey(VK_RETURN);
            spin(apart * 1000.0);
            pressKey(VK_RETURN);
            const bool taken =
                waitFor(5, [&] { return !IsWindow(box->window); }) && quiz.waitInputTaken();
            if (!taken || quiz.openBox()) {
                ++leftOpen;
                quiz.closeStrayBoxes();
                quiz.waitInputTaken();
            }
        }
        report.check(leftOpen == 0, "Enter " + std::to_string(apart) +
                                        " ms after the Enter that answers the first results "
                                        "box answers the second: " +
                                        std::to_string(rounds - leftOpen) + " of " +
                                        std::to_string(rounds));
    }
}

} // namespace

void typeOnScenario(Report& report, const std::wstring& path) {
    const int boxes = static_cast<int>(numberFrom(L"KUMBRY_EVENTS", 100));
    Quiz quiz(report, path);
    if (!quiz.ready() || !quiz.select(3)) {
        return;
    }
    constexpr std::wstring_view alphabet = L"абвгдежзийклмнопрстуфхцчшщъыьэюя";
    HWND field = quiz.control("Text1");
    int sentAll = 0, lostAll = 0, boxesLosing = 0, closed = 0;
    int sentIn[4] = {}, lostIn[4] = {};
    for (int i = 0; i < boxes; ++i, ++closed) {
        const std::string tryName = "box " + std::to_string(i + 1);
        // Whatever the field holds is wrong for puzzle 3: Enter brings the rebuke.
        pressKey(VK_RETURN);
        const std::optional<Box> box =
            quiz.waitInputTaken() ? quiz.waitBox() : std::optional<Box>();
        if (!box || box->prompt != rebuke) {
            report.fail(tryName + ": " + (box ? "the box " + quoted(box->prompt) : "no box") +
                        ", expected the rebuke");
            break;
        }
        const bool focused = waitFor(5, [&] {
            HWND focus = focusOf(box->window);
            return GetForegroundWindow() == box->window && focus && GetParent(focus) == box->window;
        });
        if (!focused) {
            report.fail(tryName + ": the box does not take the keyboard");
            break;
        }
        const WORD answerKey = i % 2 ? VK_RETURN : VK_SPACE;
        std::wstring sent(1, alphabet[0]);
        std::vector<Phase> phases{Phase::BoxShown};
        sendInput({keyEvent(answerKey, false), keyEvent(answerKey, true),
                   unicodeEvent(sent[0], false), unicodeEvent(sent[0], true)});
        // A few letters more once the form has the keyboard back; a bound in case it never does.
        for (int after = 0; after < 3 && sent.size() < 400;) {
            const Phase phase = phaseNow(box->window, quiz.window(), field);
            after += phase == Phase::FormBack;
            const wchar_t letter = alphabet[sent.size() % alphabet.size()];
            sendInput({unicodeEvent(letter, false), unicodeEvent(letter, true)});
            sent += letter;
            phases.push_back(phase);
            spin(300);
        }
        if (!quiz.waitInputTaken()) {
            report.fail(tryName + ": the program has not taken its input in 10 s");
            break;
        }
        // The field holds what was sent but the lost letters, in order.
        const std::wstring shown = quiz.field();
        std::size_t at = 0;
        int lost = 0;
        std::string where;
        for (std::size_t k = 0; k < sent.size(); ++k) {
            const int phase = static_cast<int>(phases[k]);
            ++sentIn[phase];
            if (at < shown.size() && shown[at] == sent[k]) {
                ++at;
                continue;
            }
            ++lost;
            ++lostIn[phase];
            where += " #" + std::to_string(k + 1) + " (" + phaseNames[phase] + ")";
        }
        sentAll += static_cast<int>(sent.size());
        lostAll += lost;
        if (lost || at != shown.size()) {
            ++boxesLosing;
            report.note(tryName + " (answered with " + (answerKey == VK_SPACE ? "Space" : "Enter") +
                        "): " + std::to_string(lost) + " of " + std::to_string(sent.size()) +
                        " letters lost, sent with" + where + "; the field holds " + quoted(shown));
        }
    }
    for (int phase = 0; phase < 4; ++phase) {
        report.note(std::to_string(lostIn[phase]) + " of " + std::to_string(sentIn[phase]) +
                    " letters sent with " + phaseNames[phase] + " lost");
    }
    report.check(closed == boxes && lostAll == 0,
                 std::to_string(sentAll - lostAll) + " of " + std::to_string(sentAll) +
                     " letters typed on as " + std::to_string(closed) +
                     " boxes went reach the field (" + std::to_string(boxesLosing) +
                     " boxes lost some)");
    answerResultsTwice(report, quiz);
}
