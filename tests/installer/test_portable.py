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
import sys
import zipfile

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "harness"))
import checks  # noqa: E402
from wine_session import PRODUCT, run_and_close, session, windows_text_problems  # noqa: E402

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


def check_zip(tally, args):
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
                             windows_text_problems(archive.read(name), source)]
    tally.report("the zip holds kumbry.exe, LICENSE.txt and README.txt, texts Windows' editor "
                 "reads", problems)


def check_run(tally, wine, folder):
    """Runs the unpacked program from its folder."""
    problems = run_and_close(wine, ["wine", FOLDER + r"\kumbry.exe"], cwd=folder)
    tally.report(f"run from «{FOLDER}», it shows its window {PRODUCT} and closes", problems)


def registry_problems(keys_before, keys_after):
    """Every key and value the run added, removed or changed, but for Wine's own."""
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
    return problems


def main(tally):
    parser = argparse.ArgumentParser()
    for option in ("zip", "program", "licence", "readme"):
        parser.add_argument("--" + option, required=True)
    args = parser.parse_args()

    check_zip(tally, args)
    with session("portable") as wine:
        keys_before, files_before = registry(wine.prefix), files(wine.drive_c)

        folder = wine.unix(FOLDER)
        os.makedirs(folder)
        with zipfile.ZipFile(args.zip) as archive:
            archive.extractall(folder)
        unpacked = files(wine.drive_c)
        check_run(tally, wine, folder)
        wine.settle()

        keys_after, files_after = registry(wine.prefix), files(wine.drive_c)
        tally.report("it wrote nothing into the registry (beyond what Wine writes for any program)",
                     registry_problems(keys_before, keys_after))

        problems = [f"new or changed: {path}" for path in sorted(files_after)
                    if files_after[path] != unpacked.get(path)]
        problems += [f"removed: {path}" for path in sorted(set(files_before) - set(files_after))]
        tally.report("it wrote no file, in its folder or anywhere else", problems)


if __name__ == "__main__":
    checks.run("portable zip", main)
