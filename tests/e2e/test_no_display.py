"""When the toolkit cannot start, kumbry says why in one line on stderr and exits with status 1
(no abort, no core dump): that the display could not be opened, when that was the reason, and
otherwise which platform failed and the toolkit's own reason, never a display it did not try.

Usage: python3 test_no_display.py PATH/TO/kumbry
"""

import os
import subprocess
import sys

NO_DISPLAY = "нет дисплея"
DISPLAY_FAILED = "не удалось открыть дисплей «:4711»"
PLATFORM_FAILED = "платформа «{}» не запустилась: "

# name, environment, words the line must hold, words it must not hold
CASES = [
    ("no DISPLAY at all", {}, [NO_DISPLAY], []),
    ("a display nobody serves", {"DISPLAY": ":4711"}, [DISPLAY_FAILED], []),
    ("an unknown platform, with a display set", {"DISPLAY": ":4711",
                                                 "QT_QPA_PLATFORM": "nosuchplatform"},
     [PLATFORM_FAILED.format("nosuchplatform"), '"nosuchplatform"'], ["дисплей"]),
    ("a platform whose plugin is not installed", {"DISPLAY": ":4711",
                                                  "QT_QPA_PLATFORM": "wayland",
                                                  "XDG_SESSION_TYPE": "wayland"},
     [PLATFORM_FAILED.format("wayland")], ["дисплей"]),
    ("another platform first, then X on a display nobody serves",
     {"DISPLAY": ":4711", "QT_QPA_PLATFORM": "nosuchplatform;xcb"}, [DISPLAY_FAILED], []),
]


def main():
    kumbry = sys.argv[1]
    base = {k: v for k, v in os.environ.items()
            if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE")}
    failures = 0
    for name, extra, wanted, unwanted in CASES:
        run = subprocess.run([kumbry], env=dict(base, **extra), capture_output=True, text=True,
                             timeout=30)
        lines = run.stderr.splitlines()
        line = lines[0] if lines else ""
        ok = (run.returncode == 1 and len(lines) == 1 and line.startswith("kumbry: ")
              and all(w in line for w in wanted) and not any(w in line for w in unwanted))
        print(f"{'ok' if ok else 'FAIL'}: {name}: status {run.returncode}, stderr {lines!r}")
        failures += not ok
    print(f"{len(CASES) - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
