"""Takes the picture of the program shown in the documents (docs/window.png): the real window on
a real X server at scale 1, with its frame, a puzzle chosen, an answer typed and the verdict box
open over it.

What it shows is fixed, so that the picture can be taken again and compared: the toolkit's own
look (Fusion, no desktop's platform theme), fonts only from Debian's fonts-liberation with fixed
rendering settings (so no other installed font can stand in, in the window or in the window
manager's titles), the pointer outside the window (no button drawn as hovered), the field
without the keyboard (no caret blinking), and the screen taken once it has stopped changing.

Two pictures taken so on Debian 12 are the same pixel for pixel (tests/e2e/window_up_to_date.cmake
compares the committed one with a new one so). scripts/make-screenshot writes docs/window.png.

Usage: /usr/bin/python3 window_screenshot.py PATH/TO/kumbry OUTPUT.png
"""

import os
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "harness"))

from desktop import Desktop, TestFailure, focused, own_session  # noqa: E402
from desktop import extents as desktop_extents  # noqa: E402
from quiz_ui import REBUKE, Quiz, use_keyboard, wait_until, xdotool  # noqa: E402

PUZZLE = 2
ANSWER = "МОНИТОР"  # a wrong one: the picture gives no answer away

FONTS = """<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts/truetype/liberation</dir>
  <cachedir>{cache}</cachedir>
  <alias><family>sans-serif</family><prefer><family>Liberation Sans</family></prefer></alias>
  <alias><family>sans</family><prefer><family>Liberation Sans</family></prefer></alias>
  <alias><family>serif</family><prefer><family>Liberation Serif</family></prefer></alias>
  <alias><family>monospace</family><prefer><family>Liberation Mono</family></prefer></alias>
  <match target="font">
    <edit name="antialias" mode="assign"><bool>true</bool></edit>
    <edit name="hinting" mode="assign"><bool>true</bool></edit>
    <edit name="hintstyle" mode="assign"><const>hintslight</const></edit>
    <edit name="rgba" mode="assign"><const>none</const></edit>
    <edit name="lcdfilter" mode="assign"><const>lcddefault</const></edit>
    <edit name="embeddedbitmap" mode="assign"><bool>false</bool></edit>
  </match>
</fontconfig>
"""


def frame_rectangle(desktop, quiz):
    """The program's main window on the screen with the window manager's frame around it: its
    client area as the window tells it, and the frame's widths as the window manager does."""
    windows = [line.split(None, 8) for line in desktop.run("wmctrl", "-lp").splitlines()]
    # id, desktop, pid, host, title
    mine = [w[0] for w in windows if len(w) == 5 and w[2] == str(quiz.proc.pid)
            and w[4] == "Кумбры"]
    if len(mine) != 1:
        raise TestFailure(f"{len(mine)} windows titled Кумбры: {windows}")
    extents = desktop.run("xprop", "-id", mine[0], "_NET_FRAME_EXTENTS").split("=", 1)[1]
    left, right, top, bottom = (int(v) for v in extents.split(","))
    x, y, width, height = desktop_extents(quiz.frame)
    return (x - left, y - top, width + left + right, height + top + bottom)


def settled_screen(desktop, folder):
    """The root window's pixels once two screenshots a moment apart are the same."""
    previous = None
    for n in range(50):
        path = os.path.join(folder, f"screen-{n}.png")
        desktop.screenshot(path)
        pixels = subprocess.run(["convert", path, "rgb:-"], capture_output=True,
                                check=True).stdout
        if pixels == previous:
            return path
        previous = pixels
        time.sleep(0.1)
    raise TestFailure("the screen kept changing")


def main():
    program, output = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    fonts = tempfile.mkdtemp(prefix="kumbry-fonts-")
    with open(os.path.join(fonts, "fonts.conf"), "w") as f:
        f.write(FONTS.format(cache=os.path.join(fonts, "cache")))
    # For the window manager too, which the desktop starts from this environment.
    os.environ["FONTCONFIG_FILE"] = os.path.join(fonts, "fonts.conf")
    for name in ("QT_QPA_PLATFORMTHEME", "QT_STYLE_OVERRIDE", "XDG_CURRENT_DESKTOP",
                 "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_FONT_DPI"):
        os.environ.pop(name, None)
    with Desktop() as desktop:
        use_keyboard(desktop)
        quiz = Quiz(desktop, program, env=desktop.program_env(QT_STYLE_OVERRIDE="Fusion"))
        try:
            quiz.click(quiz.buttons[PUZZLE])
            quiz.click(quiz.field)
            wait_until("the keyboard in the answer field", lambda: focused(quiz.frame) == quiz.field)
            xdotool(desktop, [f"type --delay 40 {ANSWER}", "mousemove --sync 1 1"])
            wait_until("the answer in the field", lambda: quiz.field_text() == ANSWER)
            xdotool(desktop, ["key Return"])
            prompt = quiz.next_box()
            if prompt != REBUKE:
                raise TestFailure(f"the verdict is {prompt!r}, not {REBUKE!r}")
            wait_until("the box holding the keyboard", quiz.box_has_focus)
            wait_until("the box on the X screen", quiz.box_on_screen)
            x, y, w, h = frame_rectangle(desktop, quiz)
            screen = settled_screen(desktop, desktop.tmp)
            # No date or other text chunks: the picture's bytes are its pixels alone.
            subprocess.run(["convert", screen, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-strip",
                            "-define", "png:exclude-chunks=date,time", output], check=True)
            quiz.close_box()
            quiz.wait_box_gone()
        finally:
            quiz.close()
    print(f"window_screenshot: wrote {output} ({w} x {h})")


if __name__ == "__main__":
    own_session()
    main()
