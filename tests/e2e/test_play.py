"""Plays a round of the quiz in the real program on a real X server, as a person would: clicks,
typing on a Russian keyboard, Enter; and reads back what the window shows through AT-SPI.

Usage: /usr/bin/python3 test_play.py PATH/TO/kumbry [SCREENSHOT-DIR]
"""

import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "harness"))

import checks  # noqa: E402
from checks import require  # noqa: E402
from desktop import (Desktop, own_session, TestFailure, application, extents, find,  # noqa: E402
                     focused, read_text, showing, text_of, wait_for)

PRAISE = "Вы умны не по годам!"
REBUKE = "Смени мозги!"


def message(app):
    """Waits for the message box and returns its prompt."""
    alert = find(app, "alert", "tamlo")
    prompt = prompt_of(alert)
    require(prompt is not None, "the message box has no prompt")
    return alert, prompt


def prompt_of(alert):
    labels = [a for a in (alert.get_child_at_index(i) for i in range(alert.get_child_count()))
              if a is not None and a.get_role_name() == "label"]
    return text_of(labels[0]) if labels else None


def close_message(desktop, app, key="Return"):
    """Closes the open box with a key; returns once it is gone or shows the next message."""
    alert, prompt = message(app)
    # A key pressed before the window manager has focused the box would go to the window.
    wait_for("the message box to take the focus", lambda: focused(alert))
    desktop.key(key)
    wait_for("the message box to close",
             lambda: not showing(alert) or prompt_of(alert) != prompt)


def check_centred(alert, window, what):
    """The box opens centred over the window. (The window manager frames both alike, so their
    client areas share a centre when their frames do.)"""
    wait_for("the box to be placed", lambda: extents(alert)[2] > 0)
    x, y, w, h = extents(alert)
    wx, wy, ww, wh = window
    dx, dy = x + w // 2 - (wx + ww // 2), y + h // 2 - (wy + wh // 2)
    require(abs(dx) <= 3 and abs(dy) <= 3, f"{what} is {dx:+d}, {dy:+d} px off the window's centre")


def play_round(kumbry, shots):
    with Desktop() as desktop:
        # Options meant for the toolkit must change nothing: the window still opens on this
        # X server, unmirrored, in its own style.
        proc = desktop.launch(kumbry, "-platform", "offscreen", "-reverse", "-style", "windows",
                              "-stylesheet", "/nonexistent.qss")
        app = application("kumbry")
        frame = find(app, "frame", "Кумбры")
        # xdotool's search needs the window mapped; then the window manager has placed it.
        window_x, window_y, width, height = extents(frame)
        require((width, height) == (723, 508), f"client area is {width}x{height}")

        buttons = {str(n): find(frame, "push button", str(n)) for n in range(1, 9)}
        results = find(frame, "push button", "Результат")
        field = find(frame, "text")
        require(extents(buttons["1"])[0] < extents(buttons["8"])[0], "the layout is mirrored")
        start_focus = focused(frame)
        require(start_focus is not None and start_focus.get_role_name() == "image"
              and start_focus.get_name() == "Ребус 1",
              f"focus at start is on {start_focus and start_focus.get_role_name()} "
              f"{start_focus and start_focus.get_name()!r}")

        # Typing at start reaches nothing. The Tab after it (Ребус 1 to the field) is taken
        # after the typed keys: once the field has the focus, they have all been handled.
        desktop.type("мышь")
        desktop.key("Return", "Tab")
        wait_for("the focus in the field after Tab", lambda: focused(frame) == field)
        require(text_of(field) == "", "typing at start reached the field")

        # Puzzle 5, answered in lower case.
        desktop.click(buttons["5"])
        wait_for("focus in the field", lambda: focused(frame) == field)
        desktop.type("монитор")
        wait_for("the typed word", lambda: text_of(field) == "монитор")
        desktop.key("Return")
        alert, prompt = message(app)
        require(prompt == PRAISE, f"verdict {prompt!r}")
        check_centred(alert, (window_x, window_y, width, height), "the first box")
        if shots:
            desktop.screenshot(os.path.join(shots, "e2e-verdict.png"))
        close_message(desktop, app)
        require(text_of(field) == "монитор", "a right answer did not stay in the field")

        # A wrong answer, sent with the keypad's Enter, empties the field.
        desktop.type("ы")
        desktop.key("KP_Enter")
        _, prompt = message(app)
        require(prompt == REBUKE, f"verdict {prompt!r}")
        close_message(desktop, app, "Escape")
        wait_for("the field to be emptied", lambda: text_of(field) == "")

        # Enter on a focused button is no answer.
        desktop.key("Tab")  # Text1 -> Command1
        desktop.key("Return")
        desktop.key("shift+Tab")
        desktop.type("ж")
        wait_for("typing back in the field", lambda: text_of(field) == "ж")

        desktop.click(results)
        for expected in ("Правильных ответов:  1", "Неправильных ответов:  1"):
            alert, prompt = message(app)
            require(prompt == expected, f"results box {prompt!r}, expected {expected!r}")
            check_centred(alert, (window_x, window_y, width, height), f"the box {expected!r}")
            close_message(desktop, app)
        if shots:
            desktop.screenshot(os.path.join(shots, "e2e-window.png"))

        # The pictures and the boxes shown so far needed no image plugin at all: the pictures
        # have a decoder of their own, and looking up the style's stock icons would have
        # loaded every plugin, and the SVG library with them.
        with open(f"/proc/{proc.pid}/maps") as maps:
            loaded = {line.rsplit("/", 1)[-1].strip() for line in maps
                      if "/imageformats/" in line or "libQt6Svg" in line}
        require(not loaded, f"image plugins loaded: {sorted(loaded)}")

        # Closing the window as its close box does ends the program at once, with status 0.
        desktop.run("wmctrl", "-c", "Кумбры")
        try:
            status = proc.wait(timeout=10)
        except Exception:
            raise TestFailure("the program did not end when its window was closed")
        require(status == 0, f"exit status {status}; output: {read_text(proc.log_path)}")


def main(tally):
    kumbry = os.path.abspath(sys.argv[1])
    shots = sys.argv[2] if len(sys.argv) > 2 else None
    tally.guard("a round played as a person plays it", play_round, kumbry, shots)


if __name__ == "__main__":
    own_session()
    checks.run("end-to-end round", main)
