"""The whole window on a small screen at a large scale: on a 1366 × 768 X screen with a window
manager (openbox), at QT_SCALE_FACTOR 1.5 and 1.75 the form at the screen's scale would run off
the screen; it is laid out at the largest scale that fits instead, the window with its frame
inside the work area and every control inside the window. At 1.25, where the form fits,
nothing changes: the window has the form's size at that scale.

Positions on the screen come from the X server (device pixels); the controls' places in the
window from the accessibility tree, which this toolkit gives in logical pixels at a scale.

Usage: /usr/bin/python3 test_screen_fit.py PATH/TO/kumbry [--keep FOLDER]
"""

import math
import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "harness"))

import checks  # noqa: E402
from desktop import Desktop, TestFailure, extents, own_session, wait_for  # noqa: E402
from quiz_ui import Quiz  # noqa: E402

WIDTH, HEIGHT = 1366, 768
FORM = (723, 508)  # the form's client area at 96 DPI, in pixels


def work_area(desktop):
    values = desktop.run("xprop", "-root", "_NET_WORKAREA").split("=")[1]
    x, y, w, h = (int(v) for v in values.split(",")[:4])
    return x, y, w, h


def window_geometry(desktop, pid):
    """The program's window in device pixels: its client area and its frame's extents."""
    # Only a mapped window: a toolkit may keep hidden windows of its own named so (GTK does).
    window = desktop.run("xdotool", "search", "--onlyvisible", "--pid", str(pid), "--name",
                         "^Кумбры$").split()[0]
    # xwininfo's absolute position (xdotool's counts the frame's offset twice).
    info = dict(line.strip().split(":", 1) for line in
                desktop.run("xwininfo", "-id", window).splitlines() if ":" in line)
    client = tuple(int(info[k]) for k in ("Absolute upper-left X", "Absolute upper-left Y",
                                          "Width", "Height"))
    frame = desktop.run("xprop", "-id", window, "_NET_FRAME_EXTENTS")
    if "=" not in frame:
        return client, None
    left, right, top, bottom = (int(v) for v in frame.split("=")[1].split(","))
    return client, (left, right, top, bottom)


def inside(rect, area):
    x, y, w, h = rect
    ax, ay, aw, ah = area
    return x >= ax and y >= ay and x + w <= ax + aw and y + h <= ay + ah


def framed(desktop, pid):
    """The window's client area, its frame's extents and the two together, once the window
    manager has framed it; else None."""
    client, frame = window_geometry(desktop, pid)
    if frame is None:
        return None
    left, right, top, bottom = frame
    return client, frame, (client[0] - left, client[1] - top, client[2] + left + right,
                           client[3] + top + bottom)


def controls_outside(quiz, client, area, scale=1):
    """Each control outside the window or the work area, told as such. Extents are logical
    pixels on the screen at the scale; the window's own are the client area's."""
    wx, wy, _, _ = extents(quiz.frame)
    outside = []
    for control in [quiz.field, quiz.results, *quiz.buttons.values(), *quiz.pictures.values()]:
        x, y, w, h = extents(control)
        rect = (client[0] + round((x - wx) * scale), client[1] + round((y - wy) * scale),
                round(w * scale), round(h * scale))
        if not inside(rect, (client[0], client[1], client[2] + 1, client[3] + 1)) or \
                not inside(rect, area):
            outside.append(f"{control.get_role_name()} {control.get_name()!r} at {rect} is "
                           f"outside the window {client} or the work area {area}")
    return outside


def check_scale(tally, program, scale, keep):
    with Desktop(WIDTH, HEIGHT) as desktop:
        desktop.env["QT_SCALE_FACTOR"] = str(scale)
        quiz = Quiz(desktop, program)
        try:
            area = work_area(desktop)

            def placed():
                window = framed(desktop, quiz.proc.pid)
                return window if window and inside(window[2], area) else None
            try:
                client, frame, outer = wait_for("the window inside the work area", placed)
            except TestFailure:
                client, frame = window_geometry(desktop, quiz.proc.pid)
                if keep:
                    desktop.screenshot(os.path.join(keep, f"fit-{scale}.png"))
                raise TestFailure(f"at {scale}: the window {client} with its frame {frame} "
                                  f"runs off the work area {area}")
            if keep:
                desktop.screenshot(os.path.join(keep, f"fit-{scale}.png"))

            full = (round(FORM[0] * scale), round(FORM[1] * scale))
            fits = full[1] + frame[2] + frame[3] <= area[3] and full[0] + frame[0] + frame[1] \
                <= area[2]
            print(f"scale {scale}: window {client[2]} × {client[3]} at ({client[0]}, "
                  f"{client[1]}), frame {frame}, work area {area}, the form at this scale "
                  f"{'fits' if fits else 'does not fit'}", flush=True)
            if fits:
                tally.check(client[2:] == full,
                            f"at {scale}: the window is {client[2:]}, not the form's {full}")
            else:
                # The largest that fits, within the rounding of a logical pixel or two.
                spare = (area[2] - outer[2], area[3] - outer[3])
                tally.check(min(spare) <= 2 * math.ceil(scale),
                            f"at {scale}: {spare} pixels of the work area left; the form could "
                            "be larger")
            # Every control inside the window and so inside the work area.
            tally.report(f"at {scale}: every control inside the window and the work area",
                         controls_outside(quiz, client, area, scale))
        finally:
            quiz.close()


# The scales on the 1366 × 768 screen: 1.25 fits, 1.5 and 1.75 do not.
SCALES = [1.25, 1.5, 1.75]


def main(tally):
    if len(sys.argv) < 2:
        sys.exit(f"usage: {sys.argv[0]} PATH/TO/kumbry [--keep FOLDER]")
    program = os.path.abspath(sys.argv[1])
    keep = sys.argv[3] if len(sys.argv) > 3 and sys.argv[2] == "--keep" else None
    for scale in SCALES:
        tally.guard(f"the window at scale {scale}", check_scale, tally, program, scale, keep)


if __name__ == "__main__":
    own_session()
    checks.run("screen fit", main)
