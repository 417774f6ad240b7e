"""The program on a headless Wayland compositor started by the test, natively (the toolkit's
Wayland platform) or through the compositor's XWayland, driven by real input through the
compositor's seat (one keyboard and one pointer for the whole session) and read back through
AT-SPI and the compositor's window tree.

Cases: a played round; the mouse on OK; a click on the blocked window while a box is open (the
box stays in front and keeps the keyboard); a word, Enter and a click in one burst with the
accessibility bridge on; a letter right after the Enter that closes a box, 0.3-1 ms after it and
at a fast typist's pace; at scale 2 the pictures drawn sharp; and which platform the program
picks by itself on a Wayland session. Each prints what it counted, for the table in
docs/linux-desktops.md.

Usage: /usr/bin/python3 test_wayland.py PATH/TO/kumbry --platform wayland|xcb [--tries N]
(KUMBRY_WAYLAND_INPUT names the built input client.)
"""

import os
import subprocess
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "harness"))

import checks  # noqa: E402
from compositor import PICTURES, Kwin, Mutter, Sway, own_user_session  # noqa: E402
from desktop import TestFailure, extents, find  # noqa: E402
from quiz_ui import (PRAISE, REBUKE, Quiz, program_path, quiet, results_prompts,  # noqa: E402
                     wait_until, xdotool)

COMPOSITORS = {"sway": Sway, "mutter": Mutter, "kwin": Kwin}


class CompositorQuiz(Quiz):
    """The quiz on a compositor: clicks land where the compositor shows the control."""

    def __init__(self, desktop, program, platform, extra_env=None):
        self.platform = platform
        super().__init__(desktop, program, desktop.program_env(platform, **(extra_env or {})))

    def top_window(self, accessible):
        return "tamlo" if self.alert is not None and self.within(accessible, self.alert) else \
            "Кумбры"

    @staticmethod
    def within(accessible, root):
        node = accessible
        for _ in range(20):
            if node is None:
                return False
            if node == root:
                return True
            node = node.get_parent()
        return False

    def point(self, accessible):
        """Where the compositor shows the middle of a control of the window or of the box."""
        if not self.desktop.has_tree:
            if self.platform == "wayland":
                raise TestFailure("this compositor tells no window's place")
            x, y, w, h = extents(accessible)  # X's own screen coordinates
            return x + w // 2, y + h // 2
        name = self.top_window(accessible)
        top = self.alert if name == "tamlo" else self.frame
        window = wait_until(f"the window {name!r} in the compositor's tree",
                            lambda: self.desktop.window(self.proc.pid, name))
        tx, ty, _, _ = extents(top)
        x, y, w, h = extents(accessible)
        return window["x"] + x - tx + w // 2, window["y"] + y - ty + h // 2

    def click(self, accessible, pointer=None):
        """A click through the compositor's pointer; through XWayland, by default, through the
        X server's own test input (xdotool), as on the X desktop."""
        x, y = self.point(accessible)
        if (pointer or ("compositor" if self.platform == "wayland" else "x")) == "compositor":
            self.desktop.click_at(x, y)
        else:
            self.desktop.run("xdotool", "mousemove", str(x), str(y), "click", "1")

    def type_word(self, word):
        """Types a Russian word: through the compositor's keyboard where it types Russian, else
        through the X server's own test input."""
        if self.desktop.cyrillic:
            self.desktop.type(word)
        elif self.platform == "xcb":
            xdotool(self.desktop, [f"type --delay 40 {word}"])
        else:
            raise TestFailure("this compositor's keyboard types no Russian")

    def letter(self):
        """What the key of «ж» on this compositor's keyboard types in the window: X clients read
        it with the X server's Russian layout."""
        return "ж" if self.desktop.cyrillic or self.platform == "xcb" else ";"

    def to_field(self):
        """The keyboard to the empty field: by puzzle 1's button, or from the start by Tab."""
        if self.desktop.has_tree or self.platform == "xcb":
            self.click(self.buttons[1])
        else:
            # The seat's keyboard reaches a window only from its second key.
            self.desktop.key("shift", "Tab")
        wait_until("the field focused", self.field_focused)

    def ok_button(self):
        return find(self.alert, "push button", "OK")

    def close_box(self, how="Return"):
        if how == "click":
            self.click(self.ok_button())
        else:
            wait_until("the message box to take the keyboard", self.box_has_focus)
            self.desktop.key(how)

    def stacking(self):
        """The window and the box as the compositor has them."""
        return (self.desktop.window(self.proc.pid, "Кумбры"),
                self.desktop.window(self.proc.pid, "tamlo"))

    def open_rebuke(self):
        """Answers wrong with the field empty (emptied through puzzle 1 unless it is already
        focused and empty): a rebuke box is open."""
        if not (self.field_focused() and self.field_text() == ""):
            self.to_field()
            wait_until("the field focused and empty",
                       lambda: self.field_focused() and self.field_text() == "")
        self.desktop.key("Return")
        prompt = self.next_box()
        if prompt != REBUKE:
            raise TestFailure(f"verdict {prompt!r}, expected a rebuke")


def box_offset(desktop, quiz, platform):
    """How far the open box's centre is from the window's, as the desktop shows them: the X
    server's places through XWayland (both framed alike), else the compositor's where it tells
    them; None where nothing tells."""
    if platform == "xcb":
        wait_until("the box placed", lambda: extents(quiz.alert)[2] > 0)
        box, window = extents(quiz.alert), extents(quiz.frame)
    elif desktop.has_tree:
        places = [wait_until(f"the window {name!r} in the compositor's tree",
                             lambda name=name: desktop.window(quiz.proc.pid, name))
                  for name in ("tamlo", "Кумбры")]
        box, window = [(w["x"], w["y"], w["width"], w["height"]) for w in places]
    else:
        return None
    return (box[0] + box[2] // 2 - window[0] - window[2] // 2,
            box[1] + box[3] // 2 - window[1] - window[3] // 2)


def case_round(desktop, program, platform, tally):
    quiz = CompositorQuiz(desktop, program, platform)
    try:
        quiz.click(quiz.buttons[5])
        wait_until("focus in the field", quiz.field_focused)
        quiz.type_word("монитор")
        wait_until("the typed word", lambda: quiz.field_text() == "монитор")
        desktop.key("Return")
        tally.check(quiz.next_box() == PRAISE, "round: the right word is not praised")
        offset = box_offset(desktop, quiz, platform)
        print(f"{platform}: the box's centre off the window's: {offset}")
        if platform == "xcb":
            # Through XWayland the program places the box itself.
            tally.check(offset is not None and max(map(abs, offset)) <= 3,
                        f"round: the box is {offset} px off the window's centre")
        quiz.close_box()
        quiz.wait_box_gone()
        tally.check(quiz.field_text() == "монитор", "round: the right word left the field")
        quiz.type_word("ы")
        desktop.key("KP_Enter")
        tally.check(quiz.next_box() == REBUKE, "round: a wrong word is not rebuked")
        quiz.close_box("Escape")
        quiz.wait_box_gone()
        wait_until("the field emptied", lambda: quiz.field_text() == "")
        desktop.key("ж")
        wait_until("typing back in the field", lambda: quiz.field_text() == quiz.letter())
        seen = quiz.read_results()
        tally.check(seen == results_prompts(1, 1), f"round: results {seen}")
        print(f"{platform}: a played round: {'passed' if not tally.failed else 'FAILED'}")
    finally:
        tally.check(quiz.alive(), f"round: the program ended: {quiz.stderr()}")
        quiz.close()


def case_many_answers(desktop, program, platform, tally, answers):
    """Box after box, each answered as soon as it holds the keyboard: every answered box is taken
    off the screen, and the program survives it (a window hidden at the wrong moment can crash
    the toolkit's Wayland plugin)."""
    quiz = CompositorQuiz(desktop, program, platform)
    try:
        quiz.to_field()
        for _ in range(answers):
            desktop.key("Return")
            prompt = quiz.next_box()
            if prompt != REBUKE:
                raise TestFailure(f"verdict {prompt!r}")
            wait_until("the box to take the keyboard", quiz.box_has_focus)
            desktop.key("Return")
            quiz.wait_box_gone()
        print(f"{platform}: {answers} boxes answered")
    finally:
        tally.check(quiz.alive(), f"many answers: the program ended: {quiz.stderr()}")
        quiz.close()


# Faults of a compositor that the program cannot mend: (compositor, platform, case) -> what
# goes wrong. Such a case is run and its count printed; it fails the test only if the fault
# shows where it is not expected.
KNOWN_FAULTS = {
    ("sway", "xcb", "the compositor's pointer on OK after a click on the window"):
        "sway 1.7's XWayland sends every click after one on the window to that window, at a "
        "wrong position, even where the box is in front (an X client's own clicks, through "
        "XTEST, reach the box)",
    ("sway", "xcb", "scale 2"):
        "sway 1.7's XWayland has no scale of its own: X clients draw at scale 1 on a screen of "
        "half the size, and the compositor enlarges them",
}


def case_mouse_on_ok(desktop, program, platform, tally, tries):
    """OK clicked at once and once the box holds the keyboard, with the box opened from the
    keyboard; and after the window was clicked."""
    quiz = CompositorQuiz(desktop, program, platform)
    try:
        desktop.key("Tab")  # Picture1 -> Text1
        wait_until("the field focused", quiz.field_focused)
        whens = [("at once", None), ("once the box holds the keyboard", None),
                 ("after a click on the window", None)]
        if platform == "xcb" and desktop.has_pointer:
            whens.append(("the compositor's pointer on OK after a click on the window",
                          "compositor"))
        for when, pointer in whens:
            closed = 0
            for _ in range(tries):
                if when.endswith("after a click on the window"):
                    quiz.click(quiz.buttons[1], pointer)
                    wait_until("the field focused", quiz.field_focused)
                desktop.key("Return")
                quiz.next_box()
                if platform == "xcb":
                    # A click lands where the X server shows the box: once it is mapped there.
                    wait_until("the box on the X screen", quiz.box_on_screen)
                if when != "at once":
                    wait_until("the box to take the keyboard", quiz.box_has_focus)
                quiz.click(quiz.ok_button(), pointer)
                try:
                    # Not closed within a long while: the click missed (the count tells).
                    quiz.wait_box_gone(timeout=5)
                    closed += 1
                except TestFailure:
                    quiz.close_box()
                    quiz.wait_box_gone()
            fault = KNOWN_FAULTS.get((desktop.name, platform, when))
            print(f"{platform}: the mouse on OK, {when}: closed {closed} of {tries}"
                  + (f" (known: {fault})" if fault and closed < tries else ""))
            tally.check(closed == tries or fault is not None,
                        f"the mouse on OK, {when}: closed {closed} of {tries}")
    finally:
        tally.check(quiz.alive(), f"mouse on OK: the program ended: {quiz.stderr()}")
        quiz.close()


def case_click_blocked(desktop, program, platform, tally, tries):
    """A click on the blocked window leaves the box in front and with the keyboard."""
    quiz = CompositorQuiz(desktop, program, platform)
    try:
        kept = 0
        wrong = []
        for _ in range(tries):
            quiz.open_rebuke()
            wait_until("the box to take the keyboard", quiz.box_has_focus)
            # Through the compositor's pointer where there is one: it is the compositor that
            # raises a clicked window. (Not through sway's XWayland, whose pointer then fails,
            # see KNOWN_FAULTS; there the X server's own test input clicks.)
            through = desktop.has_pointer and not (desktop.name == "sway" and platform == "xcb")
            quiz.click(quiz.pictures[2], "compositor" if through else None)
            # What is checked is that nothing undoes the box's place afterwards: neither the
            # compositor's raise of the clicked window nor the program's answer to it marks its
            # end, so this one wait has a time.
            quiet(0.5)
            window, box = quiz.stacking()
            in_front = not desktop.has_tree or (
                box is not None and window is not None and box["order"] > window["order"]
                and box["focused"])
            good = in_front and quiz.box_has_focus()
            if good:
                kept += 1
            else:
                wrong.append(f"box {'above' if box and window and box['order'] > window['order'] else 'below'}, "
                             f"compositor focus on the box {bool(box and box['focused'])}, "
                             f"box active {quiz.box_has_focus()}")
            quiz.desktop.key("Return")
            try:
                quiz.wait_box_gone(timeout=5)
            except TestFailure:
                quiz.close_box("click")
                quiz.wait_box_gone()
        print(f"{platform}: a click on the blocked window: box in front and focused "
              f"{kept} of {tries}")
        tally.check(kept == tries, f"a click on the blocked window: {wrong}")
    finally:
        tally.check(quiz.alive(), f"click on the blocked window: the program ended: "
                                  f"{quiz.stderr()}")
        quiz.close()


def case_word_enter_click(desktop, program, platform, tally, tries):
    """The right word, Enter and a click on «3» in one burst, the accessibility bridge holding
    each key: the word is judged first (praised), and the click is dropped with the box."""
    quiz = CompositorQuiz(desktop, program, platform)
    try:
        right = 0
        seen = []
        for _ in range(tries):
            quiz.click(quiz.buttons[5])
            wait_until("the field focused and empty",
                       lambda: quiz.field_focused() and quiz.field_text() == "")
            x, y = quiz.point(quiz.buttons[3])
            if desktop.has_pointer:
                desktop.send(desktop.type_lines("монитор") + desktop.key_lines("Return") +
                             desktop.click_lines(x, y)[:1] + ["button 272 1", "button 272 0"])
            else:
                xdotool(desktop, ["type --delay 0 монитор", "key --delay 0 Return",
                                  f"mousemove {x} {y} click 1"])
            prompt = quiz.next_box()
            seen.append(prompt)
            right += prompt == PRAISE
            quiz.close_box()
            quiz.wait_box_gone()
        print(f"{platform}: word, Enter and a click in one burst: word first {right} of {tries}")
        tally.check(right == tries, f"word, Enter and a click: verdicts {seen}")
    finally:
        tally.check(quiz.alive(), f"burst: the program ended: {quiz.stderr()}")
        quiz.close()


def case_letter_after_enter(desktop, program, platform, tally, tries):
    """A box open over a wrong answer, then Enter and at once a letter: the box closes, the field
    is emptied, and the letter lands in it, 0.3-1 ms after the Enter and at a typist's pace."""
    quiz = CompositorQuiz(desktop, program, platform)
    try:
        letter = quiz.letter()
        quiz.to_field()
        desktop.key("ж")
        wait_until("the letter", lambda: quiz.field_text() == letter)
        for label, gaps in (("0.3-1 ms", [300 + 700 * i // max(1, tries - 1)
                                          for i in range(tries)]),
                            ("30 ms, a typist's pace", [30000] * max(5, tries // 3))):
            lost = []
            for gap in gaps:
                desktop.key("Return")
                prompt = quiz.next_box()
                if prompt != REBUKE:
                    raise TestFailure(f"verdict {prompt!r}")
                wait_until("the box to take the keyboard", quiz.box_has_focus)
                desktop.send(desktop.key_lines("Return") + [f"wait {gap}"] +
                             desktop.key_lines("ж"))
                quiz.wait_box_gone()
                try:
                    wait_until("the letter in the field", lambda: quiz.field_text() == letter,
                               timeout=5)
                except TestFailure:
                    lost.append(f"{gap} µs: {quiz.field_text()!r}")
                    if quiz.box_open():
                        quiz.close_box()
                        quiz.wait_box_gone()
                    if quiz.field_text() != letter:
                        wait_until("the field focused", quiz.field_focused)
                        desktop.key("ж")
                        wait_until("the letter", lambda: quiz.field_text() == letter)
            print(f"{platform}: a letter {label} after the closing Enter: lost {len(lost)} of "
                  f"{len(gaps)}")
            tally.check(not lost, f"a letter {label} after the closing Enter: lost {lost}")
    finally:
        tally.check(quiz.alive(), f"letter after Enter: the program ended: {quiz.stderr()}")
        quiz.close()


def case_default_platform(desktop, program, tally, expected):
    """With QT_QPA_PLATFORM unset on a Wayland session, the window uses the expected shell."""
    quiz = CompositorQuiz(desktop, program, None, {"XDG_SESSION_TYPE": "wayland"})
    try:
        with open(f"/proc/{quiz.proc.pid}/maps") as maps:
            text = maps.read()
        used = "wayland" if "libqwayland" in text else "xcb" if "libqxcb" in text else None
        print(f"default platform on a Wayland session with DISPLAY set: {used}")
        tally.check(used == expected, f"default platform: {used}, expected {expected}")
    finally:
        quiz.close()


def case_scale_two(program, platform, tally, shots):
    """At scale 2 the window is twice as large on screen and the pictures are the 2x ones (on
    an output large enough for the form at that scale: on a smaller one it is laid out smaller)."""
    with Sway(width=2560, height=2048, scale=2) as desktop:
        quiz = CompositorQuiz(desktop, program, platform)
        try:
            window = desktop.window(quiz.proc.pid, "Кумбры")
            shot = os.path.join(desktop.tmp, "scale2.png")
            desktop.screenshot(shot)
            sharp = picture_is_sharp(shot, window, quiz, 5)
            size = (window["width"], window["height"])
            fault = KNOWN_FAULTS.get((desktop.name, platform, "scale 2"))
            good = size == (723, 508) and sharp
            print(f"{platform}: scale 2: window {size} logical px, picture 5 "
                  f"{'sharp (2x)' if sharp else 'NOT sharp'}"
                  + (f" (known: {fault})" if fault and not good else ""))
            tally.check(good or fault is not None,
                        f"scale 2: window {size}, picture 5 sharp: {sharp}")
            if shots:
                subprocess.run(["cp", shot, os.path.join(shots, f"wayland-{platform}-scale2.png")])
        finally:
            quiz.close()


def picture_is_sharp(shot, window, quiz, n):
    """Whether picture n on a scale-2 screenshot matches its 2x picture better than its 1x
    picture enlarged: found by a sub-image search around where the box is shown."""
    fx, fy, _, _ = extents(quiz.frame)
    x, y, w, h = extents(quiz.pictures[n])
    left, top = 2 * (window["x"] + x - fx), 2 * (window["y"] + y - fy)
    tmp = os.path.dirname(shot)
    area = os.path.join(tmp, "area.png")
    subprocess.run(["convert", shot, "-crop", f"{2 * w + 16}x{2 * h + 16}+{left - 8}+{top - 8}",
                    "+repage", area], check=True)
    scores = {}
    for name, source, resize in (("2x", f"{n}@2x.jpg", []), ("1x", f"{n}.jpg", ["-scale", "200%"])):
        ref = os.path.join(tmp, f"ref{name}.png")
        subprocess.run(["convert", os.path.join(PICTURES, source), *resize, "-crop",
                        f"{2 * w - 12}x{2 * h - 12}+0+0", "+repage", ref], check=True)
        done = subprocess.run(["compare", "-metric", "RMSE", "-subimage-search", area, ref,
                               os.path.join(tmp, "diff.png")], capture_output=True, text=True)
        scores[name] = float(done.stderr.split("(")[1].split(")")[0]) if "(" in done.stderr \
            else 1.0
    print(f"    picture {n}: difference from the 2x picture {scores['2x']:.3f}, from the 1x "
          f"enlarged {scores['1x']:.3f}")
    return scores["2x"] < scores["1x"] * 0.8


def main(tally):
    program = program_path()
    args = sys.argv[2:]
    platform = args[args.index("--platform") + 1]
    tries = int(args[args.index("--tries") + 1]) if "--tries" in args else 10
    shots = args[args.index("--shots") + 1] if "--shots" in args else None
    name = args[args.index("--compositor") + 1] if "--compositor" in args else "sway"
    # --answers N: only the long run of boxes answered one after another.
    answers = int(args[args.index("--answers") + 1]) if "--answers" in args else 0
    compositor = COMPOSITORS[name]
    tally.name = f"{name}, {'native' if platform == 'wayland' else 'XWayland'}"
    few = max(3, tries // 2)
    cases = [
        ("a played round", lambda d: case_round(d, program, platform, tally)),
        ("a click on the blocked window",
         lambda d: case_click_blocked(d, program, platform, tally, few)),
        ("word, Enter and a click",
         lambda d: case_word_enter_click(d, program, platform, tally, tries)),
        ("a letter after the closing Enter",
         lambda d: case_letter_after_enter(d, program, platform, tally, 3 * tries)),
        ("the mouse on OK", lambda d: case_mouse_on_ok(d, program, platform, tally, few)),
    ]
    if not compositor.cyrillic:
        # The burst needs the right Russian word typed fast: this compositor's keyboard types
        # none, and the X server's test input types it only slowly there.
        cases = [case for case in cases if case[0] != "word, Enter and a click"]
    if platform == "wayland" and not compositor.has_tree:
        # Without a pointer or the windows' places only the keyboard's cases are tried.
        cases = [case for case in cases if case[0] == "a letter after the closing Enter"]
    if answers:
        cases = [("many answers",
                  lambda d: case_many_answers(d, program, platform, tally, answers))]
    elif platform == "xcb":
        cases.append(("the default platform",
                      lambda d: case_default_platform(d, program, tally, "wayland")))
    # Each case on a compositor of its own: what one leaves behind cannot change the next.
    for name, case in cases:
        with compositor() as desktop:
            ok = tally.guard(name, case, desktop)
            desktop.failed = not ok
    if compositor is Sway and not answers:
        tally.guard("scale 2", lambda: case_scale_two(program, platform, tally, shots))


if __name__ == "__main__":
    own_user_session()
    checks.run("Wayland", main)
