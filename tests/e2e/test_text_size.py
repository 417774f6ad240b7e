"""Larger text: the desktop's font set larger than its default, through qt6ct and through the GTK
platform theme's font setting, at 1.5 and 2 times that default, on a 1920 × 1200 and a
1366 × 768 X screen with a window manager (openbox). The whole form is laid out larger by that
ratio where it fits (the window has the form's size at that scale), else at the largest scale
that fits; the window with its frame lies inside the work area and every control inside the
window; and every caption shows whole in the form's font, checked from inside the same window
built on the same desktop (the layout tests' check, in caption-check). At the default size
nothing changes; qt6ct's font changed while the program runs lays the form out again.

Usage: /usr/bin/python3 test_text_size.py PATH/TO/kumbry PATH/TO/caption-check [--keep FOLDER]
"""

import math
import os
import subprocess
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "harness"))

import checks  # noqa: E402
from desktop import Desktop, TestFailure, own_session, wait_for  # noqa: E402
from quiz_ui import Quiz  # noqa: E402
from test_screen_fit import (FORM, controls_outside, framed, inside,  # noqa: E402
                             window_geometry, work_area)

# Each theme's default size, and how a test sets the desktop's font to a size.
THEMES = {
    "qt6ct": (12, "qt6ct/qt6ct.conf",
              '[Fonts]\ngeneral="DejaVu Sans,{size:g},-1,5,400,0,0,0,0,0,0,0,0,0,0,1"\n'),
    "gtk3": (10, "gtk-3.0/settings.ini", "[Settings]\ngtk-font-name=DejaVu Sans {size:g}\n"),
}
SCREENS = ((1920, 1200), (1366, 768))


def edge(pixels, scale):
    """A length of the form at a scale, rounded as the program rounds it (halves away from 0)."""
    return math.floor(pixels * scale + 0.5)


def check_text(program, checker, theme, ratio, screen, keep):
    usual, path, text = THEMES[theme]
    what = f"{theme}, font {usual * ratio:g} pt ({ratio:g}×), {screen[0]} × {screen[1]}"
    problems = []
    with Desktop(*screen) as desktop:
        config = os.path.join(desktop.tmp, "config")
        os.makedirs(os.path.dirname(os.path.join(config, path)))
        with open(os.path.join(config, path), "w") as f:
            f.write(text.format(size=usual * ratio))
        env = dict(desktop.program_env(), QT_QPA_PLATFORMTHEME=theme, XDG_CONFIG_HOME=config)
        env.pop("XDG_CURRENT_DESKTOP", None)
        # The GTK theme starts GTK, whose own accessibility bridge would put a second, empty
        # application of the program's on the bus.
        env["NO_AT_BRIDGE"] = "1"

        # The captions, from inside the window the program builds.
        checked = subprocess.run([checker], env=env, capture_output=True, text=True, timeout=60)
        print(f"{what}: caption-check: {checked.stdout.strip()}", flush=True)
        if checked.returncode != 0:
            problems.append(f"{what}: {checked.stdout.strip()} {checked.stderr.strip()}")

        quiz = Quiz(desktop, program, env=env)
        try:
            area = work_area(desktop)
            full = (edge(FORM[0], ratio), edge(FORM[1], ratio))

            # Laid out and placed: the window at the form's size at the ratio, or (where that
            # does not fit) smaller, with its frame inside the work area.
            def placed():
                window = framed(desktop, quiz.proc.pid)
                if not window or not inside(window[2], area):
                    return None
                size = window[0][2:]
                return window if size == full or size[0] > FORM[0] or ratio == 1 else None
            try:
                client, frame, outer = wait_for("the window laid out and inside the work area",
                                                placed)
            except TestFailure:
                client, frame = window_geometry(desktop, quiz.proc.pid)
                raise TestFailure(f"{what}: the window {client} with its frame {frame} is not "
                                  f"laid out larger inside the work area {area}")
            finally:
                if keep:
                    desktop.screenshot(os.path.join(
                        keep, f"text-{theme}-{ratio:g}-{screen[0]}x{screen[1]}.png"))
            fits = full[0] + frame[0] + frame[1] <= area[2] and \
                full[1] + frame[2] + frame[3] <= area[3]
            print(f"{what}: window {client[2]} × {client[3]}, frame {frame}, work area {area}, "
                  f"the form at {ratio:g} {'fits' if fits else 'does not fit'}", flush=True)
            if fits and client[2:] != full:
                problems.append(f"{what}: the window is {client[2:]}, not the form's {full}")
            if not fits:
                spare = (area[2] - outer[2], area[3] - outer[3])
                if min(spare) > 2:
                    problems.append(f"{what}: {spare} pixels of the work area left; the form "
                                    f"could be larger")
            # Every control inside the window and so on the work area.
            problems += [f"{what}: {o}" for o in controls_outside(quiz, client, area)]
        finally:
            quiz.close()
    return problems


def check_change(program, screen=SCREENS[0], ratio=1.5):
    """qt6ct's font made larger while the program runs (written as its configuration tool writes
    it, into a new file put in place of the old): the form is laid out again at the new ratio."""
    usual, path, text = THEMES["qt6ct"]
    with Desktop(*screen) as desktop:
        config = os.path.join(desktop.tmp, "config")
        settings = os.path.join(config, path)
        os.makedirs(os.path.dirname(settings))
        with open(settings, "w") as f:
            f.write(text.format(size=usual))
        env = dict(desktop.program_env(), QT_QPA_PLATFORMTHEME="qt6ct", XDG_CONFIG_HOME=config)
        env.pop("XDG_CURRENT_DESKTOP", None)
        quiz = Quiz(desktop, program, env=env)
        try:
            size = lambda: window_geometry(desktop, quiz.proc.pid)[0][2:]  # noqa: E731
            wait_for("the window at the form's size", lambda: size() == FORM)
            with open(settings + ".new", "w") as f:
                f.write(text.format(size=usual * ratio))
            os.replace(settings + ".new", settings)
            full = (edge(FORM[0], ratio), edge(FORM[1], ratio))
            try:
                # qt6ct reads its settings again a few seconds after they change.
                wait_for("the window laid out again", lambda: size() == full, timeout=20)
            except TestFailure:
                return [f"qt6ct's font changed to {usual * ratio:g} pt while running: the "
                        f"window stays {size()}, not {full}"]
            print(f"qt6ct's font changed to {usual * ratio:g} pt while running: window "
                  f"{full[0]} × {full[1]}", flush=True)
        finally:
            quiz.close()
    return []


def main(tally):
    if len(sys.argv) < 3:
        sys.exit(f"usage: {sys.argv[0]} PATH/TO/kumbry PATH/TO/caption-check [--keep FOLDER]")
    program, checker = (os.path.abspath(p) for p in sys.argv[1:3])
    keep = sys.argv[4] if len(sys.argv) > 4 and sys.argv[3] == "--keep" else None
    cases = [(theme, 1, SCREENS[0]) for theme in THEMES]
    cases += [(theme, ratio, screen) for theme in THEMES for ratio in (1.5, 2)
              for screen in SCREENS]
    for case in cases:
        theme, ratio, screen = case
        tally.guard(f"{theme} at {ratio:g}×, {screen[0]} × {screen[1]}",
                    lambda: tally.report(f"{theme} at {ratio:g}× on {screen[0]} × {screen[1]}",
                                         check_text(program, checker, *case, keep)))
    tally.guard("qt6ct's font changed while the program runs",
                lambda: tally.report("qt6ct's font changed while the program runs",
                                     check_change(program)))


if __name__ == "__main__":
    own_session()
    checks.run("text size", main)
