#!/usr/bin/python3
"""The portable zip as a user without administrator rights uses it: unpacked into a folder
whose path has spaces and Cyrillic in it, the program run from there under Wine; its window
shows, and it leaves the machine as it found it: no registry key or value and no file anywhere
that was not there before, other than the three it was unpacked as.

Usage: test_portable.py --zip kumbry-1.0.0-win32.zip --program kumbry.exe --licence LICENSE
                        --readme README-portable.txt
Runs in a copy of the prefix named by WINEPREFIX (the one the CTest fixture made), with its
own X server; both are removed at the end, whatever happens.
"""
import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import test_installer as common  # noqa: E402  (the prefix, the X server, the report)

PRODUCT = "Кумбры"
FOLDER = r"C:\Мои программы\Кумбры 1.0 без установки"
# What Wine itself writes into its registry whenever a program starts, whatever the program:
# the devices it detects anew (display, monitors, input, network cards) and its font cache.
WINE_OWN_KEYS = re.compile(r"^(Software\\\\Wine\\\\|"
                           r"System\\\\CurrentControlSet\\\\(Control\\\\Class|"
                           r"Control\\\\DeviceClasses|Enum)\\\\|"
                           r"Software\\\\Microsoft\\\\Windows NT\\\\CurrentVersion\\\\NetworkCards)")


def registry(prefix):
    """Every key of the prefix's registry files with its values: {(file, key): [lines]}, without
    the times Wine stamps on each key when it writes the file."""
    keys = {}
    for hive in ("system.reg", "user.reg", "userdef.reg"):
        current = None
        with open(os.path.join(prefix, hive), encoding="utf-8", errors="replace") as f:
            for line in f:
                line = line.rstrip("\n")
                header = re.match(r"^\[(.*)\](?: \d+)?$", line)
                if header:
                    current = keys.setdefault((hive, header.group(1)), [])
                elif current is not None and line and not line.startswith("#time="):
                    current.append(line)
    return keys


def files(drive_c):
    """Every file under drive_c with its size and modification time; folders by name only."""
    found = {}
    for folder, dirs, names in os.walk(drive_c):
        for name in dirs:
            found[os.path.relpath(os.path.join(folder, name), drive_c)] = "folder"
        for name in names:
            path = os.path.join(folder, name)
            stat = os.lstat(path)
            found[os.path.relpath(path, drive_c)] = (stat.st_size, stat.st_mtime_ns)
    return found


def check_zip(args):
    problems = []
    with zipfile.ZipFile(args.zip) as archive:
        names = archive.namelist()
        if sorted(names) != ["LICENSE.txt", "README.txt", "kumbry.exe"]:
            problems.append(f"the zip holds {names}")
        else:
            with open(args.program, "rb") as f:
                if archive.read("kumbry.exe") != f.read():
                    problems.append("kumbry.exe is not the program built")
            for name, source in (("LICENSE.txt", args.licence), ("README.txt", args.readme)):
                problems += [f"{name}: {p}" for p in
                             common.windows_text_problems(archive.read(name), source)]
    report("the zip holds kumbry.exe, LICENSE.txt and README.txt, texts Windows' editor reads",
           problems)


def check_run(wine, folder):
    """Runs the unpacked program from its folder."""
    problems = common.run_and_close(wine, ["wine", FOLDER + r"\kumbry.exe"], cwd=folder)
    report(f"run from «{FOLDER}», it shows its window {PRODUCT} and closes", problems)


def report(name, problems):
    common.report(name, problems)


def main():
    parser = argparse.ArgumentParser()
    for option in ("zip", "program", "licence", "readme"):
        parser.add_argument("--" + option, required=True)
    args = parser.parse_args()
    fixture = os.environ.get("WINEPREFIX")
    if not fixture or not os.path.isdir(fixture):
        sys.exit("test_portable.py: WINEPREFIX must name the fixture's prefix")

    check_zip(args)
    work = tempfile.mkdtemp(prefix="kumbry-portable-")
    wine = None
    try:
        wine = common.Wine(work, fixture)
        wine.start_x()
        wine.settle()
        keys_before, files_before = registry(wine.prefix), files(wine.drive_c)

        folder = wine.unix(FOLDER)
        os.makedirs(folder)
        with zipfile.ZipFile(args.zip) as archive:
            archive.extractall(folder)
        unpacked = files(wine.drive_c)
        check_run(wine, folder)
        wine.settle()

        keys_after, files_after = registry(wine.prefix), files(wine.drive_c)
        problems = []
        for hive, key in sorted(set(keys_before) | set(keys_after)):
            if WINE_OWN_KEYS.match(key):
                continue
            before, after = keys_before.get((hive, key)), keys_after.get((hive, key))
            if before is None:
                problems.append(f"new key {hive}: {key}: {after}")
            elif after is None:
                problems.append(f"removed key {hive}: {key}")
            elif before != after:
                problems.append(f"{hive}: {key}: " + "; ".join(
                    [f"+{v}" for v in after if v not in before] +
                    [f"-{v}" for v in before if v not in after]))
        report("it wrote nothing into the registry (beyond what Wine writes for any program)",
               problems)

        problems = [f"new or changed: {path}" for path in sorted(files_after)
                    if files_after[path] != unpacked.get(path)]
        problems += [f"removed: {path}" for path in sorted(set(files_before) - set(files_after))]
        report("it wrote no file, in its folder or anywhere else", problems)
    except Exception as error:  # a step that could not even run counts as a failure
        report("the test ran to the end", [repr(error)])
    finally:
        if wine:
            wine.close()
        shutil.rmtree(work, ignore_errors=True)

    print(f"{common.passed} passed, {common.failed} failed")
    return 1 if common.failed else 0


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))  # CTest's timeout: clean up first
    sys.exit(main())
