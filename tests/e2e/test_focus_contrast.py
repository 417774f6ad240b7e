"""The keyboard focus as a player with low vision sees it, measured from screenshots on a real X
server in the looks Debian's desktops give a Qt 6 program: the toolkit's own (Fusion), GNOME's
through the GTK platform theme, the Adwaita styles (light, dark, high contrast and its inverse)
and a dark colour scheme of qt6ct.

For a picture, the answer field and a button, each focused in turn from the keyboard: the 2 px
ring along the control's edge (with the line of another colour the program adds just inside it
where one colour cannot do), on every side, stands out at least 3:1 (the WCAG contrast ratio)
from the same pixels unfocused, from the window just outside it and from what lies just inside
it (the picture's paper, the field's or the button's face). Each side's weakest pixel counts;
the corners, which some styles round, are left out. And the answer field without the focus:
its outline stands out at least 3:1 from the window on every side, so that a player can find it.

Usage: /usr/bin/python3 test_focus_contrast.py PATH/TO/kumbry [--keep FOLDER]
"""

import os
import subprocess
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "harness"))

import checks  # noqa: E402
from desktop import Desktop, TestFailure, extents, focused, own_session, wait_for  # noqa: E402
from quiz_ui import Quiz  # noqa: E402

ENOUGH = 3.0
CORNER = 4  # pixels left out at each end of a side

# The GTK platform theme starts GTK in the program, and GTK puts an accessible application of
# its own, with no windows, on the accessibility bus under the program's process; the test
# would find that one instead of the toolkit's.
GTK = {"QT_QPA_PLATFORMTHEME": "gtk3", "NO_AT_BRIDGE": "1"}

# (what the player chose, the program's environment, a qt6ct colour scheme or None)
SCHEMES = [
    ("Fusion, light", {}, None),
    ("GNOME: GTK platform theme, Adwaita", dict(GTK, GTK_THEME="Adwaita"), None),
    ("GNOME: GTK platform theme, Adwaita-dark", dict(GTK, GTK_THEME="Adwaita:dark"), None),
    ("Adwaita style", {"QT_STYLE_OVERRIDE": "Adwaita"}, None),
    ("Adwaita-Dark style", {"QT_STYLE_OVERRIDE": "Adwaita-Dark"}, None),
    ("Adwaita-HighContrast style", {"QT_STYLE_OVERRIDE": "Adwaita-HighContrast"}, None),
    ("Adwaita-HighContrastInverse style", {"QT_STYLE_OVERRIDE": "Adwaita-HighContrastInverse"},
     None),
    ("qt6ct, Fusion, darker colours", {"QT_QPA_PLATFORMTHEME": "qt6ct"}, "darker"),
]


def luminance(rgb):
    def linear(c):
        c /= 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = rgb
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b)


def contrast(a, b):
    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


class Shot:
    """The screen's pixels, read from the X server."""

    def __init__(self, desktop):
        width, height = desktop.size
        self.width = width
        data = subprocess.run(["import", "-window", "root", "-depth", "8", "rgb:-"],
                              env=desktop.env, check=True, capture_output=True).stdout
        if len(data) != width * height * 3:
            raise TestFailure(f"a screenshot of {len(data)} bytes")
        self.data = data

    def at(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])

    def region(self, rect):
        x, y, w, h = rect
        return [self.data[((y + j) * self.width + x) * 3:((y + j) * self.width + x + w) * 3]
                for j in range(h)]


def sides(rect):
    """For each side of a rectangle, a function from a depth (-1 for just outside it, 0 for its
    edge, 1 for the pixel in from that, ...) to that side's pixels at that depth."""
    x, y, w, h = rect
    across = range(x + CORNER, x + w - CORNER)
    down = range(y + CORNER, y + h - CORNER)
    return {"top": lambda d: [(i, y + d) for i in across],
            "bottom": lambda d: [(i, y + h - 1 - d) for i in across],
            "left": lambda d: [(x + d, j) for j in down],
            "right": lambda d: [(x + w - 1 - d, j) for j in down]}


def weakest(pairs):
    return min(contrast(a, b) for a, b in pairs)


def best_possible(a, b):
    """The most any colour can stand out from both a and b: black's, white's, or that of the
    luminance between them at equal ratios."""
    la, lb = luminance(a), luminance(b)
    middle = ((la + 0.05) * (lb + 0.05)) ** 0.5 - 0.05

    def least(l):
        return min((max(l, x) + 0.05) / (min(l, x) + 0.05) for x in (la, lb))
    return max(least(0.0), least(1.0), least(middle))


def measure(rect, focused_shot, unfocused_shot):
    """On each side, the weakest contrast of the focus ring (its 2 px, and a third where the
    program draws one more line of the ring just inside them, changed as much): against the same
    pixels unfocused, against the window just outside, against what lies just inside it; and
    whether the weakest against unfocused is one no colour could better (where a style draws a
    control's outer edge in a colour that no colour stands out from 3:1 together with the window
    next to it, the ring's edge can only do the best there is)."""
    result = {}
    for side, at in sides(rect).items():
        def changed(d):
            return weakest((focused_shot.at(*p), unfocused_shot.at(*p)) for p in at(d))
        depth = 3 if changed(2) >= ENOUGH else 2
        state = min(changed(d) for d in range(depth))
        # What the ring's edge could do at best, on the pixels that fall short.
        limit = min([best_possible(unfocused_shot.at(*p), focused_shot.at(*q))
                     for p, q in zip(at(0), at(-1))
                     if contrast(focused_shot.at(*p), unfocused_shot.at(*p)) < ENOUGH] or [21])
        outside = weakest((focused_shot.at(*p), focused_shot.at(*q))
                          for p, q in zip(at(0), at(-1)))
        inside = weakest((focused_shot.at(*p), focused_shot.at(*q))
                         for p, q in zip(at(depth - 1), at(depth)))
        result[side] = (state, outside, inside, limit)
    return result


def outline(rect, shot):
    """On each side of an unfocused control, how far its outline stands out from the window just
    outside it: of its two outermost lines, the one that stands out more (some styles draw a
    light line outside a dark border), by its weakest pixel."""
    return {side: max(weakest((shot.at(*p), shot.at(*q)) for p, q in zip(at(d), at(-1)))
                      for d in (0, 1))
            for side, at in sides(rect).items()}


def settled_shot(desktop, rect, previous=None):
    """A screenshot once the control has been painted anew (it differs from `previous` there,
    or, without one, shows more than one colour) and two screenshots in a row agree there."""
    last = [None]

    def probe():
        shot = Shot(desktop)
        now = shot.region(rect)
        new = now != previous.region(rect) if previous else len(set(now)) > 1
        if new and now == last[0]:
            return shot
        last[0] = now
        return None
    return wait_for("the focus to be painted", probe, timeout=10, interval=0.1)


def qt6ct_config(home, scheme):
    folder = os.path.join(home, "qt6ct")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "qt6ct.conf"), "w") as f:
        f.write("[Appearance]\n"
                f"color_scheme_path=/usr/share/qt6ct/colors/{scheme}.conf\n"
                "custom_palette=true\nstyle=Fusion\n")


def run_scheme(tally, program, name, env, scheme, keep):
    with Desktop() as desktop:
        config = os.path.join(desktop.tmp, "config")
        os.makedirs(config)
        if scheme:
            qt6ct_config(config, scheme)
        desktop.env.update(env, XDG_CONFIG_HOME=config)
        quiz = Quiz(desktop, program)
        try:
            picture, field, button = quiz.pictures[1], quiz.field, quiz.buttons[1]
            rects = {"picture": extents(picture), "field": extents(field),
                     "button": extents(button)}
            wait_for("the first picture focused", lambda: focused(quiz.frame) == picture)
            on_picture = settled_shot(desktop, rects["picture"])
            desktop.key("Tab")
            wait_for("the field focused", quiz.field_focused)
            on_field = settled_shot(desktop, rects["field"], on_picture)
            desktop.key("Tab")
            wait_for("the button focused", lambda: focused(quiz.frame) == button)
            on_button = settled_shot(desktop, rects["button"], on_field)
            if keep:
                for what, shot in (("picture", on_picture), ("field", on_field),
                                   ("button", on_button)):
                    save_png(desktop, shot, os.path.join(keep, f"{slug(name)}-{what}.png"))
            for what, focused_shot, unfocused_shot in (("picture", on_picture, on_field),
                                                       ("field", on_field, on_button),
                                                       ("button", on_button, on_field)):
                for side, (state, outside, inside, limit) in measure(
                        rects[what], focused_shot, unfocused_shot).items():
                    line = (f"{name}: {what} {side}: against unfocused {state:.2f}, "
                            f"the window {outside:.2f}, the inside {inside:.2f}")
                    if limit < ENOUGH:
                        line += f" (no colour could do more than {limit:.2f} against unfocused)"
                    print(line, flush=True)
                    tally.check(min(outside, inside) >= ENOUGH
                                and state >= min(ENOUGH, limit - 0.02), line)
            # Where the field is, without the focus: its outline against the window.
            for side, against in outline(rects["field"], on_button).items():
                line = f"{name}: unfocused field {side}: its outline against the window " \
                       f"{against:.2f}"
                print(line, flush=True)
                tally.check(against >= ENOUGH, line)
        finally:
            quiz.close()


PLUGINS = "/usr/lib/x86_64-linux-gnu/qt6/plugins"


def needed(env, scheme):
    """The files a look needs: its platform theme's plugin, its style's, its colour scheme."""
    files = []
    theme = env.get("QT_QPA_PLATFORMTHEME")
    if theme == "gtk3":
        files.append(f"{PLUGINS}/platformthemes/libqgtk3.so")
    elif theme == "qt6ct":
        files.append(f"{PLUGINS}/platformthemes/libqt6ct.so")
    if env.get("QT_STYLE_OVERRIDE", "").startswith("Adwaita"):
        files.append(f"{PLUGINS}/styles/adwaita.so")
    if scheme:
        files.append(f"/usr/share/qt6ct/colors/{scheme}.conf")
    return files


def slug(name):
    return "".join(c if c.isalnum() else "-" for c in name.lower()).strip("-")


def save_png(desktop, shot, path):
    width, height = desktop.size
    subprocess.run(["convert", "-size", f"{width}x{height}", "-depth", "8", "rgb:-", path],
                   input=shot.data, check=True)


def main(tally):
    if len(sys.argv) < 2:
        sys.exit(f"usage: {sys.argv[0]} PATH/TO/kumbry [--keep FOLDER]")
    program = os.path.abspath(sys.argv[1])
    keep = sys.argv[3] if len(sys.argv) > 3 and sys.argv[2] == "--keep" else None
    for name, env, scheme in SCHEMES:
        # A style or platform theme that is not installed would quietly leave the toolkit's.
        missing = [f for f in needed(env, scheme) if not os.path.exists(f)]
        if missing:
            tally.note(f"{name}: skipped, {', '.join(missing)} not installed "
                       "(scripts/deps --tests)")
            continue
        tally.guard(name, run_scheme, tally, program, name, env, scheme, keep)


if __name__ == "__main__":
    own_session()
    checks.run("focus contrast", main)
