"""kumbry.exe under Wine with no display to show its window on: none named, and one named that
no X server serves. Either way the program cannot make its window; it says so in one line of its
own and ends with status 1 within seconds, instead of waiting for messages to a window that does
not exist.

Usage: /usr/bin/python3 no_display.py --prefix PREFIX --program PATH/TO/kumbry.exe
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

from run_e2e import copy_prefix

LINE = "kumbry: не удалось создать окно программы"
# Wine itself starts in a second or two; the program should end right after.
TIMEOUT = 60


def unserved_display():
    """A display number no X server of this machine answers to."""
    for number in range(4711, 4800):
        if not os.path.exists(f"/tmp/.X11-unix/X{number}") and \
                not os.path.exists(f"/tmp/.X{number}-lock"):
            return f":{number}"
    raise RuntimeError("no free display number")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--prefix", required=True)
    parser.add_argument("--program", required=True)
    args = parser.parse_args()

    cases = [("no display", None), ("a display nobody serves", unserved_display())]
    failures = []
    work = tempfile.mkdtemp(prefix="kumbry-wine-nodisplay-")
    try:
        prefix = os.path.join(work, "prefix")
        copy_prefix(args.prefix, prefix)
        base = dict(os.environ, WINEPREFIX=prefix)
        for name in ("DISPLAY", "WAYLAND_DISPLAY"):
            base.pop(name, None)
        for what, display in cases:
            env = dict(base)
            if display:
                env["DISPLAY"] = display
            started = time.monotonic()
            try:
                result = subprocess.run(["wine", args.program], env=env, capture_output=True,
                                        timeout=TIMEOUT)
            except subprocess.TimeoutExpired:
                failures.append(f"{what}: still running after {TIMEOUT} s")
                continue
            took = time.monotonic() - started
            said = result.stderr.decode("utf-8", "replace")
            print(f"{what}: status {result.returncode} after {took:.1f} s; said: "
                  f"{said.strip()!r}")
            if result.returncode != 1:
                failures.append(f"{what}: status {result.returncode}, not 1")
            if LINE not in said:
                failures.append(f"{what}: the program did not say «{LINE}»")
        subprocess.run(["wineserver", "-k"], env=base, capture_output=True, timeout=30)
        subprocess.run(["wineserver", "-w"], env=base, capture_output=True, timeout=30)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for failure in failures:
        print("FAIL: " + failure)
    print("no display: " + ("passed" if not failures else f"{len(failures)} failures"))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
