"""Runs one scenario of the Windows program's end-to-end driver under Wine, on an X server and in
a Wine prefix of its own, so that tests can run side by side; cleans everything up afterwards.

Usage: /usr/bin/python3 run_e2e.py --prefix PREFIX --driver kumbry-driver.exe
           --program kumbry.exe [--dpi 192] [--screen 1366x768] [--shots DIR] [--timeout SECONDS]
           [--seed N] [--events N] [--desktop] SCENARIO

PREFIX is a prepared Wine prefix; it is copied, never used itself. --screen sets the X screen's
size (by default one big enough for the window at the DPI). With --shots, the screen is
saved as DIR/SCENARIO-NAME.png wherever the driver asks for a picture named NAME. The driver
learns the screen's DPI from KUMBRY_DPI, and the random input's seed and length (--seed, --events)
from KUMBRY_SEED and KUMBRY_EVENTS (for the typing-on scenario, --events is the number of boxes). With --desktop, every Windows program of the run shows in
Wine's virtual desktop (one X window as big as the screen, inside which Wine alone places and
frames the windows, as Windows does), not as X windows of their own.
"""

import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "harness"))
import checks  # noqa: E402
import xserver  # noqa: E402


def windows_path(path):
    """A path of this machine as Wine's programs see it: the root is drive Z:."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


# Files of a prefix that Wine only ever reads: the system's programs, libraries and fonts.
READ_ONLY = (".dll", ".exe", ".drv", ".sys", ".ocx", ".cpl", ".acm", ".ax", ".tlb", ".ds",
             ".fon", ".ttf", ".nls", ".com", ".vxd", ".msstyles", ".mui")


def copy_prefix(source, target):
    """Copies a prefix (some 600 MB, nearly all of it system DLLs): its read-only files as hard
    links where the file system allows, everything Wine may write as real copies."""
    def link_or_copy(src, dst):
        if src.lower().endswith(READ_ONLY):
            try:
                os.link(src, dst)
                return dst
            except OSError:
                pass
        return shutil.copy2(src, dst)
    shutil.copytree(source, target, symlinks=True, copy_function=link_or_copy)


def wait_for_wm(display, timeout=10):
    deadline = time.monotonic() + timeout
    while subprocess.run(["wmctrl", "-m"], env=dict(os.environ, DISPLAY=display),
                         capture_output=True).returncode != 0:
        if time.monotonic() > deadline:
            raise RuntimeError("the window manager did not start")
        time.sleep(0.05)


def run(cmd, env, timeout=60):
    """Runs a set-up command. Its output goes to a file, never to a pipe: Wine's helper processes
    started by it would keep a pipe open after it ends."""
    with tempfile.TemporaryFile() as output:
        result = subprocess.run(cmd, env=env, stdout=output, stderr=output, timeout=timeout)
        if result.returncode != 0:
            output.seek(0)
            raise RuntimeError(f"{' '.join(cmd)} failed ({result.returncode}): "
                               f"{output.read().decode(errors='replace')}")


def run_driver(args, env, signal_dir):
    """Runs the driver, echoing its lines; takes a screenshot for each one that asks for it.
    Returns its exit status (None if it had to be killed) and what it wrote to stderr."""
    cmd = ["wine", args.driver, args.scenario, windows_path(args.program)]
    driver = subprocess.Popen(cmd, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              start_new_session=True)
    errors = []

    def read_errors():
        errors.extend(line.decode("utf-8", "replace") for line in driver.stderr)

    def read_lines():
        for raw in driver.stdout:
            line = raw.decode("utf-8", "replace")
            print(line, end="", flush=True)
            if line.startswith("# shot "):
                name = line[len("# shot "):].strip()
                if args.shots:
                    path = os.path.join(args.shots, f"{args.scenario}-{name}.png")
                    subprocess.run(["import", "-window", "root", path], env=env,
                                   capture_output=True, timeout=30)
                    print(f"# screenshot {path}", flush=True)
                # The driver waits for this before it goes on.
                open(os.path.join(signal_dir, name + ".done"), "w").close()

    readers = [threading.Thread(target=f, daemon=True) for f in (read_lines, read_errors)]
    for reader in readers:
        reader.start()
    try:
        status = driver.wait(timeout=args.timeout)
    except subprocess.TimeoutExpired:
        print(f"# the driver did not finish within {args.timeout:g} s: killed", flush=True)
        os.killpg(driver.pid, signal.SIGKILL)
        driver.wait()
        status = None
    # A program the driver started may still hold the pipes; the readers get a moment only.
    for reader in readers:
        reader.join(timeout=3)
    return status, "".join(errors)


def main(tally):
    parser = argparse.ArgumentParser()
    parser.add_argument("--prefix", required=True)
    parser.add_argument("--driver", required=True)
    parser.add_argument("--program", required=True)
    parser.add_argument("--dpi", type=int, default=96)
    parser.add_argument("--screen", help="WIDTHxHEIGHT of the X screen")
    parser.add_argument("--shots")
    parser.add_argument("--timeout", type=float, default=240)
    parser.add_argument("--seed", type=int)
    parser.add_argument("--events", type=int)
    parser.add_argument("--desktop", action="store_true")
    parser.add_argument("scenario")
    args = parser.parse_args()

    started = time.monotonic()
    work = tempfile.mkdtemp(prefix=f"kumbry-wine-{args.scenario}-")
    prefix = os.path.join(work, "prefix")
    signal_dir = os.path.join(work, "signals")
    os.mkdir(signal_dir)
    xvfb = wm = None
    env = None
    ran = False
    status = None  # the driver's exit status (None if it had to be killed)
    errors = ""
    try:
        # Big enough for the window at twice the standard DPI.
        size = (2048, 1536) if args.dpi > 96 else (1280, 1024)
        if args.screen:
            size = tuple(int(n) for n in args.screen.lower().split("x"))
        xvfb, display = xserver.start_xvfb(*size)
        # A window manager, as on any desktop. Without one, Wine waits a second for every
        # window it hides (a closed message box) to be withdrawn, and its program answers
        # nothing meanwhile.
        wm = subprocess.Popen(["openbox", "--sm-disable"], env=dict(os.environ, DISPLAY=display),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for_wm(display)
        # A copy of the prepared prefix: its own wineserver, nothing shared with other tests.
        copy_prefix(args.prefix, prefix)
        env = dict(os.environ, WINEPREFIX=prefix, DISPLAY=display,
                   KUMBRY_SHOT_SIGNALS=windows_path(signal_dir),
                   KUMBRY_SHOTS="1" if args.shots else "0", KUMBRY_DPI=str(args.dpi))
        for name, value in (("KUMBRY_SEED", args.seed), ("KUMBRY_EVENTS", args.events)):
            if value is not None:
                env[name] = str(value)
        env.pop("WAYLAND_DISPLAY", None)
        if args.dpi != 96:
            run(["wine", "reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels",
                 "/t", "REG_DWORD", "/d", str(args.dpi), "/f"], env)
            run(["wineserver", "-w"], env)
        if args.desktop:
            run(["wine", "reg", "add", r"HKCU\Software\Wine\Explorer\Desktops", "/v", "Default",
                 "/t", "REG_SZ", "/d", f"{size[0]}x{size[1]}", "/f"], env)
            run(["wine", "reg", "add", r"HKCU\Software\Wine\Explorer", "/v", "Desktop",
                 "/t", "REG_SZ", "/d", "Default", "/f"], env)
            run(["wineserver", "-w"], env)
        if args.shots:
            os.makedirs(args.shots, exist_ok=True)
        # Wine's server and helper processes start now, with no pipe of ours to inherit.
        run(["wine", "cmd", "/c", "exit"], env)
        status, errors = run_driver(args, env, signal_dir)
        ran = True
    except Exception as error:  # set-up failed: say why, and clean up all the same
        tally.fail(f"set-up: {error}")
    finally:
        if env is not None:
            subprocess.run(["wineserver", "-k"], env=env, capture_output=True, timeout=30)
            subprocess.run(["wineserver", "-w"], env=env, capture_output=True, timeout=30)
        for proc in (wm, xvfb):
            xserver.stop(proc)
        shutil.rmtree(work, ignore_errors=True)
    if ran and status != 0:
        print(f"--- the driver exited with status {status}; what Wine and the programs wrote:")
        print(errors or "(nothing)")
    tally.note(f"{args.scenario} at {args.dpi} DPI took {time.monotonic() - started:.1f} s")
    if ran:
        # The driver has counted and told its own checks; this is whether they all held.
        tally.check(status == 0, f"the driver's scenario {args.scenario}, status {status}")


if __name__ == "__main__":
    checks.run("Windows scenario", main)
