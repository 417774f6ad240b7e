"""What the tests of the Windows downloads share: a Wine prefix of their own with an X server, the
program started and closed there as a user would, and the test of a text file made for Windows.
"""

import contextlib
import filecmp
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "harness"))
import xserver  # noqa: E402

PRODUCT = "Кумбры"


class Wine:
    """A prefix of its own, copied from the fixture's, and an X server for it."""

    def __init__(self, work, fixture_prefix):
        self.work = work
        self.prefix = os.path.join(work, "prefix")
        subprocess.run(["cp", "-a", fixture_prefix, self.prefix], check=True)
        self.drive_c = os.path.join(self.prefix, "drive_c")
        self.env = dict(os.environ, WINEPREFIX=self.prefix,
                        # No menu entries or icons on the host for the shortcuts made here.
                        WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d",
                        XDG_DATA_HOME=os.path.join(work, "xdg-data"),
                        XDG_CONFIG_HOME=os.path.join(work, "xdg-config"))
        self.env.pop("DISPLAY", None)
        self.xvfb = None
        # A 32-bit program's Program Files: the only one in a 32-bit prefix, the "(x86)" one in
        # a 64-bit prefix.
        x86 = os.path.isdir(os.path.join(self.drive_c, "Program Files (x86)"))
        self.install_dir = r"C:\Program Files (x86)\Kumbry" if x86 else r"C:\Program Files\Kumbry"
        self.program = self.install_dir + r"\kumbry.exe"

    def start_x(self):
        self.xvfb, self.env["DISPLAY"] = xserver.start_xvfb()

    def run(self, *args, timeout=120, env=None):
        return subprocess.run(["wine", *args], env=env or self.env, capture_output=True,
                              timeout=timeout)

    def settle(self):
        """Waits for every program of the prefix to end and the registry to be written out."""
        subprocess.run(["wineserver", "-w"], env=self.env, timeout=60)

    def unix(self, windows_path):
        assert windows_path[:3].upper() == "C:\\", windows_path
        return os.path.join(self.drive_c, *windows_path[3:].split("\\"))

    def holds_copy(self, windows_path, original):
        """Whether the file at `windows_path` (on C:) is a copy of `original`."""
        if not windows_path or windows_path[:3].upper() != "C:\\":
            return False
        path = self.unix(windows_path)
        return os.path.isfile(path) and filecmp.cmp(path, original, shallow=False)

    def msiexec(self, action, msi, log_name, env=None):
        """Runs msiexec quietly; returns its status and, when it failed, its log."""
        log = os.path.join(self.work, log_name)
        result = self.run("msiexec", action, "Z:" + msi.replace("/", "\\"), "/qn", "/l*v",
                          "Z:" + log.replace("/", "\\"), env=env)
        self.settle()
        text = ""
        if result.returncode != 0 and os.path.exists(log):
            with open(log, "rb") as f:
                data = f.read()
            encoding = "utf-16" if data[:2] == b"\xff\xfe" else "cp1251"
            text = data.decode(encoding, errors="replace")
        return result.returncode, text

    def registry(self, key):
        """The string values under `key` and its subkeys: {key path (HKLM\\...): {name: value}}."""
        out = os.path.join(self.work, "export.reg")
        if os.path.exists(out):
            os.remove(out)
        if self.run("reg", "export", key, "Z:" + out.replace("/", "\\")).returncode != 0:
            return {}
        with open(out, "rb") as f:
            text = f.read().decode("utf-16")
        keys, current = {}, None
        for line in text.splitlines():
            if line.startswith("[") and line.endswith("]"):
                name = re.sub(r"^HKEY_LOCAL_MACHINE\\", r"HKLM\\", line[1:-1])
                current = keys.setdefault(name, {})
            elif current is not None:
                m = re.match(r'^"((?:[^"\\]|\\.)*)"="((?:[^"\\]|\\.)*)"$', line)
                if m:
                    current[m.group(1)] = m.group(2).replace("\\\\", "\\")
        return keys

    def close(self):
        try:
            subprocess.run(["wineserver", "-k"], env=self.env, timeout=30,
                           stderr=subprocess.DEVNULL)
        except subprocess.TimeoutExpired:
            pass
        xserver.stop(self.xvfb, timeout=10)


@contextlib.contextmanager
def session(name):
    """A work folder, a copy of the prefix named by WINEPREFIX (the one the CTest fixture made)
    and an X server for it; all of them removed on leaving, whatever happens."""
    fixture = os.environ.get("WINEPREFIX")
    if not fixture or not os.path.isdir(fixture):
        sys.exit(f"{name}: WINEPREFIX must name the fixture's prefix")
    work = tempfile.mkdtemp(prefix=f"kumbry-{name}-")
    wine = None
    try:
        wine = Wine(work, fixture)
        wine.start_x()
        wine.settle()
        yield wine
    finally:
        if wine:
            wine.close()
        shutil.rmtree(work, ignore_errors=True)


def run_and_close(wine, command, cwd=None):
    """Starts the program, waits for its window and closes it as the close box would; returns
    what went wrong."""
    problems = []
    program = subprocess.Popen(command, cwd=cwd, env=wine.env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    window = ""
    deadline = time.monotonic() + 30
    while not window and time.monotonic() < deadline and program.poll() is None:
        time.sleep(0.3)
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{PRODUCT}$"],
                               env=wine.env, capture_output=True, text=True, timeout=10)
        window = found.stdout.strip()
    if not window:
        problems.append(f"no window {PRODUCT} within 30 s" if program.poll() is None
                        else f"the program ended with {program.returncode} before showing a window")
    else:
        # Closed as the close box would: taskkill without /f sends WM_CLOSE.
        wine.run("taskkill", "/im", "kumbry.exe", timeout=30)
        try:
            program.wait(15)
        except subprocess.TimeoutExpired:
            problems.append("the program did not end when asked to close")
    if program.poll() is None:
        program.kill()
        program.wait(10)
    return problems


def windows_text_problems(data, source):
    """What is wrong with `data` as the Windows text file made of `source`."""
    with open(source, encoding="utf-8") as f:
        want = f.read().splitlines()
    problems = []
    if not data.startswith(b"\xef\xbb\xbf"):
        problems.append("no UTF-8 byte order mark")
    if data.count(b"\n") != data.count(b"\r\n"):
        problems.append("line ends are not all CRLF")
    if data.decode("utf-8-sig", errors="replace").splitlines() != want:
        problems.append(f"the text differs from {source}")
    return problems
