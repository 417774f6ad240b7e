"""Throw-away Wayland desktops for end-to-end tests: a headless compositor (sway, GNOME's mutter or
KDE's kwin) started by the test, its XWayland for X clients, one keyboard and one pointer that stay on its seat for the whole
session (tests/e2e/wayland/wayland-input.c), the window tree from the compositor, and screenshots.

Compositors refuse to run as root: own_user_session() runs the test script again as a user of its
own for these tests (made on first use) when it is started as root, so it runs the same under CI
(root, no terminal) and on a developer's desktop (a normal user).
"""

import json
import os
import pwd
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from desktop import Session, TestFailure, read_text, wait_for

TEST_USER = "kumbry-e2e"
PICTURES = os.environ.get("KUMBRY_PICTURES") or os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "pictures")


def own_user_session():
    """Re-runs the calling script in a D-Bus session and runtime directory of its own, as the
    tests' own user when started as root, and exits with its status. The script's arguments
    are the program (and files) under test."""
    if os.environ.get("KUMBRY_E2E_SESSION") == "1":
        return
    runtime = tempfile.mkdtemp(prefix="kumbry-session-")
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime, KUMBRY_E2E_SESSION="1",
               PYTHONDONTWRITEBYTECODE="1")
    script, args = os.path.abspath(sys.argv[0]), sys.argv[1:]
    stage = None
    if os.geteuid() == 0:
        user = test_user()
        # Root's files may lie where the test user cannot reach them (a clone in /root): the
        # scripts, the program, the input client, the pictures and the sanitizer's list are
        # copied to a folder the user can read.
        stage = tempfile.mkdtemp(prefix="kumbry-stage-")
        os.chmod(stage, 0o755)
        here = os.path.dirname(script)
        shutil.copytree(here, os.path.join(stage, "e2e"),
                        ignore=shutil.ignore_patterns("__pycache__", "wayland"))
        # Beside it, as in the source tree: the scripts find the shared runner there.
        shutil.copytree(os.path.join(here, os.pardir, "harness"), os.path.join(stage, "harness"),
                        ignore=shutil.ignore_patterns("__pycache__"))
        script = os.path.join(stage, "e2e", os.path.basename(script))
        args = [copy_into(stage, a) if os.path.isfile(a) else a for a in args]
        if os.environ.get("KUMBRY_WAYLAND_INPUT"):
            env["KUMBRY_WAYLAND_INPUT"] = copy_into(stage, os.environ["KUMBRY_WAYLAND_INPUT"])
        shutil.copytree(PICTURES, os.path.join(stage, "pictures"))
        env["KUMBRY_PICTURES"] = os.path.join(stage, "pictures")
        lsan = env.get("LSAN_OPTIONS", "")
        for part in lsan.split(":"):
            if part.startswith("suppressions="):
                lsan = lsan.replace(part, "suppressions=" + copy_into(stage, part.split("=", 1)[1]))
        if lsan:
            env["LSAN_OPTIONS"] = lsan
        home = tempfile.mkdtemp(prefix="kumbry-home-")
        for path in (runtime, home):
            os.chown(path, user.pw_uid, user.pw_gid)
        env.update(HOME=home, USER=user.pw_name, LOGNAME=user.pw_name)
        command = ["runuser", "-u", user.pw_name, "--", "dbus-run-session", "--",
                   sys.executable, script, *args]
    else:
        home = None
        command = ["dbus-run-session", "--", sys.executable, script, *args]
    try:
        status = subprocess.run(command, env=env).returncode
    finally:
        for path in (runtime, home, stage):
            if path:
                shutil.rmtree(path, ignore_errors=True)
    sys.exit(status)


def copy_into(stage, path):
    """A copy of the file in the stage folder, readable (and runnable) by everyone."""
    folder = tempfile.mkdtemp(dir=stage)
    os.chmod(folder, 0o755)
    target = os.path.join(folder, os.path.basename(path))
    shutil.copy2(path, target)
    os.chmod(target, 0o755)
    return target


def test_user():
    """The user the compositor tests run as under root, made on first use."""
    try:
        return pwd.getpwnam(TEST_USER)
    except KeyError:
        subprocess.run(["useradd", "--system", "--user-group", "--no-create-home",
                        "--home-dir", "/nonexistent", "--shell", "/usr/sbin/nologin", TEST_USER],
                       check=True)
        return pwd.getpwnam(TEST_USER)


def input_tool():
    """The input client, built beside the tests."""
    path = os.environ.get("KUMBRY_WAYLAND_INPUT")
    if not path or not os.access(path, os.X_OK):
        raise TestFailure("KUMBRY_WAYLAND_INPUT does not name the built wayland-input")
    return path


# Evdev key codes of a PC keyboard, and the Russian layout's letters on them.
KEYS = {"Return": 28, "KP_Enter": 96, "Escape": 1, "Tab": 15, "space": 57, "BackSpace": 14,
        "shift": 42, "ctrl": 29}
KEYS.update({str(d): 2 + (d - 1) % 10 for d in range(10)})
RUSSIAN_ROWS = [("йцукенгшщзхъ", 16), ("фывапролджэ", 30), ("ячсмитьбю", 44)]
LETTERS = {"ё": 41}
for row, first in RUSSIAN_ROWS:
    LETTERS.update({ch: first + i for i, ch in enumerate(row)})
SHIFT_MASK, CONTROL_MASK = 1, 4
REMOTE_DESKTOP = "org.gnome.Mutter.RemoteDesktop"


def key_lines(name, wait_us=0):
    """Input lines for one key press and release: a key name of KEYS, "ctrl+m", or a Russian
    letter (a capital one with Shift)."""
    lines = []
    if name.startswith("ctrl+"):
        lines += [f"key {KEYS['ctrl']} 1", f"mods {CONTROL_MASK} 0 0 0"]
        code = {"m": 50}[name[5:]]
        lines += [f"key {code} 1", f"key {code} 0", f"key {KEYS['ctrl']} 0", "mods 0 0 0 0"]
    elif name in KEYS:
        lines += [f"key {KEYS[name]} 1", f"key {KEYS[name]} 0"]
    elif name.lower() in LETTERS:
        code = LETTERS[name.lower()]
        if name != name.lower():
            lines += [f"key {KEYS['shift']} 1", f"mods {SHIFT_MASK} 0 0 0", f"key {code} 1",
                      f"key {code} 0", f"key {KEYS['shift']} 0", "mods 0 0 0 0"]
        else:
            lines += [f"key {code} 1", f"key {code} 0"]
    else:
        raise ValueError(f"no key for {name!r}")
    if wait_us:
        lines = [line for pair in zip(lines, [f"wait {wait_us}"] * len(lines)) for line in pair]
    return lines


KEYMAP = """xkb_keymap {
    xkb_keycodes { include "evdev+aliases(qwerty)" };
    xkb_types { include "complete" };
    xkb_compat { include "complete" };
    xkb_symbols { include "pc+ru+us:2+inet(evdev)" };
};
"""


class Compositor(Session):
    """A headless compositor with its XWayland, started by the test; the desktop's programs run
    as the calling user. Input through the compositor's seat: by default one keyboard and one
    pointer that the input client keeps there for the whole session (a compositor whose seat is
    reached another way overrides send()). Subclasses start the compositor in _set_up()."""

    # Whether the seat's keyboard types Russian, whether the compositor tells where each window
    # is and which is in front, and whether the seat has a pointer the test can move.
    cyrillic = True
    has_tree = False
    has_pointer = True

    def __init__(self, width=1280, height=1024, scale=1):
        super().__init__()
        self.size = (width, height)
        self.scale = scale
        self.runtime = os.path.join(self.tmp, "runtime")
        os.mkdir(self.runtime, 0o700)
        self.input = None

    @staticmethod
    def base_env():
        """The caller's environment without anything that names a display or a platform."""
        return {k: v for k, v in os.environ.items()
                if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QT_SCALE_FACTOR",
                             "SWAYSOCK", "XDG_SESSION_TYPE", "XAUTHORITY")}

    def program_env(self, platform=None, **extra):
        """The environment for the program under test: on the toolkit's Wayland platform
        ("wayland", without DISPLAY, so it cannot fall back to X), through XWayland ("xcb"), or
        the toolkit's own choice (None)."""
        env = super().program_env(**extra)
        if platform:
            env["QT_QPA_PLATFORM"] = platform
        if platform == "wayland":
            env.pop("DISPLAY", None)
        return env

    def _start_input(self):
        """The input client, keeping its keyboard and pointer on the seat until the end."""
        with self.log_file("wayland-input") as log:
            self.input = subprocess.Popen([input_tool()], env=self.env, stdin=subprocess.PIPE,
                                          stdout=subprocess.PIPE, stderr=log, text=True)
        self.input.log_path = self.logs[-1][1]
        self.procs.append(self.input)

    def __exit__(self, exc_type, *exc):
        if self.input and self.input.poll() is None:
            try:
                self.input.stdin.close()
            except OSError:
                pass
        super().__exit__(exc_type, *exc)

    # Real input, through the compositor's seat.
    def send(self, lines):
        """Sends input lines and returns once the compositor has handled them."""
        try:
            self.input.stdin.write("".join(line + "\n" for line in lines) + "sync\n")
            self.input.stdin.flush()
            answer = self.input.stdout.readline()
        except (BrokenPipeError, OSError):
            answer = ""
        if answer.strip() != "synced":
            raise TestFailure(f"the input client failed: {read_text(self.input.log_path)}")

    def logical_size(self):
        return (self.size[0] // self.scale, self.size[1] // self.scale)

    def move_line(self, x, y):
        w, h = self.logical_size()
        return f"move {int(x)} {int(y)} {w} {h}"

    def click_lines(self, x, y):
        # 2 ms between the move and the press, as a hand takes: the press comes after the
        # move in any case (one client, in order).
        return [self.move_line(x, y), "wait 2000", "button 272 1", "button 272 0"]

    def click_at(self, x, y):
        self.send(self.click_lines(x, y))

    def key_lines(self, name, wait_us=0):
        return key_lines(name, wait_us)

    def type_lines(self, text, wait_us=0):
        return [line for ch in text for line in key_lines(ch, wait_us)]

    # The pause between keys is a typist's pace, the input the tests mean to send; nothing is
    # waited for by it (send() returns once the compositor has the key).
    def type(self, text, delay_ms=40):
        for ch in text:
            self.send(key_lines(ch))
            time.sleep(delay_ms / 1000)

    def key(self, *names, delay_ms=40):
        for name in names:
            self.send(key_lines(name))
            time.sleep(delay_ms / 1000)

    # The compositor's view of the windows.
    def windows(self, pid=None):
        """Every window: name, pid, shell, focused, absolute content rectangle, and its place
        in the stacking order (higher is in front). Empty where the compositor tells none."""
        return []

    def window(self, pid, name):
        for w in self.windows(pid):
            if w["name"] == name:
                return w
        return None


class Sway(Compositor):
    """sway, headless, with XWayland; the window tree and screenshots from sway itself."""

    name = "sway"
    has_tree = True

    def _set_up(self):
        display_file = os.path.join(self.tmp, "xdisplay")
        config = os.path.join(self.tmp, "config")
        width, height = self.size
        with open(config, "w") as f:
            f.write(f"output HEADLESS-1 resolution {width}x{height} position 0 0 "
                    f"scale {self.scale}\n"
                    "xwayland force\n"
                    "focus_follows_mouse no\n"
                    "default_border normal\n"
                    f"exec 'echo $DISPLAY > {display_file}'\n")
        base = self.base_env()
        self.env = dict(base, XDG_RUNTIME_DIR=self.runtime, WLR_BACKENDS="headless",
                        WLR_LIBINPUT_NO_DEVICES="1", WLR_RENDERER="pixman", LANG="C.UTF-8")
        self.compositor = self.start(["sway", "-c", config], env=self.env, own_group=True)

        def sockets():
            names = os.listdir(self.runtime)
            way = [n for n in names if n.startswith("wayland-") and not n.endswith(".lock")]
            ipc = [n for n in names if n.startswith("sway-ipc.")]
            if self.compositor.poll() is not None:
                raise TestFailure(f"sway ended at start: {read_text(self.compositor.log_path)}")
            return (way[0], ipc[0]) if way and ipc and os.path.exists(display_file) else None
        wayland, ipc = wait_for("sway and its XWayland", sockets, timeout=20)
        self.env["WAYLAND_DISPLAY"] = wayland
        self.env["SWAYSOCK"] = os.path.join(self.runtime, ipc)
        wait_for("the X display's number", lambda: read_text(display_file).strip())
        self.display = read_text(display_file).strip()
        self.env["DISPLAY"] = self.display
        # sway names the display before its XWayland has started; a program started earlier
        # waits for it, unseen. Under load sway 1.7 now and then never finishes starting it (it
        # waits for XWayland's ready signal, XWayland for sway): that is told here.
        wait_for("sway's XWayland to answer an X client", self._x_answers, timeout=30)

        keymap = os.path.join(self.tmp, "keymap.xkb")
        source = os.path.join(self.tmp, "keymap-source.xkb")
        with open(source, "w") as f:
            f.write(KEYMAP)
        subprocess.run(["xkbcomp", "-w", "0", "-xkb", source, keymap], check=True,
                       capture_output=True)
        self._start_input()
        self.send([f"keymap {keymap}"])
        return self

    def _x_answers(self):
        try:
            return subprocess.run(["xkbcomp", "-w", "0", "-xkb", self.display, "-"],
                                  env=self.env, capture_output=True, timeout=5).returncode == 0
        except subprocess.TimeoutExpired:
            return False

    def screenshot(self, path):
        self.run("grim", path)

    def windows(self, pid=None):
        tree = json.loads(self.run("swaymsg", "-t", "get_tree"))
        found = []

        def visit(node, order):
            for child in node.get("nodes", []):
                order = visit(child, order)
            for child in node.get("floating_nodes", []):
                order = visit(child, order + 1000)
            if node.get("pid") and node.get("type") in ("con", "floating_con"):
                rect, inner = node["rect"], node.get("window_rect") or {}
                found.append({
                    "name": node.get("name"), "pid": node["pid"], "shell": node.get("shell"),
                    "focused": node.get("focused"), "visible": node.get("visible"),
                    "floating": node.get("type") == "floating_con",
                    "x": rect["x"] + inner.get("x", 0), "y": rect["y"] + inner.get("y", 0),
                    "width": inner.get("width", rect["width"]),
                    "height": inner.get("height", rect["height"]), "order": order})
            return order + 1
        visit(tree, 0)
        return [w for w in found if pid is None or w["pid"] == pid]


class Mutter(Compositor):
    """GNOME's compositor, headless, with its XWayland. Input through its remote desktop
    interface: the keyboard only, since its pointer needs a screen cast (PipeWire); it keeps the
    US keymap without the GNOME shell, and tells no window's place: natively only what the
    keyboard can do is tried, through XWayland clicks go through the X server (xdotool)."""

    name = "mutter"
    cyrillic = False
    has_tree = False
    has_pointer = False

    def _set_up(self):
        import dbus
        base = self.base_env()
        wayland = f"kumbry-mutter-{os.getpid()}"
        width, height = self.size
        self.env = dict(base, XDG_RUNTIME_DIR=self.runtime, LANG="C.UTF-8")
        self.compositor = self.start(
            ["mutter", "--headless", "--wayland", f"--wayland-display={wayland}",
             "--virtual-monitor", f"{width}x{height}", "--sm-disable"],
            env=self.env, own_group=True)

        def ready():
            if self.compositor.poll() is not None:
                raise TestFailure(f"mutter ended at start: {read_text(self.compositor.log_path)}")
            locks = [n for n in os.listdir(self.runtime) if n.startswith(".mutter-Xwaylandauth")]
            return os.path.exists(os.path.join(self.runtime, wayland)) and locks
        wait_for("mutter and its XWayland", ready, timeout=30)
        self.env["WAYLAND_DISPLAY"] = wayland
        self.display = wait_for("mutter's X display", self._x_display, timeout=20)
        self.env["DISPLAY"] = self.display
        auth = [n for n in os.listdir(self.runtime) if n.startswith(".mutter-Xwaylandauth")]
        self.env["XAUTHORITY"] = os.path.join(self.runtime, auth[0])
        # XWayland's keyboard map as it starts, before the seat has a keyboard (this first X
        # client also makes mutter start it).
        started_with = wait_for("XWayland", self.x_keymap)
        bus = dbus.SessionBus()
        wait_for("mutter's remote desktop on the session bus",
                 lambda: bus.name_has_owner(REMOTE_DESKTOP), timeout=20)
        desktop = bus.get_object(REMOTE_DESKTOP, "/org/gnome/Mutter/RemoteDesktop")
        path = desktop.CreateSession(dbus_interface=REMOTE_DESKTOP)
        self.session = dbus.Interface(bus.get_object(REMOTE_DESKTOP, path),
                                      REMOTE_DESKTOP + ".Session")
        self.session.Start()
        self.uint = dbus.UInt32
        # The first key makes the seat's keyboard (a window gets no key before it). mutter then
        # hands XWayland that keyboard's map, its own US one, replacing whatever was set there.
        self.send(key_lines("shift"))
        wait_for("mutter's keyboard map in XWayland",
                 lambda: self.x_keymap() not in (None, started_with))
        # Only then Russian letters on keys of their own for the X server's test input
        # (xdotool), which otherwise binds a spare key for each letter while it types and
        # garbles fast typing; checked in the map the X server now holds.
        self.run("setxkbmap", "-layout", "ru,us")
        wait_for("the Russian layout in XWayland",
                 lambda: "Cyrillic_a" in (self.x_keymap() or ""), timeout=5)
        return self

    def x_keymap(self):
        """The keyboard map the X server holds now, as xkbcomp writes it out."""
        done = subprocess.run(["xkbcomp", "-w", "0", "-xkb", self.display, "-"], env=self.env,
                              capture_output=True, text=True)
        return done.stdout if done.returncode == 0 else None

    def _x_display(self):
        # mutter starts its XWayland when the first X client comes, on the display it names.
        for line in read_text(self.compositor.log_path).splitlines():
            if "Using public X11 display" in line:
                return line.split("display ", 1)[1].split(",")[0].strip()
        return None

    def __exit__(self, *exc):
        try:
            self.session.Stop()
        except Exception:
            pass
        super().__exit__(*exc)

    def send(self, lines):
        for line in lines:
            word, *values = line.split()
            if word == "key":
                self.session.NotifyKeyboardKeycode(self.uint(int(values[0])), values[1] == "1")
            elif word == "wait":
                # The gap the test puts between two keys: timing it sends on purpose.
                time.sleep(int(values[0]) / 1e6)
            elif word in ("move", "button"):
                raise TestFailure("no pointer on this compositor's seat")


class Kwin(Compositor):
    """KDE's compositor, headless, with its XWayland. Input through its fake-input interface
    (the input client); the Russian layout from its keyboard settings. It tells no window's
    place to a plain client: natively only what the keyboard can do is tried; through XWayland
    the X server's coordinates are the compositor's, so its pointer can aim there."""

    name = "kwin"
    cyrillic = True
    has_tree = False
    has_pointer = True

    def _set_up(self):
        base = self.base_env()
        config = os.path.join(self.tmp, "config")
        os.mkdir(config)
        with open(os.path.join(config, "kxkbrc"), "w") as f:
            f.write("[Layout]\nLayoutList=ru,us\nUse=true\n")
        # Debian's binary carries a file capability that a container refuses to run; a plain
        # copy (of the same name, which its platform plugin looks for) runs.
        binary = os.path.join(self.tmp, "bin", "kwin_wayland")
        os.mkdir(os.path.dirname(binary))
        shutil.copy("/usr/bin/kwin_wayland", binary)
        wayland = f"kumbry-kwin-{os.getpid()}"
        display_file = os.path.join(self.tmp, "xdisplay")
        width, height = self.size
        # The program kwin starts once its XWayland runs tells the X display.
        reporter = os.path.join(self.tmp, "report-display")
        self.reporter_pid = os.path.join(self.tmp, "reporter.pid")
        with open(reporter, "w") as f:
            f.write(f'#!/bin/sh\necho $$ > {self.reporter_pid}\necho "$DISPLAY" > {display_file}\n'
                    'exec sleep 100000\n')
        os.chmod(reporter, 0o755)
        self.env = dict(base, XDG_RUNTIME_DIR=self.runtime, XDG_CONFIG_HOME=config,
                        KWIN_COMPOSE="Q", KWIN_WAYLAND_NO_PERMISSION_CHECKS="1", LANG="C.UTF-8")
        self.compositor = self.start(
            [binary, "--virtual", "--width", str(width), "--height", str(height), "-s", wayland,
             "--xwayland", reporter],
            env=self.env, own_group=True)

        def ready():
            if self.compositor.poll() is not None:
                raise TestFailure(f"kwin ended at start: {read_text(self.compositor.log_path)}")
            return read_text(display_file).strip() if os.path.exists(display_file) else None
        self.display = wait_for("kwin and its XWayland", ready, timeout=30)
        self.env.update(WAYLAND_DISPLAY=wayland, DISPLAY=self.display)
        self._start_input()
        self.send(key_lines("shift"))
        return self

    def __exit__(self, *exc):
        # kwin leaves the program it started running when it ends.
        try:
            with open(self.reporter_pid) as f:
                os.kill(int(f.read()), signal.SIGTERM)
        except (OSError, ValueError, AttributeError):
            pass
        super().__exit__(*exc)

