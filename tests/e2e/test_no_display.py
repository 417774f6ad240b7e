"""Without a display to open, kumbry says so in one line on stderr and exits with status 1
(no abort, no core dump).

Usage: python3 test_no_display.py PATH/TO/kumbry
"""

import os
import subprocess
import sys

CASES = {
    "no DISPLAY at all": {},
    "a display nobody serves": {"DISPLAY": ":4711"},
}


def main():
    kumbry = sys.argv[1]
    base = {k: v for k, v in os.environ.items()
            if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE")}
    failures = 0
    for name, extra in CASES.items():
        run = subprocess.run([kumbry], env=dict(base, **extra), capture_output=True, text=True,
                             timeout=30)
        lines = run.stderr.splitlines()
        ok = run.returncode == 1 and len(lines) == 1 and lines[0].startswith("kumbry: ")
        print(f"{'ok' if ok else 'FAIL'}: {name}: status {run.returncode}, stderr {lines!r}")
        failures += not ok
    print(f"{len(CASES) - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
