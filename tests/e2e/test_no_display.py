"""When the toolkit cannot start, kumbry says why in one line on stderr and exits with status 1
(no abort, no core dump): that the display could not be opened, when that was the reason, and
otherwise which platform failed and the toolkit's own reason, never a display it did not try.

The cases do not depend on which platform plugins happen to be installed here: each runs against
a plugin folder of its own, made for it (a copy of the program beside a qt.conf naming that
folder): an empty one, one with only the X platform, one with only the Wayland platform (when
this machine has it), and the system's own.

Usage: python3 test_no_display.py PATH/TO/kumbry
"""

import os
import shutil
import subprocess
import sys
import tempfile

NO_DISPLAY = "нет дисплея"
DISPLAY_FAILED = "не удалось открыть дисплей «:4711»"
PLATFORM_FAILED = "платформа «{}» не запустилась: "
SYSTEM_PLATFORMS = "/usr/lib/x86_64-linux-gnu/qt6/plugins/platforms"

# The plugin folders: which of the system's platform plugins each holds.
WORLDS = {
    "no platform plugin": [],
    "only the X platform": ["libqxcb.so"],
    "only the Wayland platform": ["libqwayland-generic.so"],
    "the system's plugins": None,
}
X11 = ["only the X platform", "the system's plugins"]
WAYLAND = ["only the Wayland platform", "the system's plugins"]

NOBODY = {"DISPLAY": ":4711"}
WAYLAND_SESSION = {"WAYLAND_DISPLAY": "kumbry-nobody", "XDG_SESSION_TYPE": "wayland"}

# name, plugin folders, environment, words the line must hold, words it must not hold
CASES = [
    ("no DISPLAY at all", X11, {}, [NO_DISPLAY], ["платформа"]),
    ("a display nobody serves", X11, NOBODY, [DISPLAY_FAILED], []),
    ("an unknown platform, with a display set", list(WORLDS),
     dict(NOBODY, QT_QPA_PLATFORM="nosuchplatform"),
     [PLATFORM_FAILED.format("nosuchplatform"), '"nosuchplatform"'], ["дисплей"]),
    ("a platform whose plugin is not installed", ["no platform plugin", "only the X platform"],
     dict(NOBODY, QT_QPA_PLATFORM="wayland", **WAYLAND_SESSION),
     [PLATFORM_FAILED.format("wayland"), "wayland"], ["дисплей"]),
    ("no X plugin: not a display fault", ["no platform plugin", "only the Wayland platform"],
     NOBODY, [PLATFORM_FAILED.format("xcb"), '"xcb"'], ["дисплей"]),
    ("an installed Wayland platform with no compositor", WAYLAND,
     dict(NOBODY, QT_QPA_PLATFORM="wayland", **WAYLAND_SESSION),
     [PLATFORM_FAILED.format("wayland"), "wl_display"], ["дисплей"]),
    ("another platform first, then X on a display nobody serves", X11,
     dict(NOBODY, QT_QPA_PLATFORM="nosuchplatform;xcb"), [DISPLAY_FAILED], []),
    # On a Wayland session both platforms are tried: the line names each and what it said.
    ("a Wayland session whose servers are both gone", ["the system's plugins"],
     dict(NOBODY, **WAYLAND_SESSION),
     [DISPLAY_FAILED, PLATFORM_FAILED.format("wayland"), "wl_display"], []),
    ("a Wayland session without DISPLAY, its compositor gone", ["the system's plugins"],
     WAYLAND_SESSION, [NO_DISPLAY, PLATFORM_FAILED.format("wayland"), "wl_display"], []),
]


def make_world(root, name, kumbry):
    """A copy of the program whose toolkit finds only the plugins of this folder; None when a
    plugin it needs is not on this machine."""
    plugins = WORLDS[name]
    if plugins is None:
        return kumbry
    if not all(os.path.exists(os.path.join(SYSTEM_PLATFORMS, p)) for p in plugins):
        return None
    folder = os.path.join(root, f"world{list(WORLDS).index(name)}")
    os.makedirs(os.path.join(folder, "plugins", "platforms"))
    for plugin in plugins:
        os.symlink(os.path.join(SYSTEM_PLATFORMS, plugin),
                   os.path.join(folder, "plugins", "platforms", plugin))
    # The toolkit reads qt.conf beside the program's real path.
    shutil.copy(kumbry, folder)
    with open(os.path.join(folder, "qt.conf"), "w") as conf:
        conf.write(f"[Paths]\nPlugins = {os.path.join(folder, 'plugins')}\n")
    return os.path.join(folder, os.path.basename(kumbry))


def main():
    kumbry = os.path.abspath(sys.argv[1])
    root = tempfile.mkdtemp(prefix="kumbry-plugins-")
    runtime = os.path.join(root, "runtime")
    os.mkdir(runtime, 0o700)
    base = {k: v for k, v in os.environ.items()
            if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE",
                         "QT_QPA_PLATFORM_PLUGIN_PATH", "QT_PLUGIN_PATH")}
    base["XDG_RUNTIME_DIR"] = runtime
    failures = passes = 0
    try:
        programs = {name: make_world(root, name, kumbry) for name in WORLDS}
        for name, worlds, extra, wanted, unwanted in CASES:
            for world in worlds:
                program = programs[world]
                if program is None:
                    print(f"skipped: {name}, {world}: that plugin is not installed here")
                    continue
                run = subprocess.run([program], env=dict(base, **extra), capture_output=True,
                                     text=True, timeout=30)
                lines = run.stderr.splitlines()
                line = lines[0] if lines else ""
                ok = (run.returncode == 1 and len(lines) == 1 and line.startswith("kumbry: ")
                      and all(w in line for w in wanted) and not any(w in line for w in unwanted))
                print(f"{'ok' if ok else 'FAIL'}: {name}, {world}: status {run.returncode}, "
                      f"stderr {lines!r}")
                failures += not ok
                passes += ok
    finally:
        shutil.rmtree(root, ignore_errors=True)
    print(f"{passes} passed, {failures} failed")
    return 1 if failures or not passes else 0


if __name__ == "__main__":
    sys.exit(main())
