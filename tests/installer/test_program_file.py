#!/usr/bin/python3
"""Reads the shipped Windows program's file as Windows and an administrator would (pefile):
its headers, its version block, that it is stripped with its debug information beside it, and
that nothing of the machine that built it is in it.

Usage: test_program_file.py --program kumbry.exe --debug-file kumbry.exe.debug --version 1.0.0
                            --date SOURCE_DATE_EPOCH --build-dirs DIR...
"""
import argparse
import binascii
import os
import subprocess
import sys

import pefile

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "harness"))
import checks  # noqa: E402


def section_names(path):
    """Section names as the GNU tools give them (long names resolved through the string
    table, which pefile leaves as "/4")."""
    out = subprocess.run(["i686-w64-mingw32-objdump", "-h", path], capture_output=True,
                         text=True, check=True).stdout
    return [line.split()[1] for line in out.splitlines()
            if line.strip() and line.split()[0].isdigit()]


def version_strings(pe):
    """{(language and code page, name): value} of the version block's string tables."""
    found = {}
    for info in getattr(pe, "FileInfo", []):
        for entry in info:
            for table in getattr(entry, "StringTable", []):
                for name, value in table.entries.items():
                    found[(table.LangID.decode().lower(), name.decode())] = value.decode()
    return found


def main(tally):
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--debug-file", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--date", type=int, required=True)
    parser.add_argument("--build-dirs", nargs="+", default=[])
    args = parser.parse_args()

    pe = pefile.PE(args.program)
    header, optional = pe.FILE_HEADER, pe.OPTIONAL_HEADER
    tally.report("dated the last commit (SOURCE_DATE_EPOCH), not the build's clock",
                 [] if header.TimeDateStamp == args.date
                 else [f"TimeDateStamp {header.TimeDateStamp}, not {args.date}"])

    flags = optional.DllCharacteristics
    problems = [f"{name} not set" for bit, name in (
        (0x8000, "IMAGE_DLLCHARACTERISTICS_TERMINAL_SERVER_AWARE"),
        (0x0100, "IMAGE_DLLCHARACTERISTICS_NX_COMPAT"),
        (0x0040, "IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE")) if not flags & bit]
    if optional.Subsystem != pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_GUI"]:
        problems.append(f"subsystem {optional.Subsystem}, not a GUI program")
    tally.report("a GUI program marked terminal-server aware, with DEP and ASLR", problems)

    # Windows reads these as the oldest system the program was made for. Below 6.0 it treats the
    # program as one from before Vista: the frame metrics it reports (SM_CXPADDEDBORDER among
    # them) are not those of the frame it draws, so the client area would come out wrong.
    problems = [f"{name} {major}.{minor}, not 6.1" for name, major, minor in (
        ("subsystem version", optional.MajorSubsystemVersion, optional.MinorSubsystemVersion),
        ("operating system version", optional.MajorOperatingSystemVersion,
         optional.MinorOperatingSystemVersion)) if (major, minor) != (6, 1)]
    tally.report("made for Windows 7 (subsystem and operating system version 6.1)", problems)

    names = section_names(args.program)
    problems = []
    if header.NumberOfSymbols:
        problems.append(f"a symbol table of {header.NumberOfSymbols} symbols")
    problems += [f"section {n}" for n in names if n.startswith(".debug")]
    debuglink = None
    for s in pe.sections:
        data = s.get_data()
        if data.startswith(b"kumbry.exe.debug\0"):
            debuglink = data
    if ".gnu_debuglink" not in names or debuglink is None:
        problems.append(f"no debug link to kumbry.exe.debug among sections {names}")
    elif not os.path.isfile(args.debug_file):
        problems.append(f"no {args.debug_file}")
    else:
        with open(args.debug_file, "rb") as f:
            crc = binascii.crc32(f.read())
        at = (len("kumbry.exe.debug") + 1 + 3) // 4 * 4
        linked = int.from_bytes(debuglink[at:at + 4], "little")
        if linked != crc:
            problems.append(f"the link's checksum {linked:08x} is not the debug file's {crc:08x}")
        kept = pefile.PE(args.debug_file, fast_load=True)
        if not kept.FILE_HEADER.NumberOfSymbols:
            problems.append("the debug file has no symbols")
    tally.report("stripped, with its symbols and debug information in kumbry.exe.debug beside it",
                 problems)

    strings = version_strings(pe)
    russian = "041904b0"
    want = {"FileDescription": "Кумбры", "ProductName": "Кумбры",
            "FileVersion": args.version, "ProductVersion": args.version,
            "OriginalFilename": "kumbry.exe"}
    problems = [f"{name} is {strings.get((russian, name))!r}, not {value!r}"
                for name, value in want.items() if strings.get((russian, name)) != value]
    if not strings.get((russian, "Comments")):
        problems.append("no Comments")
    fixed = pe.VS_FIXEDFILEINFO[0]
    four = [int(p) for p in (args.version + ".0").split(".")]
    got = [fixed.FileVersionMS >> 16, fixed.FileVersionMS & 0xFFFF,
           fixed.FileVersionLS >> 16, fixed.FileVersionLS & 0xFFFF]
    if got != four:
        problems.append(f"fixed file version {got}, not {four}")
    tally.report("the version block names it «Кумбры» (Task Manager's name), version "
                 f"{args.version}, in Russian", problems)

    problems = []
    for path in (args.program, args.debug_file):
        with open(path, "rb") as f:
            data = f.read()
        for folder in args.build_dirs:
            folder = os.path.abspath(folder)
            for encoded in (folder.encode(), folder.encode("utf-16-le")):
                if encoded in data:
                    problems.append(f"{os.path.basename(path)} names {folder}")
    tally.report("no folder of the build machine in the program or its debug file", problems)


if __name__ == "__main__":
    checks.run("program file", main)
