#!/usr/bin/python3
"""Builds the Windows installer of one version from kumbry.wxs with wixl.

Usage: make_msi.py --version 1.0.0 --program kumbry.exe --icon kumbry.ico --output kumbry-1.0.0.msi
                   kumbry.wxs

Two things wixl 0.101 leaves undone are done here with msibuild (same tool set):
- It writes the database's strings in the code page of the build machine's locale (falling back
  to 1252, where the Russian texts come out empty) and records no code page, so Windows would
  read them in whatever its own ANSI code page is. Here they are written in the code page the
  source names (Product/@Codepage) and the database is marked with it.
- It marks the package's language as 1033 whatever Package/@Languages says; here it is the
  product's language (Product/@Language).
The product code is derived from the upgrade code and the version: the same version always has
the same one, and every version a different one, as a major upgrade needs.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import uuid
import xml.etree.ElementTree as ET

WIX = "{http://schemas.microsoft.com/wix/2006/wi}"
# The language name by which libgsf (under libmsi) picks the code page it writes strings in.
LANGUAGE_OF_CODEPAGE = {"1251": "ru", "1252": "en"}


def product_code(upgrade_code, version):
    return str(uuid.uuid5(uuid.UUID(upgrade_code), "kumbry " + version)).upper()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--version", required=True)
    parser.add_argument("--program", required=True)
    parser.add_argument("--icon", required=True)
    parser.add_argument("--output", required=True)
    parser.add_argument("source")
    args = parser.parse_args()

    product = ET.parse(args.source).getroot().find(WIX + "Product")
    codepage = product.get("Codepage")
    if codepage not in LANGUAGE_OF_CODEPAGE:
        sys.exit(f"make_msi.py: no language known for code page {codepage}")
    env = dict(os.environ, WINDOWS_LANGUAGE=LANGUAGE_OF_CODEPAGE[codepage])
    output = os.path.abspath(args.output)

    with tempfile.TemporaryDirectory() as work:
        # wixl finds source files only by paths relative to its working directory.
        def rel(path):
            return os.path.relpath(os.path.abspath(path), work)

        partial = os.path.join(work, "kumbry.msi")
        code = product_code(product.get("UpgradeCode"), args.version)
        subprocess.run(["wixl", "--arch", "x86",
                        "-D", "Version=" + args.version,
                        "-D", "ProductCode=" + code,
                        "-D", "ProgramFile=" + rel(args.program),
                        "-D", "IconFile=" + rel(args.icon),
                        "-o", partial, os.path.abspath(args.source)],
                       cwd=work, env=env, check=True)
        with open(os.path.join(work, "_ForceCodepage.idt"), "w", newline="") as idt:
            idt.write(f"\r\n\r\n{codepage}\t_ForceCodepage\r\n")
        subprocess.run(["msibuild", partial, "-i", "_ForceCodepage.idt",
                        "-s", product.get("Name"), product.get("Manufacturer"),
                        "Intel;" + product.get("Language")],
                       cwd=work, env=env, check=True)
        shutil.move(partial, output)


if __name__ == "__main__":
    main()
