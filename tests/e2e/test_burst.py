"""Enter keys sent in one fast burst, with no delay between them: the window must handle every one.

Each press either opens a verdict box or closes the one that is open, so n presses show
ceil(n / 2) boxes and leave the last one open when n is odd. A rebuke empties the field, so every
later answer is the empty one and wrong too; a praise keeps the answer, so it is praised again.

Keys and clicks sent in one burst must also be handled in the order sent: a word typed just
before a click on a picture belongs to the field, whole; a click made right after the Enter that
opens a box does nothing, and leaves no button half pressed (run with --order).

Usage: /usr/bin/python3 test_burst.py PATH/TO/kumbry [--order]
"""

import os
import subprocess
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "harness"))

import checks  # noqa: E402
from desktop import Atspi, Desktop, extents, focused, own_session, TestFailure  # noqa: E402
from quiz_ui import (PRAISE, REBUKE, Quiz, program_path, quiet, results_prompts,  # noqa: E402
                     use_keyboard, wait_until, xdotool)

# name, puzzle, word typed first, key, presses, praises expected, rebukes expected
CASES = [
    ("Return after a wrong word", 5, "ы", "Return", 40, 0, 20),
    ("keypad Enter after a wrong word", 3, "мышь", "KP_Enter", 40, 0, 20),
    ("Ctrl+M after a wrong word", 8, "qwerty", "ctrl+m", 40, 0, 20),
    ("Return after the right word", 5, "МоНиТоР", "Return", 40, 20, 0),
    ("an odd number of Returns", 2, "ы", "Return", 39, 0, 20),
]


def run_case(desktop, program, tally, case):
    name, puzzle, word, key, presses, praises, rebukes = case
    quiz = Quiz(desktop, program)
    try:
        quiz.click(quiz.buttons[puzzle])
        wait_until("focus in the field", quiz.field_focused)
        xdotool(desktop, [f"type --delay 0 {word}"])
        wait_until(f"{word!r} in the field", lambda: quiz.field_text() == word)

        xdotool(desktop, [f"key --delay 0 {' '.join([key] * presses)}"])

        boxes = (presses + 1) // 2
        stays_open = presses % 2 == 1
        expected = [PRAISE] * praises + [REBUKE] * rebukes

        def settled():
            return (len(quiz.shown) >= boxes and quiz.box_open() == stays_open
                    and (stays_open or quiz.field_focused()))
        try:
            wait_until(f"{boxes} boxes", settled, timeout=10)
        except TestFailure:
            pass  # told below, with what was shown instead
        # A press handled twice would show one box more, and nothing marks that no more will
        # come: this wait, for something that must not happen, has a time.
        quiet(0.5)
        tally.check(quiz.shown == expected,
                    f"{name}: {presses} × {key} showed {len(quiz.shown)} boxes "
                    f"{summary(quiz.shown)}, expected {boxes} {summary(expected)}")
        tally.check(quiz.box_open() == stays_open,
                    f"{name}: a box is {'open' if quiz.box_open() else 'closed'} after the burst")
        quiz.handled = len(quiz.shown)
        if quiz.box_open():
            quiz.close_box()
            quiz.wait_box_gone()
        tally.check(quiz.field_text() == ("" if rebukes else word),
                    f"{name}: the field holds {quiz.field_text()!r} afterwards")

        # The counts the results give are the last word on how many answers were handled.
        seen = quiz.read_results()
        tally.check(seen == results_prompts(praises, rebukes),
                    f"{name}: results {seen}, expected {results_prompts(praises, rebukes)}")
    finally:
        tally.check(quiz.alive(), f"{name}: the program ended: {quiz.stderr()}")
        quiz.close()


# Keys and clicks in one burst must reach the window in the order sent.
# name, xdotool lines (with {picture} and {button} for points on Picture3 and Command5),
# what the field then holds, whether it then holds the focus
ORDER_CASES = [
    ("a word and at once a click on a picture",
     ["type --delay 0 слово", "mousemove {picture} click 1"], "слово", False),
    ("a click on a button and at once a word",
     ["mousemove {button} click 1", "type --delay 0 слово"], "слово", True),
]
ORDER_TRIES = 10


def run_order_case(desktop, program, tally, case):
    name, lines, text, in_field = case
    quiz = Quiz(desktop, program)
    try:
        picture, button = (centre(quiz.pictures[3]), centre(quiz.buttons[5]))
        lines = [line.format(picture=picture, button=button) for line in lines]
        wrong = []
        for _ in range(ORDER_TRIES):
            choose(quiz, 1)
            xdotool(desktop, lines)
            try:
                wait_until(f"{text!r} in the field, the focus there: {in_field}",
                           lambda: quiz.field_text() == text and quiz.field_focused() == in_field,
                           timeout=10)
            except TestFailure:
                wrong.append(quiz.field_text())
        tally.check(not wrong, f"{name}: in {len(wrong)} of {ORDER_TRIES} tries the field held "
                               f"{wrong} instead of {text!r}")
    finally:
        tally.check(quiz.alive(), f"{name}: the program ended: {quiz.stderr()}")
        quiz.close()


def run_click_after_enter(desktop, program, tally):
    """A wrong word, Enter and at once a click on a button, in one burst: the click belongs to a
    window the verdict box blocked. Once the box is closed, the keyboard is back in the field and
    no button is left pressed."""
    name = "a word, Enter and at once a click on a button"
    quiz = Quiz(desktop, program)
    try:
        lines = ["type --delay 0 ы", "key --delay 0 Return",
                 f"mousemove {centre(quiz.buttons[3])} click 1"]
        wrong = []
        for _ in range(ORDER_TRIES):
            choose(quiz, 5)
            xdotool(desktop, lines)
            prompt = quiz.next_box()
            tally.check(prompt == REBUKE, f"{name}: verdict {prompt!r}")
            quiz.close_box()
            quiz.wait_box_gone()
            try:
                wait_until("the keyboard back in the field", quiz.field_focused, timeout=10)
            except TestFailure:
                pass  # told below
            # A late press or release of the dropped click must not arrive: nothing marks that
            # none will, so this wait has a time.
            quiet(0.3)
            pressed = quiz.buttons[3].get_state_set().contains(Atspi.StateType.PRESSED)
            if pressed or not quiz.field_focused():
                actual = focused(quiz.frame)
                wrong.append(f"button 3 {'pressed' if pressed else 'up'}, focus on "
                             f"{actual and actual.get_role_name()} {actual and actual.get_name()!r}")
        tally.check(not wrong, f"{name}: in {len(wrong)} of {ORDER_TRIES} tries {wrong}")
        seen = quiz.read_results()
        tally.check(seen == results_prompts(0, ORDER_TRIES),
                    f"{name}: results {seen}, expected {results_prompts(0, ORDER_TRIES)}")
    finally:
        tally.check(quiz.alive(), f"{name}: the program ended: {quiz.stderr()}")
        quiz.close()


def run_keys_after_answer(desktop, program, tally):
    """Enter, Tab and a letter typed 1 ms apart into an open box: the Enter answers it, and the
    keys that reach the answered box before the window has the keyboard again go to the window's
    focus as the Tab left it. The letter reaches button 1, not the field; nothing moves the
    focus back when the box goes."""
    name = "Enter, Tab and a letter in an open box"
    quiz = Quiz(desktop, program)
    try:
        wrong = []
        for _ in range(ORDER_TRIES):
            choose(quiz, 5)
            xdotool(desktop, ["type --delay 0 монитор", "key Return"])
            prompt = quiz.next_box()
            tally.check(prompt == PRAISE, f"{name}: verdict {prompt!r}")
            wait_until("the message box to take the keyboard", quiz.box_has_focus)
            xdotool(desktop, ["key --delay 1 Return Tab x"])
            on_button = quiz.buttons[1]
            try:
                wait_until("the box gone, the focus on button 1",
                           lambda: not quiz.box_open() and on_button.get_state_set().contains(
                               Atspi.StateType.FOCUSED))
                # Whatever the box's going could still do to the focus has had its time.
                quiet(0.3)
            except TestFailure:
                pass  # told below
            actual = focused(quiz.frame)
            where = actual and f"{actual.get_role_name()} {actual.get_name()!r}"
            if quiz.field_text() != "монитор" or actual is None or actual.get_name() != "1":
                wrong.append(f"field {quiz.field_text()!r}, focus on {where}")
        tally.check(not wrong, f"{name}: in {len(wrong)} of {ORDER_TRIES} tries {wrong}")
    finally:
        tally.check(quiz.alive(), f"{name}: the program ended: {quiz.stderr()}")
        quiz.close()


def x_focus(desktop):
    done = subprocess.run(["xdotool", "getwindowfocus"], env=desktop.env, capture_output=True,
                          text=True)
    return done.stdout.strip()


def run_box_leaves_other_program(desktop, program, tally):
    """Enter opens a box, and another X client takes the keyboard at once, as when the player
    clicks another program: the box does not take the keyboard back by itself. Clicked again,
    the window brings its box to the front with the keyboard."""
    name = "another program takes the keyboard as a box opens"
    other = desktop.start(["xmessage", "-name", "kumbry-test-other", "другая программа"],
                          env=desktop.env)
    quiz = Quiz(desktop, program)
    try:
        found = subprocess.run(["xdotool", "search", "--sync", "--classname", "kumbry-test-other"],
                               env=desktop.env, capture_output=True, text=True, timeout=30)
        other_window = found.stdout.split()[0]
        wrong = []
        for _ in range(ORDER_TRIES):
            choose(quiz, 5)
            xdotool(desktop, ["type --delay 0 ы", "key Return"])
            quiz.next_box()
            xdotool(desktop, [f"windowfocus --sync {other_window}"])
            # Nothing marks that the box will not take the keyboard: this wait has a time.
            quiet(0.5)
            if x_focus(desktop) != other_window:
                wrong.append(f"the keyboard on X window {x_focus(desktop)}")
            quiz.click(quiz.frame)
            quiz.close_box()
            quiz.wait_box_gone()
        tally.check(not wrong, f"{name}: in {len(wrong)} of {ORDER_TRIES} tries {wrong}")
    finally:
        tally.check(quiz.alive(), f"{name}: the program ended: {quiz.stderr()}")
        quiz.close()
        other.kill()


def choose(quiz, puzzle):
    """Presses a puzzle's button and waits for the keyboard in the emptied field."""
    quiz.click(quiz.buttons[puzzle])
    wait_until("the field focused and empty",
               lambda: quiz.field_focused() and quiz.field_text() == "")


def centre(accessible):
    x, y, w, h = extents(accessible)
    return f"{x + w // 2} {y + h // 2}"


def summary(prompts):
    return f"({prompts.count(PRAISE)} praising, {prompts.count(REBUKE)} rebuking)"


def main(tally):
    order = "--order" in sys.argv[2:]
    program = program_path()
    with Desktop() as desktop:
        use_keyboard(desktop)
        if order:
            for case in ORDER_CASES:
                tally.guard(case[0], run_order_case, desktop, program, tally, case)
            tally.guard("a click right after Enter", run_click_after_enter, desktop, program,
                        tally)
            tally.guard("keys after the answer", run_keys_after_answer, desktop, program, tally)
            tally.guard("another program takes the keyboard", run_box_leaves_other_program,
                        desktop, program, tally)
        else:
            for case in CASES:
                tally.guard(case[0], run_case, desktop, program, tally, case)
        desktop.failed = tally.failed > 0


if __name__ == "__main__":
    own_session()
    checks.run("keys and clicks in order" if "--order" in sys.argv[2:] else "bursts", main)
