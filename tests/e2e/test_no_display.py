"""When the toolkit cannot start, kumbry ends its output with one line of its own on stderr and
exits with status 1 (no abort, no core dump): that the display could not be opened, when that was
the reason, and otherwise which platform failed, never a display it did not try. What the toolkit
and the libraries it loads said while they started comes before that line, as they said it; the
toolkit's own fatal message does not. With no display at all the line comes alone, before the
toolkit starts. A start-up that aborts or crashes instead leaves what was said on the terminal.

The cases do not depend on which platform plugins happen to be installed here: each runs against
a plugin folder of its own, made for it (a copy of the program beside a qt.conf naming that
folder): an empty one, one with only the X platform, one with only the Wayland platform (when
this machine has it), one with a platform built for this test that aborts or crashes as it is
created, and the system's own.

Usage: python3 test_no_display.py PATH/TO/kumbry PATH/TO/libfailing-platform.so
"""

import os
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "harness"))

import checks  # noqa: E402

NO_DISPLAY = "нет дисплея"
DISPLAY_FAILED = "не удалось открыть дисплей «:4711»"
PLATFORM_FAILED = "платформа «{}» не запустилась"
SYSTEM_PLATFORMS = "/usr/lib/x86_64-linux-gnu/qt6/plugins/platforms"

# The toolkit's words when no platform could start: the program says its own line instead.
TOOLKIT_FATAL = "no Qt platform plugin could be initialized"

# The plugin folders: which platform plugins each holds (the system's, or the one the test's
# second argument names).
FAILING = "the failing platform"
WORLDS = {
    "no platform plugin": [],
    "only the X platform": ["libqxcb.so"],
    "only the Wayland platform": ["libqwayland-generic.so"],
    "a platform that fails as it is created": [FAILING],
    "the system's plugins": None,
}
X11 = ["only the X platform", "the system's plugins"]
WAYLAND = ["only the Wayland platform", "the system's plugins"]

NOBODY = {"DISPLAY": ":4711"}
WAYLAND_SESSION = {"WAYLAND_DISPLAY": "kumbry-nobody", "XDG_SESSION_TYPE": "wayland"}

# name, plugin folders, environment, words the program's line must hold, words it must not
# hold, words the toolkit's messages before it must hold (None: the line comes alone)
CASES = [
    ("no DISPLAY at all", X11, {}, [NO_DISPLAY], ["платформа"], None),
    ("a display nobody serves", X11, NOBODY, [DISPLAY_FAILED], [], [":4711"]),
    ("an unknown platform, with a display set", list(WORLDS),
     dict(NOBODY, QT_QPA_PLATFORM="nosuchplatform"),
     [PLATFORM_FAILED.format("nosuchplatform")], ["дисплей"], ['"nosuchplatform"']),
    ("a platform whose plugin is not installed", ["no platform plugin", "only the X platform"],
     dict(NOBODY, QT_QPA_PLATFORM="wayland", **WAYLAND_SESSION),
     [PLATFORM_FAILED.format("wayland")], ["дисплей"], ['"wayland"']),
    ("no X plugin: not a display fault", ["no platform plugin", "only the Wayland platform"],
     NOBODY, [PLATFORM_FAILED.format("xcb")], ["дисплей"], ['"xcb"']),
    ("an installed Wayland platform with no compositor", WAYLAND,
     dict(NOBODY, QT_QPA_PLATFORM="wayland", **WAYLAND_SESSION),
     [PLATFORM_FAILED.format("wayland")], ["дисплей"], ["wl_display"]),
    ("another platform first, then X on a display nobody serves", X11,
     dict(NOBODY, QT_QPA_PLATFORM="nosuchplatform;xcb"), [DISPLAY_FAILED], [],
     ['"nosuchplatform"', ":4711"]),
    # On a Wayland session both platforms are tried: the line names each.
    ("a Wayland session whose servers are both gone", ["the system's plugins"],
     dict(NOBODY, **WAYLAND_SESSION),
     [DISPLAY_FAILED, PLATFORM_FAILED.format("wayland")], [], ["wl_display"]),
    ("a Wayland session without DISPLAY, its compositor gone", ["the system's plugins"],
     WAYLAND_SESSION, [NO_DISPLAY, PLATFORM_FAILED.format("wayland")], [],
     ["wl_display"]),
]

# A start-up that aborts or crashes: what was said before stays on the terminal, and the
# program says nothing of its own (it is not a platform that could not start).
# name, KUMBRY_TEST_FAILURE, what stderr must hold
FAILURES = [
    ("a platform that aborts as it starts", "abort", ["failing platform: aborting now"]),
    ("a platform that crashes as it starts", "crash", ["failing platform: crashing now"]),
]


def make_world(root, name, kumbry, failing):
    """A copy of the program whose toolkit finds only the plugins of this folder; None when a
    plugin it needs is not on this machine."""
    plugins = WORLDS[name]
    if plugins is None:
        return kumbry
    paths = [failing if p == FAILING else os.path.join(SYSTEM_PLATFORMS, p) for p in plugins]
    if not all(os.path.exists(p) for p in paths):
        return None
    folder = os.path.join(root, f"world{list(WORLDS).index(name)}")
    os.makedirs(os.path.join(folder, "plugins", "platforms"))
    for path in paths:
        os.symlink(path, os.path.join(folder, "plugins", "platforms", os.path.basename(path)))
    # The toolkit reads qt.conf beside the program's real path.
    shutil.copy(kumbry, folder)
    with open(os.path.join(folder, "qt.conf"), "w") as conf:
        conf.write(f"[Paths]\nPlugins = {os.path.join(folder, 'plugins')}\n")
    return os.path.join(folder, os.path.basename(kumbry))


def failed_start_problems(run, wanted, unwanted, toolkit):
    """What is wrong with a start that failed, which should end with status 1, the program's line
    last and holding the words wanted and none unwanted; before it the toolkit's messages holding
    the words given (or nothing at all), never its own fatal message."""
    lines = run.stderr.splitlines()
    line, before = (lines[-1], "\n".join(lines[:-1])) if lines else ("", "")
    problems = []
    if run.returncode != 1:
        problems.append(f"status {run.returncode}, not 1")
    if not line.startswith("kumbry: "):
        problems.append(f"the last line {line!r} is not the program's")
    problems += [f"its line lacks {w!r}" for w in wanted if w not in line]
    problems += [f"its line says {w!r}" for w in unwanted if w in line]
    if TOOLKIT_FATAL in run.stderr:
        problems.append("the toolkit's own fatal message is there")
    if toolkit is None and before:
        problems.append("something comes before the program's line")
    elif toolkit is not None:
        problems += [f"the toolkit's messages lack {w!r}" for w in toolkit if w not in before]
    return problems


def crashed_start_problems(run, wanted):
    """What is wrong with a start that aborted or crashed, which should leave its output: what
    was said, and no line of the program's own."""
    problems = [] if run.returncode != 0 else ["status 0"]
    problems += [f"stderr lacks {w!r}" for w in wanted if w not in run.stderr]
    if "kumbry: " in run.stderr:
        problems.append("a line of the program's own")
    return problems


def main(tally):
    kumbry = os.path.abspath(sys.argv[1])
    failing = os.path.abspath(sys.argv[2])
    root = tempfile.mkdtemp(prefix="kumbry-plugins-")
    runtime = os.path.join(root, "runtime")
    os.mkdir(runtime, 0o700)
    base = {k: v for k, v in os.environ.items()
            if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE",
                         "QT_QPA_PLATFORM_PLUGIN_PATH", "QT_PLUGIN_PATH")}
    base["XDG_RUNTIME_DIR"] = runtime
    try:
        programs = {name: make_world(root, name, kumbry, failing) for name in WORLDS}
        runs = [(f"{name}, {world}", world, extra,
                 lambda run, c=(wanted, unwanted, toolkit): failed_start_problems(run, *c))
                for name, worlds, extra, wanted, unwanted, toolkit in CASES for world in worlds]
        runs += [(name, "a platform that fails as it is created",
                  dict(NOBODY, QT_QPA_PLATFORM="failing", KUMBRY_TEST_FAILURE=how),
                  lambda run, w=wanted: crashed_start_problems(run, w))
                 for name, how, wanted in FAILURES]
        for name, world, extra, problems in runs:
            program = programs[world]
            if program is None:
                tally.note(f"skipped: {name}, {world}: that plugin is not installed here")
                continue
            run = subprocess.run([program], env=dict(base, **extra), capture_output=True,
                                 text=True, timeout=30)
            tally.report(f"{name}: status {run.returncode}, stderr {run.stderr.splitlines()!r}",
                         problems(run))
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    checks.run("no display", main)
