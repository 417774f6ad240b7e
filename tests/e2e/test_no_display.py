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


def check_failed_start(run, wanted, unwanted, toolkit):
    """Whether a start that failed ended as it should: status 1, the program's line last and
    holding the words wanted and none unwanted; before it the toolkit's messages holding the words
    given (or nothing at all), never its own fatal message."""
    lines = run.stderr.splitlines()
    line, before = (lines[-1], "\n".join(lines[:-1])) if lines else ("", "")
    return (run.returncode == 1 and line.startswith("kumbry: ")
            and all(w in line for w in wanted) and not any(w in line for w in unwanted)
            and TOOLKIT_FATAL not in run.stderr
            and (not before if toolkit is None else all(w in before for w in toolkit)))


def check_crashed_start(run, wanted):
    """Whether a start that aborted or crashed left its output: what was said, and no line of
    the program's own."""
    return (run.returncode != 0 and all(w in run.stderr for w in wanted)
            and "kumbry: " not in run.stderr)


def main():
    kumbry = os.path.abspath(sys.argv[1])
    failing = os.path.abspath(sys.argv[2])
    root = tempfile.mkdtemp(prefix="kumbry-plugins-")
    runtime = os.path.join(root, "runtime")
    os.mkdir(runtime, 0o700)
    base = {k: v for k, v in os.environ.items()
            if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE",
                         "QT_QPA_PLATFORM_PLUGIN_PATH", "QT_PLUGIN_PATH")}
    base["XDG_RUNTIME_DIR"] = runtime
    failures = passes = 0
    try:
        programs = {name: make_world(root, name, kumbry, failing) for name in WORLDS}
        runs = [(f"{name}, {world}", world, extra,
                 lambda run, c=(wanted, unwanted, toolkit): check_failed_start(run, *c))
                for name, worlds, extra, wanted, unwanted, toolkit in CASES for world in worlds]
        runs += [(name, "a platform that fails as it is created",
                  dict(NOBODY, QT_QPA_PLATFORM="failing", KUMBRY_TEST_FAILURE=how),
                  lambda run, w=wanted: check_crashed_start(run, w))
                 for name, how, wanted in FAILURES]
        for name, world, extra, check in runs:
            program = programs[world]
            if program is None:
                print(f"skipped: {name}, {world}: that plugin is not installed here")
                continue
            run = subprocess.run([program], env=dict(base, **extra), capture_output=True,
                                 text=True, timeout=30)
            ok = check(run)
            print(f"{'ok' if ok else 'FAIL'}: {name}: status {run.returncode}, "
                  f"stderr {run.stderr.splitlines()!r}")
            failures += not ok
            passes += ok
    finally:
        shutil.rmtree(root, ignore_errors=True)
    print(f"{passes} passed, {failures} failed")
    return 1 if failures or not passes else 0


if __name__ == "__main__":
    sys.exit(main())
