"""Awkward text pasted into the answer field through the clipboard (xclip, then Ctrl+V): a
megabyte of it, control characters, malformed UTF-8, right-to-left text, combining marks and
zero-width characters. The program must neither crash nor hang: after each paste the verdict
comes, and the window answers a click afterwards. An answer with an invisible character more is a wrong answer.

Usage: /usr/bin/python3 test_bad_input.py PATH/TO/kumbry
"""

import os
import sys
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "harness"))

import checks  # noqa: E402
from desktop import Atspi, Desktop, own_session, TestFailure  # noqa: E402
from quiz_ui import (PRAISE, REBUKE, Quiz, program_path, results_prompts,  # noqa: E402
                     set_clipboard, use_keyboard, wait_until, xdotool)

MEGABYTE = 1_000_000
MIXED = ("Кумбры, ребус; x " * MEGABYTE)[:MEGABYTE]
# A window that takes longer than this to answer is taken for hung. (Laying out a megabyte of
# mixed text takes the toolkit seconds on a busy machine; how fast is not what this test asks.)
HUNG = 15.0
ANY = object()  # the field may hold what the toolkit makes of bytes that are no text

# name, puzzle, bytes on the clipboard, what the field then holds, verdict
CASES = [
    ("the answer itself, in mixed case", 5, "МоНиТоР".encode(), "МоНиТоР", PRAISE),
    ("a megabyte of Cyrillic, Latin and punctuation", 1, MIXED.encode(), MIXED, REBUKE),
    ("a megabyte of one letter", 2, b"x" * MEGABYTE, "x" * MEGABYTE, REBUKE),
    # The field is one line: of pasted lines, the first goes in.
    ("tab, newline, carriage return, escape, delete", 5, "мон\tи\nт\rо\x1bр\x7f".encode(),
     "мон\tи", REBUKE),
    ("the answer and a line break", 5, "монитор\n".encode(), "монитор", PRAISE),
    ("the answer and Windows' line end", 5, "монитор\r\n".encode(), "монитор", PRAISE),
    ("control characters after the answer", 5, "монитор\x01\x02\x03".encode(),
     "монитор\x01\x02\x03", REBUKE),
    ("a NUL byte inside the answer", 5, "мон\x00итор".encode(), ANY, REBUKE),
    ("malformed UTF-8: an encoded surrogate, a stray continuation byte", 5,
     b"\xed\xa0\x80" + "мони".encode() + b"\x80" + "тор".encode(), ANY, REBUKE),
    ("Hebrew, right to left", 7, "מדפסת".encode(), "מדפסת", REBUKE),
    ("the answer inside a right-to-left embedding", 5, "\u202bмонитор\u202c".encode(),
     "\u202bмонитор\u202c", REBUKE),
    ("the answer with a right-to-left override", 5, "\u202eмонитор".encode(), "\u202eмонитор",
     REBUKE),
    ("a combining acute accent after the answer", 5, "монитор\u0301".encode(), "монитор\u0301",
     REBUKE),
    # A letter as a base letter and a combining mark is the letter the player sees.
    ("Й as И and a combining breve", 2, "ДИСПЛЕИ\u0306".encode(), "ДИСПЛЕИ\u0306", PRAISE),
    ("thousands of combining marks on one letter", 8, ("м" + "\u0336\u0301" * 2500).encode(),
     "м" + "\u0336\u0301" * 2500, REBUKE),
    ("a zero-width space after the answer", 5, "монитор\u200b".encode(), "монитор\u200b", REBUKE),
    ("a zero-width joiner inside the answer", 5, "мон\u200dитор".encode(), "мон\u200dитор", REBUKE),
    ("a zero-width no-break space inside the answer", 5, "мони\ufeffтор".encode(),
     "мони\ufeffтор", REBUKE),
    # A byte order mark opening UTF-8 data marks the encoding and is no part of the text.
    ("a byte order mark before the answer", 5, "\ufeffмонитор".encode(), "монитор", PRAISE),
    ("a zero-width no-break space after that mark", 5, "\ufeff\ufeffмонитор".encode(),
     "\ufeffмонитор", REBUKE),
]


def field_text(quiz, start, end):
    return Atspi.Text.get_text(quiz.field, start, end)


def holds(quiz, expected):
    """Whether the field holds the expected text; long texts are compared by length and ends."""
    length = quiz.field_length()
    if expected is ANY:
        return length > 0
    if length != len(expected):
        return False
    if length <= 10_000:
        return quiz.field_text() == expected
    return (field_text(quiz, 0, 1000) == expected[:1000]
            and field_text(quiz, length - 1000, length) == expected[-1000:])


def run_case(desktop, quiz, tally, case):
    name, puzzle, data, expected_text, verdict = case
    quiz.click(quiz.buttons[puzzle])
    wait_until("the field focused and empty",
               lambda: quiz.field_focused() and quiz.field_length() == 0)
    set_clipboard(desktop, data)
    xdotool(desktop, ["key --delay 0 ctrl+v"])
    try:
        wait_until("the pasted text in the field", lambda: holds(quiz, expected_text), 10)
    except TestFailure:
        shown = quiz.field_text() if quiz.field_length() <= 100 else f"{quiz.field_length()} chars"
        raise TestFailure(f"the field holds {shown!r}") from None

    # The check of the pasted text, from Enter to the verdict on screen. Waited for longer than
    # a hung window may take, so that a slow answer is told with its time.
    start = time.monotonic()
    xdotool(desktop, ["key --delay 0 Return"])
    prompt = quiz.next_box(timeout=2 * HUNG)
    took = time.monotonic() - start
    tally.check(took < HUNG, f"{name}: the verdict took {took:.2f} s after the paste")
    tally.check(prompt == verdict, f"{name}: verdict {prompt!r}, expected {verdict!r}")
    quiz.close_box()
    quiz.wait_box_gone()
    if prompt == REBUKE:
        wait_until("the field emptied after the rebuke", lambda: quiz.field_length() == 0, 10)
    else:
        tally.check(holds(quiz, expected_text), f"{name}: the praised answer left the field")
    tally.check(quiz.alive(), f"{name}: the program ended: {quiz.stderr()}")
    took = quiz.answers_within(2 * HUNG, button=puzzle % 8 + 1)
    tally.check(took < HUNG, f"{name}: the window took {took:.2f} s to answer a click afterwards")


def main(tally):
    program = program_path()
    with Desktop() as desktop:
        use_keyboard(desktop)
        quiz = Quiz(desktop, program)
        for case in CASES:
            if not quiz.alive():
                tally.fail(f"{case[0]}: not run, the program has ended")
                continue
            if not tally.guard(case[0], run_case, desktop, quiz, tally, case):
                quiz.close_leftover_boxes(tally)
        if quiz.alive():
            # Counted by the verdict boxes shown, so that a case cut short does not count.
            verdicts = list(quiz.shown)

            def results():
                seen = quiz.read_results()
                expected = results_prompts(verdicts.count(PRAISE), verdicts.count(REBUKE))
                tally.check(seen == expected, f"results {seen}, expected {expected}")
            tally.guard("the results", results)
        quiz.close()
        desktop.failed = tally.failed > 0


if __name__ == "__main__":
    own_session()
    checks.run("bad input", main)
