"""A throw-away X desktop for end-to-end tests: an Xvfb server with a Russian keyboard layout and
a small window manager, real input through xdotool, and the accessibility tree through AT-SPI.

Test scripts call own_session() first: it runs them again inside a D-Bus session and runtime
directory of their own, so tests running side by side never share an accessibility bus. They
count their checks with tests/harness/checks.py, which each script puts on the import path.
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import gi

# The shared runner, beside this folder, for whatever imports this module (bench/run too).
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "harness"))
from checks import TestFailure  # noqa: E402,F401  (what a wait here raises; scripts take it here too)

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def own_session():
    """Re-runs the calling script in its own D-Bus session and XDG runtime directory (where the
    accessibility bus puts its socket), and exits with its status. Returns inside that session."""
    if os.environ.get("KUMBRY_E2E_SESSION") == "1":
        return
    runtime = tempfile.mkdtemp(prefix="kumbry-session-")
    try:
        status = subprocess.run(
            ["dbus-run-session", "--", sys.executable, *sys.argv],
            env=dict(os.environ, XDG_RUNTIME_DIR=runtime,
                     KUMBRY_E2E_SESSION="1")).returncode
    finally:
        shutil.rmtree(runtime, ignore_errors=True)
    sys.exit(status)


def wait_for(what, probe, timeout=10.0, interval=0.05, between=None):
    """Polls probe() until it returns something true, and returns that; calls between() before
    each try, if given."""
    deadline = time.monotonic() + timeout
    while True:
        if between:
            between()
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise TestFailure(f"timed out after {timeout:g} s waiting for {what}")
        time.sleep(interval)


def end_session(procs, logs, show_logs, folder):
    """Ends the programs a test desktop started, newest first; prints what they said when the
    test failed (it helps to tell why); removes the desktop's folder."""
    for proc in reversed(procs):
        if proc.poll() is None:
            proc.send_signal(signal.SIGTERM)
            try:
                proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()
        if getattr(proc, "own_group", False):
            # What it started and left behind (a compositor's XWayland, caught half-started).
            try:
                os.killpg(proc.pid, signal.SIGKILL)
            except OSError:
                pass
    if show_logs:
        for what, path in logs:
            print(f"--- output of {what}:\n{read_text(path)}", file=sys.stderr, flush=True)
    shutil.rmtree(folder, ignore_errors=True)


class Session:
    """What every test desktop has, the X desktop and each compositor alike: a folder of its own,
    the programs started there (each with a log, ended on leaving), commands run in its
    environment (`env`: the display and the runtime folder), and screenshots where it takes them.
    A subclass sets its name, starts its servers in _set_up() (returning self) and may take
    more down in __exit__ before calling this one's.

    Set `failed` when the test failed without an exception: on leaving, what every program
    started here wrote is printed then, as it is after an exception."""

    name = "session"

    def __init__(self):
        self.procs = []
        self.logs = []  # (what, path) of the output of each program started here
        self.failed = False
        self.env = dict(os.environ)
        self.tmp = tempfile.mkdtemp(prefix=f"kumbry-{self.name}-")

    def log_file(self, what):
        """A new file in the desktop's directory for a program's output, printed on failure."""
        path = os.path.join(self.tmp, f"{len(self.logs)}-{os.path.basename(what)}.log")
        self.logs.append((what, path))
        return open(path, "w")

    def start(self, cmd, env=None, own_group=False, **kwargs):
        """Starts a program whose output goes to a log of its own; it is ended on leaving, and
        with own_group everything it started too (it leads a process group of its own)."""
        with self.log_file(cmd[0]) as log:
            # Output to a file: a pipe nobody reads could fill up and stall the program.
            proc = subprocess.Popen(cmd, env=env, stdout=log, stderr=log,
                                    start_new_session=own_group, **kwargs)
        proc.log_path = self.logs[-1][1]
        proc.own_group = own_group
        self.procs.append(proc)
        return proc

    def __enter__(self):
        try:
            return self._set_up()
        except BaseException:
            # Whatever was started before the failure is ended, and what it said is shown.
            self.__exit__(*sys.exc_info())
            raise

    def _set_up(self):
        raise NotImplementedError

    def __exit__(self, exc_type, *exc):
        end_session(self.procs, self.logs, exc_type is not None or self.failed, self.tmp)

    def run(self, *cmd):
        return subprocess.run(cmd, env=self.env, check=True, capture_output=True, text=True).stdout

    def run_ok(self, *cmd):
        return subprocess.run(cmd, env=self.env, capture_output=True).returncode == 0

    def launch(self, *cmd, env=None):
        return self.start(list(cmd), env=dict(self.env, **(env or {})))

    def program_env(self, **extra):
        """The environment for the program under test here: the desktop's, with the
        accessibility bridge on (the tests read the window through it) and what is given."""
        return dict(self.env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", **extra)

    def screenshot(self, path):
        raise TestFailure(f"no screenshots of {self.name} here")


class Desktop(Session):
    """An X server of its own (Xvfb) with a Russian keyboard layout and a small window manager;
    real input through the X server's test extension (xdotool)."""

    name = "x"

    def __init__(self, width=1024, height=768):
        super().__init__()
        self.size = (width, height)

    def _set_up(self):
        read_fd, write_fd = os.pipe()
        try:
            self.start(["Xvfb", "-displayfd", str(write_fd), "-screen", "0",
                        f"{self.size[0]}x{self.size[1]}x24", "-noreset", "-nolisten", "tcp"],
                       pass_fds=[write_fd])
        finally:
            os.close(write_fd)
        with os.fdopen(read_fd) as f:
            number = f.readline().strip()
        if not number:
            raise TestFailure("Xvfb did not start")
        self.display = f":{number}"
        runtime = os.environ.get("XDG_RUNTIME_DIR") or self.tmp
        self.env = dict(os.environ, DISPLAY=self.display, XDG_RUNTIME_DIR=runtime,
                        QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                        LANG="C.UTF-8")
        self.env.pop("WAYLAND_DISPLAY", None)
        self.env.pop("QT_SCALE_FACTOR", None)
        # Cyrillic letters on their own keys, as on a Russian keyboard: xdotool types them reliably.
        self.run("setxkbmap", "-layout", "ru")
        self.start(["openbox", "--sm-disable"], env=self.env)
        wait_for("the window manager", lambda: self.run_ok("wmctrl", "-m"))
        return self

    # Real input, through the X server.
    def click_at(self, x, y):
        self.run("xdotool", "mousemove", "--sync", str(x), str(y), "click", "1")

    def click(self, accessible):
        x, y, w, h = extents(accessible)
        self.click_at(x + w // 2, y + h // 2)

    def type(self, text):
        self.run("xdotool", "type", "--delay", "40", text)

    def key(self, *keys):
        self.run("xdotool", "key", "--delay", "40", *keys)

    def screenshot(self, path):
        self.run("import", "-window", "root", path)


# The accessibility tree.

def extents(accessible):
    # Asked for in screen coordinates: window coordinates come back wrong from this Qt.
    r = accessible.get_extents(Atspi.CoordType.SCREEN)
    return r.x, r.y, r.width, r.height


def showing(accessible):
    return accessible.get_state_set().contains(Atspi.StateType.SHOWING)


def walk(accessible):
    yield accessible
    for i in range(accessible.get_child_count()):
        child = accessible.get_child_at_index(i)
        if child is not None:
            yield from walk(child)


def application(name, timeout=30.0):
    def probe():
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and app.get_name() == name:
                return app
        return None
    return wait_for(f"application {name!r} on the accessibility bus", probe, timeout)


def find(root, role, name=None, timeout=10.0, visible=True):
    """The first accessible below root with this role (and name), showing on screen."""
    def probe():
        for acc in walk(root):
            try:
                if acc.get_role_name() != role:
                    continue
                if name is not None and acc.get_name() != name:
                    continue
                if visible and not showing(acc):
                    continue
                return acc
            except gi.repository.GLib.GError:
                continue
        return None
    return wait_for(f"{role} {name!r}", probe, timeout)


def text_of(accessible):
    iface = accessible.get_text_iface()
    return iface.get_text(0, iface.get_character_count()) if iface else accessible.get_name()


def focused(root):
    for acc in walk(root):
        if acc.get_state_set().contains(Atspi.StateType.FOCUSED):
            return acc
    return None


def read_text(path):
    try:
        with open(path, errors="replace") as f:
            return f.read()
    except OSError as error:
        return f"({error})"

