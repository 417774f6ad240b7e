#!/usr/bin/python3
"""Builds the Windows installer of one version from kumbry.wxs with wixl.

Usage: make_msi.py --version 1.0.0 --file-version 1.0.0.0 --program kumbry.exe
                   --icon kumbry-group.ico --licence LICENSE --output kumbry-1.0.0.msi kumbry.wxs
The file version is the one the program's version block has (the build knows it: it writes the
block); the icon is the program's icon group as the build assembles it (win32/icon_group.py).
SOURCE_DATE_EPOCH (set by the build) dates the package and every file in it.

What wixl 0.101 leaves undone or wrong is done here, with msibuild (same tool set) and the
library under both, libmsi:
- It writes the database's strings in the code page of the build machine's locale (falling back
  to 1252, where the Russian texts come out empty) and records no code page, so Windows would
  read them in whatever its own ANSI code page is. Here they are written in the code page the
  source names (Product/@Codepage) and the database is marked with it.
- It stores the summary information's texts as UTF-8 bytes, though the stream declares the code
  page; Windows reads them in that code page. Here they are stored in it.
- It marks the package's language as 1033 whatever Package/@Languages says; here it is the
  product's language (Product/@Language).
- It gives the program's File row no version and no language and adds a hash row, so the
  installer's file-versioning rules would treat the program as a data file. Here the row gets
  the file version of the program's own version block and the product's language, without a
  hash.
- It sequences RemoveExistingProducts right after InstallValidate, outside the transaction: a
  failed upgrade would leave neither version. Here it runs right after InstallInitialize.
- It puts a custom action scheduled After="CostFinalize" at the end of the sequence, too late
  for what it sets to reach Programs and Features; here it runs right after CostFinalize.
- It dates the package and its files (in the cabinet) with the clock and the files' times, and
  the package code is random. Here all dates are SOURCE_DATE_EPOCH and the package code is
  derived from the package's content: a package built again from the same sources is the same
  file, and one that differs has another code.
The product code is derived from the upgrade code and the version: the same version always has
the same one, and every version a different one, as a major upgrade needs.
"""
import argparse
import ctypes
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile
import uuid
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from windows_files import source_date_epoch, windows_text  # noqa: E402

WIX = "{http://schemas.microsoft.com/wix/2006/wi}"
# The language name by which libgsf (under libmsi) picks the code page it writes strings in.
LANGUAGE_OF_CODEPAGE = {"1251": "ru", "1252": "en"}
# Summary information properties (their numbers in the stream).
SUBJECT, AUTHOR, KEYWORDS, COMMENTS, TEMPLATE, REVISION = 3, 4, 5, 6, 7, 9
CREATED, SAVED = 12, 13
# The package code while the content it is derived from is hashed.
PLACEHOLDER_CODE = "{00000000-0000-0000-0000-000000000000}"


def product_code(upgrade_code, version):
    return str(uuid.uuid5(uuid.UUID(upgrade_code), "kumbry " + version)).upper()


def filetime(seconds):
    """Seconds since 1970 as a FILETIME (100 ns since 1601)."""
    return (seconds + 11644473600) * 10_000_000


class SummaryInformation:
    """The summary information stream of an MSI, written through libmsi, which stores the
    strings it is given as they are: here they are given in the package's code page."""

    def __init__(self):
        lib = ctypes.CDLL("libmsi.so.0")
        p, c_str, uint = ctypes.c_void_p, ctypes.c_char_p, ctypes.c_uint
        for name, result, arguments in (
                ("libmsi_database_new", p, [c_str, uint, c_str, p]),
                ("libmsi_database_commit", ctypes.c_int, [p, p]),
                ("libmsi_summary_info_new", p, [p, uint, p]),
                ("libmsi_summary_info_set_string", ctypes.c_int, [p, ctypes.c_int, c_str, p]),
                ("libmsi_summary_info_set_filetime", ctypes.c_int,
                 [p, ctypes.c_int, ctypes.c_uint64, p]),
                ("libmsi_summary_info_persist", ctypes.c_int, [p, p]),
                ("g_object_unref", None, [p])):
            function = getattr(lib, name)
            function.restype, function.argtypes = result, arguments
        self.lib = lib

    def write(self, msi, strings, times):
        """Sets string properties {id: bytes} and date properties {id: FILETIME}."""
        lib = self.lib
        database = lib.libmsi_database_new(msi.encode(), 1 << 2, None, None)  # transacted
        if not database:
            raise SystemExit(f"make_msi.py: libmsi cannot open {msi}")
        info = lib.libmsi_summary_info_new(database, len(strings) + len(times), None)
        ok = bool(info)
        for prop, value in strings.items():
            ok = ok and lib.libmsi_summary_info_set_string(info, prop, value, None)
        for prop, value in times.items():
            ok = ok and lib.libmsi_summary_info_set_filetime(info, prop, value, None)
        ok = ok and lib.libmsi_summary_info_persist(info, None)
        ok = ok and lib.libmsi_database_commit(database, None)
        if info:
            lib.g_object_unref(info)
        lib.g_object_unref(database)
        if not ok:
            raise SystemExit(f"make_msi.py: could not write the summary information of {msi}")


def sequence_of(msi, work, env, table, action):
    """The sequence number of `action` in the sequence table `table`."""
    text = subprocess.run(["msiinfo", "export", msi, table], cwd=work, env=env, check=True,
                          capture_output=True, text=True).stdout
    for line in text.splitlines()[3:]:
        fields = line.split("\t")
        if fields[0] == action:
            return int(fields[2])
    raise SystemExit(f"make_msi.py: no {action} in {table}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--version", required=True)
    parser.add_argument("--program", required=True)
    parser.add_argument("--icon", required=True)
    parser.add_argument("--file-version", required=True, metavar="A.B.C.D")
    parser.add_argument("--licence", required=True)
    parser.add_argument("--output", required=True)
    parser.add_argument("source")
    args = parser.parse_args()

    epoch = source_date_epoch()
    root = ET.parse(args.source).getroot()
    product = root.find(WIX + "Product")
    package = product.find(WIX + "Package")
    codepage = product.get("Codepage")
    if codepage not in LANGUAGE_OF_CODEPAGE or package.get("SummaryCodepage") != codepage:
        sys.exit(f"make_msi.py: no language known for code page {codepage}, or the summary "
                 "information's code page differs from the database's")
    env = dict(os.environ, WINDOWS_LANGUAGE=LANGUAGE_OF_CODEPAGE[codepage])
    output = os.path.abspath(args.output)
    version = args.file_version
    if len(version.split(".")) != 4 or not all(p.isdigit() for p in version.split(".")):
        sys.exit(f"make_msi.py: the file version {version!r} is not four numbers")

    with tempfile.TemporaryDirectory() as work:
        # Everything that goes into the cabinet is copied here and dated SOURCE_DATE_EPOCH
        # (the cabinet keeps each file's time); wixl finds the files by relative paths.
        files = os.path.join(work, "files")
        os.mkdir(files)
        shutil.copyfile(args.program, os.path.join(files, "kumbry.exe"))
        with open(os.path.join(files, "LICENSE.txt"), "wb") as f:
            f.write(windows_text(args.licence))
        shutil.copyfile(args.icon, os.path.join(files, "kumbry.ico"))
        for name in os.listdir(files):
            os.utime(os.path.join(files, name), (epoch, epoch))

        partial = os.path.join(work, "kumbry.msi")
        code = product_code(product.get("UpgradeCode"), args.version)
        subprocess.run(["wixl", "--arch", "x86",
                        "-D", "Version=" + args.version,
                        "-D", "ProductCode=" + code,
                        "-D", "ProgramFile=files/kumbry.exe",
                        "-D", "IconFile=files/kumbry.ico",
                        "-D", "LicenceFile=files/LICENSE.txt",
                        "-o", partial, os.path.abspath(args.source)],
                       cwd=work, env=env, check=True)

        with open(os.path.join(work, "_ForceCodepage.idt"), "w", newline="") as idt:
            idt.write(f"\r\n\r\n{codepage}\t_ForceCodepage\r\n")
        initialize = sequence_of(partial, work, env, "InstallExecuteSequence",
                                 "InstallInitialize")
        cost_finalize = sequence_of(partial, work, env, "InstallExecuteSequence",
                                    "CostFinalize")
        queries = [
            f"UPDATE `File` SET `Version` = '{version}', `Language` = '{product.get('Language')}'"
            " WHERE `File` = 'kumbry.exe'",
            "DELETE FROM `MsiFileHash` WHERE `File_` = 'kumbry.exe'",
            f"UPDATE `InstallExecuteSequence` SET `Sequence` = {initialize + 1}"
            " WHERE `Action` = 'RemoveExistingProducts'",
            f"UPDATE `InstallExecuteSequence` SET `Sequence` = {cost_finalize + 1}"
            " WHERE `Action` = 'SetInstallLocation'",
            # (wixl adds the no-impersonation flag, which means nothing for an action that runs
            # at once: the action is a plain type 51, setting a property.)
            "UPDATE `CustomAction` SET `Type` = 51 WHERE `Action` = 'SetInstallLocation'",
        ]
        command = ["msibuild", partial, "-i", "_ForceCodepage.idt"]
        for query in queries:
            command += ["-q", query]
        subprocess.run(command, cwd=work, env=env, check=True)

        # The summary information, in the code page; first with a fixed package code, then
        # with the code derived from everything else in the package.
        def text(value):
            return value.encode("cp" + codepage)

        summary = SummaryInformation()
        strings = {SUBJECT: text(product.get("Name")),
                   AUTHOR: text(package.get("Manufacturer")),
                   KEYWORDS: text(package.get("Keywords")),
                   COMMENTS: text(package.get("Comments")),
                   TEMPLATE: text("Intel;" + product.get("Language")),
                   REVISION: text(PLACEHOLDER_CODE)}
        times = {CREATED: filetime(epoch), SAVED: filetime(epoch)}
        summary.write(partial, strings, times)
        with open(partial, "rb") as f:
            digest = hashlib.sha256(f.read()).hexdigest()
        package_code = uuid.uuid5(uuid.UUID(product.get("UpgradeCode")), "package " + digest)
        strings[REVISION] = text("{" + str(package_code).upper() + "}")
        summary.write(partial, strings, times)
        shutil.move(partial, output)


if __name__ == "__main__":
    main()
