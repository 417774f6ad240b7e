#!/usr/bin/python3
"""Builds the portable zip of the Windows program: the program and its text files, the texts
converted as Windows' own editor reads them (UTF-8 with a byte order mark, CRLF line ends).

Usage: make_zip.py --output kumbry-1.0.0-win32.zip kumbry.exe LICENSE.txt=LICENSE README.txt=...
Each argument is a file to put in, under its own name or NAME=FILE for a text under NAME. The
files lie at the top of the zip, so that Explorer's "Extract all" gives one folder of them.
SOURCE_DATE_EPOCH (set by the build) dates every entry; entries are in the order given, with
fixed attributes and compression, so the same inputs always give the same zip.
"""
import argparse
import os
import sys
import time
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from windows_files import source_date_epoch, windows_text  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--output", required=True)
    parser.add_argument("files", nargs="+")
    args = parser.parse_args()

    # A zip keeps local times without a zone: the build's date in UTC, the same everywhere
    # (and no earlier than the format can hold).
    date = time.gmtime(max(source_date_epoch(), 315532800))[:6]
    entries = []
    for item in args.files:
        if "=" in item:
            name, path = item.split("=", 1)
            data = windows_text(path)
        else:
            name, path = os.path.basename(item), item
            with open(path, "rb") as f:
                data = f.read()
        entries.append((name, data))

    partial = args.output + ".part"
    with zipfile.ZipFile(partial, "w") as archive:
        for name, data in entries:
            info = zipfile.ZipInfo(name, date_time=date)
            info.create_system = 0  # made on MS-DOS/Windows: attributes are FAT ones
            info.external_attr = 0x20  # FILE_ATTRIBUTE_ARCHIVE, as Windows' own zips have
            info.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(info, data, compresslevel=9)
    os.replace(partial, args.output)


if __name__ == "__main__":
    main()
