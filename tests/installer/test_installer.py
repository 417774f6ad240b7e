#!/usr/bin/python3
"""Reads the Windows installer as an administrator deploying it would, then installs, upgrades
and removes it under Wine, and checks each step as a user of Windows would see it.

Read: the tables with msitools (the program's file row with its version and language, the order
of the upgrade's actions, the install location's action, the shortcut's icon) and the summary
information through Windows Installer's own API, in the code page it declares.
Installed: the program and its licence in Program Files, the Start-menu shortcut, the entry in
Programs and Features (version, publisher, comment, folder, icon at every size), the installed
program's window; an upgrade to a newer build, the refusal of a downgrade, and nothing left
after removal.

Usage: test_installer.py --msi kumbry-1.0.0.msi --version 1.0.0 --program kumbry.exe
                         --icon kumbry-group.ico --licence LICENSE --source kumbry.wxs
                         --make-msi make_msi.py --summary-reader msi-summary.exe
Runs in a copy of the prefix named by WINEPREFIX (the one the CTest fixture made), with its
own X server; both are removed at the end, whatever happens. SOURCE_DATE_EPOCH is the build's.
"""
import argparse
import os
import re
import struct
import subprocess
import sys
import uuid
import xml.etree.ElementTree as ET

import pefile

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "harness"))
import checks  # noqa: E402
from wine_session import PRODUCT, run_and_close, session, windows_text_problems  # noqa: E402

PUBLISHER = "Kumbry developers"
UNINSTALL = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall"
PRODUCTS = r"HKLM\Software\Classes\Installer\Products"
WIX = "{http://schemas.microsoft.com/wix/2006/wi}"
# Programs and Features values that would name a web address or a contact.
ADDRESSES = ("URLInfoAbout", "URLUpdateInfo", "HelpLink", "HelpTelephone", "Contact")

def read_shortcut(path):
    """The target, working folder, icon location and flags of a .lnk (MS-SHLLINK)."""
    with open(path, "rb") as f:
        data = f.read()
    if struct.unpack_from("<I", data, 0)[0] != 0x4C:
        raise ValueError("not a shell link")
    flags, = struct.unpack_from("<I", data, 0x14)
    pos = 0x4C
    if flags & 0x01:  # HasLinkTargetIDList
        pos += 2 + struct.unpack_from("<H", data, pos)[0]
    link = {"advertised": bool(flags & 0x1000), "target": None}  # HasDarwinID
    if flags & 0x02:  # HasLinkInfo: the target as a local path
        size, header, info_flags, _, base, _, suffix = struct.unpack_from("<7I", data, pos)
        if info_flags & 0x01:
            if header >= 0x24:
                base_w, suffix_w = struct.unpack_from("<2I", data, pos + 28)
                target = (utf16z(data, pos + base_w) + utf16z(data, pos + suffix_w))
            else:
                target = ansiz(data, pos + base) + ansiz(data, pos + suffix)
            link["target"] = target
        pos += size
    unicode = bool(flags & 0x80)
    for bit, name in ((0x04, "name"), (0x08, "relative path"), (0x10, "working folder"),
                      (0x20, "arguments"), (0x40, "icon")):
        if flags & bit:
            count, = struct.unpack_from("<H", data, pos)
            pos += 2
            length = count * 2 if unicode else count
            raw = data[pos:pos + length]
            # (Wine counts the terminating NUL in, which the format leaves out.)
            link[name] = raw.decode("utf-16-le" if unicode else "cp1251").rstrip("\0")
            pos += length
    return link


def utf16z(data, pos):
    end = pos
    while data[end:end + 2] != b"\0\0":
        end += 2
    return data[pos:end].decode("utf-16-le")


def ansiz(data, pos):
    return data[pos:data.index(b"\0", pos)].decode("cp1251")


def entries(wine):
    """The Programs and Features entries of the product: {key: values}."""
    found = {}
    for root in (UNINSTALL, UNINSTALL.replace(r"\Software", r"\Software\Wow6432Node")):
        for key, values in wine.registry(root).items():
            if values.get("DisplayName") == PRODUCT:
                found[key] = values
    return found


def shortcuts(wine):
    """Every Start-menu shortcut named after the product, per machine or per user."""
    menus = [os.path.join(wine.drive_c, "ProgramData", "Microsoft", "Windows", "Start Menu")]
    users = os.path.join(wine.drive_c, "users")
    menus += [os.path.join(users, u, "AppData", "Roaming", "Microsoft", "Windows", "Start Menu")
              for u in os.listdir(users)]
    found = []
    for menu in menus:
        for folder, _, files in os.walk(menu):
            found += [os.path.join(folder, f) for f in files if f == PRODUCT + ".lnk"]
    return found


def tree(root):
    """Every file and folder under `root`, as paths relative to it."""
    paths = set()
    for folder, dirs, files in os.walk(root):
        for name in dirs + files:
            paths.add(os.path.relpath(os.path.join(folder, name), root))
    return paths


def packed(guid):
    """A GUID as Windows Installer writes it in registry key names."""
    h = str(guid).upper().replace("-", "").strip("{}")
    return (h[7::-1] + h[11:7:-1] + h[15:11:-1] +
            "".join(h[i + 1] + h[i] for i in range(16, 32, 2)))


def check_install(tally, wine, args, msi):
    status, log = wine.msiexec("/i", msi, "install.log")
    tally.report(f"msiexec /i installs {os.path.basename(msi)} silently",
                 [] if status == 0 else [f"msiexec exited with {status}", log])
    if status != 0:
        return

    folder = wine.unix(wine.install_dir)
    tally.report(f"the program is in {wine.install_dir}, the same as the one built",
                 [] if wine.holds_copy(wine.program, args.program)
                 else ["missing or different; the folder holds: " +
                 (", ".join(sorted(tree(folder))) if os.path.isdir(folder) else "no folder")])

    problems = []
    links = shortcuts(wine)
    if len(links) != 1:
        problems.append(f"{len(links)} shortcuts named {PRODUCT}.lnk: {links}")
    for path in links:
        link = read_shortcut(path)
        if link["advertised"]:
            problems.append("an advertised shortcut")
        if (link["target"] or "").lower() != wine.program.lower():
            problems.append(f"target {link['target']!r}, not {wine.program}")
        if link.get("working folder", "").rstrip("\\").lower() != wine.install_dir.lower():
            problems.append(f"working folder {link.get('working folder')!r}")
        # No icon of its own: the shell shows the program's (or it names the program itself).
        icon = link.get("icon")
        if icon and icon.split(",")[0].lower() != wine.program.lower():
            problems.append(f"icon {icon!r}, not the program's own")
    tally.report(f"the Start menu has a plain shortcut {PRODUCT} to the installed program, "
                 "with the program's own icon", problems)

    licence = wine.unix(wine.install_dir + r"\LICENSE.txt")
    problems = []
    if not os.path.isfile(licence):
        problems.append("no LICENSE.txt")
    else:
        with open(licence, "rb") as f:
            problems += windows_text_problems(f.read(), args.licence)
    tally.report("the licence is beside the program as LICENSE.txt, a text Windows' editor reads",
                 problems)

    problems = []
    found = entries(wine)
    if len(found) != 1:
        problems.append(f"{len(found)} entries named {PRODUCT}: {found}")
    for key, values in found.items():
        for name, want in (("DisplayVersion", args.version), ("Publisher", PUBLISHER),
                           ("Comments", args.comments)):
            if values.get(name) != want:
                problems.append(f"{name} is {values.get(name)!r}, not {want!r}")
        location = values.get("InstallLocation", "")
        if location.rstrip("\\").lower() != wine.install_dir.lower():
            problems.append(f"InstallLocation is {location!r}, not {wine.install_dir}")
        problems += [f"{name} is {values[name]!r}, though the program has none"
                     for name in ADDRESSES if values.get(name)]
        code = key.rsplit("\\", 1)[-1]
        icon = wine.registry(PRODUCTS + "\\" + packed(code)).get(
            PRODUCTS + "\\" + packed(code), {}).get("ProductIcon")
        if not wine.holds_copy(icon, args.full_icon):
            problems.append(f"product icon {icon!r} is not the program's full icon set")
    tally.report(f"Programs and Features lists {PRODUCT} {args.version} by {PUBLISHER}, with its "
                 "comment, folder and every size of its icon, and no web address", problems)


def check_program_starts(tally, wine):
    problems = run_and_close(wine, ["wine", wine.program])
    tally.report(f"the installed program starts and shows its window {PRODUCT}", problems)


def check_upgrade(tally, wine, args, newer_msi, newer_version, newer_program):
    status, log = wine.msiexec("/i", newer_msi, "upgrade.log")
    problems = [] if status == 0 else [f"msiexec exited with {status}", log]
    if not wine.holds_copy(wine.program, newer_program):
        problems.append("the installed program is not the newer build's")
    found = entries(wine)
    versions = sorted(v.get("DisplayVersion") for v in found.values())
    if versions != [newer_version]:
        problems.append(f"entries of versions {versions}, not one of {newer_version}")
    if not os.path.isfile(wine.unix(wine.program)):
        problems.append("the program is gone")
    if len(shortcuts(wine)) != 1:
        problems.append(f"shortcuts: {shortcuts(wine)}")
    tally.report(f"{newer_version} replaces {args.version}: one entry, of the new version, the "
                 "newer program and the shortcut in place", problems)

    status, _ = wine.msiexec("/i", args.msi, "downgrade.log")
    versions = sorted(v.get("DisplayVersion") for v in entries(wine).values())
    tally.report(f"{args.version} refuses to install over {newer_version}",
                 (["msiexec succeeded"] if status == 0 else []) +
                 ([] if versions == [newer_version] else [f"entries of versions {versions}"]))


def registry_traces(wine, codes):
    """Lines of the prefix's registry files that name the product or one of its codes."""
    names = ["kumbry", "".join(f"\\x{ord(c):x}" for c in PRODUCT)]
    for code in codes:
        names += [code.strip("{}").lower(), packed(code).lower()]
    traces = []
    for hive in ("system.reg", "user.reg"):
        with open(os.path.join(wine.prefix, hive), encoding="utf-8", errors="replace") as f:
            traces += [f"{hive}: {line.strip()}" for line in f
                       if any(n in line.lower() for n in names)]
    return traces


def check_uninstall(tally, wine, newer_msi, files_before, codes):
    status, log = wine.msiexec("/x", newer_msi, "uninstall.log")
    problems = [] if status == 0 else [f"msiexec exited with {status}", log]
    left = sorted(tree(wine.drive_c) - files_before)
    # Wine's own bookkeeping of installs: the installer's cache folder and a temporary folder.
    left = [p for p in left
            if not re.match(r"(windows[/\\]Installer|users[/\\][^/\\]+[/\\]Temp)$", p)]
    problems += [f"left behind: {p}" for p in left]
    problems += [f"registry: {t}" for t in registry_traces(wine, codes)]
    tally.report("msiexec /x removes it all: program, folder, shortcut, entry, registry values",
                 problems)


def check_other_code_page(tally, wine, args):
    """On a Windows whose ANSI code page is not Cyrillic the names must still read right."""
    env = dict(wine.env, LANG="C.UTF-8", LC_ALL="C.UTF-8")
    wine.settle()
    status, log = wine.msiexec("/i", args.msi, "install-c.log", env=env)
    problems = [] if status == 0 else [f"msiexec exited with {status}", log]
    names = []
    for root in (UNINSTALL, UNINSTALL.replace(r"\Software", r"\Software\Wow6432Node")):
        names += [v["DisplayName"] for v in wine.registry(root).values()
                  if v.get("Publisher") == PUBLISHER]
    if names != [PRODUCT]:
        problems.append(f"names in Programs and Features: {names}")
    wine.msiexec("/x", args.msi, "uninstall-c.log", env=env)
    tally.report("in a Western European code page Programs and Features still reads " + PRODUCT,
                 problems)


def table(msi, name):
    """The rows of an MSI table as msitools read it: [{column: value}]."""
    text = subprocess.run(["msiinfo", "export", msi, name], capture_output=True, check=True,
                          text=True, timeout=60).stdout
    lines = text.split("\r\n") if "\r\n" in text else text.splitlines()
    columns = lines[0].split("\t")
    return [dict(zip(columns, line.split("\t"))) for line in lines[3:] if line]


def fixed_version(program):
    """The file version of a program's version block, as "1.2.3.4"."""
    info = pefile.PE(program, fast_load=False).VS_FIXEDFILEINFO[0]
    return (f"{info.FileVersionMS >> 16}.{info.FileVersionMS & 0xFFFF}."
            f"{info.FileVersionLS >> 16}.{info.FileVersionLS & 0xFFFF}")


def check_tables(tally, args, msi):
    files = {row["File"]: row for row in table(msi, "File")}
    program = files.get("kumbry.exe", {})
    problems = []
    want = fixed_version(args.program)
    if program.get("Version") != want:
        problems.append(f"Version is {program.get('Version')!r}, not the program's own {want}")
    if program.get("Language") != "1049":
        problems.append(f"Language is {program.get('Language')!r}, not 1049")
    hashes = [row["File_"] for row in table(msi, "MsiFileHash")]
    if "kumbry.exe" in hashes:
        problems.append("kumbry.exe has an MsiFileHash row, as an unversioned file would")
    if "LICENSE.txt" not in files:
        problems.append(f"no LICENSE.txt among the files: {sorted(files)}")
    tally.report("the program's File row has its own file version and language 1049, no hash row; "
                 "the licence is a file of the package", problems)

    order = sorted((int(row["Sequence"]), row["Action"])
                   for row in table(msi, "InstallExecuteSequence") if row["Sequence"])
    actions = [action for _, action in order]
    problems = []
    if "RemoveExistingProducts" not in actions or "InstallInitialize" not in actions:
        problems.append(f"the execute sequence is {actions}")
    elif actions.index("RemoveExistingProducts") != actions.index("InstallInitialize") + 1:
        problems.append("RemoveExistingProducts is not right after InstallInitialize: "
                        f"{actions}")
    custom = {row["Action"]: row for row in table(msi, "CustomAction")}
    location = [name for name, row in custom.items()
                if row["Type"] == "51" and row["Source"] == "ARPINSTALLLOCATION"]
    if len(location) != 1 or custom[location[0]]["Target"] != "[INSTALLDIR]":
        problems.append(f"no type-51 action sets ARPINSTALLLOCATION to [INSTALLDIR]: {custom}")
    elif not (actions.index("CostFinalize") < actions.index(location[0]) <
              actions.index("InstallValidate")):
        problems.append(f"{location[0]} is not between CostFinalize and InstallValidate: "
                        f"{actions}")
    tally.report("RemoveExistingProducts runs inside the transaction, right after "
                 "InstallInitialize; a type-51 action sets the install location right after the "
                 "folders are known",
                 problems)

    shortcut_icons = [row["Icon_"] for row in table(msi, "Shortcut")]
    tally.report("the shortcut names no icon of the installer's own",
                 [f"shortcut icons: {shortcut_icons}"] if any(shortcut_icons) else [])


def check_summary(tally, wine, args, msi, newer_msi):
    """Every summary property as Windows Installer's API returns it, in a Russian Windows."""
    def read(path):
        result = wine.run(args.summary_reader, "Z:" + path.replace("/", "\\"))
        if result.returncode != 0:
            raise RuntimeError(f"msi-summary: {result.stderr.decode(errors='replace')}")
        return dict(line.split("\t", 1) for line in result.stdout.decode().splitlines())

    product = ET.parse(args.source).getroot().find(WIX + "Product")
    package = product.find(WIX + "Package")
    epoch = int(os.environ["SOURCE_DATE_EPOCH"])
    date = str((epoch + 11644473600) * 10_000_000)
    want = {"1": "1251", "2": "Installation Database", "3": product.get("Name"),
            "4": package.get("Manufacturer"), "5": package.get("Keywords"),
            "6": package.get("Comments"), "7": "Intel;" + product.get("Language"),
            "12": date, "13": date, "14": package.get("InstallerVersion"), "15": "2",
            "19": "2"}
    got = read(msi)
    problems = [f"property {pid} is {got.get(pid)!r}, not {value!r}"
                for pid, value in want.items() if got.get(pid) != value]
    guid = r"\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\}"
    if not re.fullmatch(guid, got.get("9", "")):
        problems.append(f"package code {got.get('9')!r}")
    elif read(newer_msi).get("9") == got["9"]:
        problems.append("the newer package has the same package code")
    tally.report("the summary information reads right through the installer's API: "
                 + ", ".join(want[p] for p in ("3", "5", "6")), problems)


def check_icon_sizes(tally, path):
    """The icon group holds the classic images at 16 and 32 pixels and the large renderings,
    PNG, at 48, 64, 128 and 256."""
    with open(path, "rb") as f:
        data = f.read()
    count = struct.unpack_from("<H", data, 4)[0]
    sizes = []
    for n in range(count):
        width, _, _, _, _, _, size, offset = struct.unpack_from("<4B2H2I", data, 6 + 16 * n)
        png = data[offset:offset + 8] == b"\x89PNG\r\n\x1a\n"
        sizes.append((width or 256, png))
    problems = [] if ({(16, False), (32, False)} <= set(sizes) and
                      all((s, True) in sizes for s in (48, 64, 128, 256))) else [f"{sizes}"]
    tally.report("the icon group has the classic images at 16 and 32 px and PNGs at 48 to 256 px",
                 problems)


def raised_version(program, target):
    """Writes a copy of `program` whose version block names the next file version, as a
    newer build of the program would."""
    with open(program, "rb") as f:
        data = bytearray(f.read())
    at = data.find(struct.pack("<I", 0xFEEF04BD))
    for field in (8, 16):  # file version, product version: (major << 16 | minor, patch << 16)
        most, least = struct.unpack_from("<II", data, at + field)
        struct.pack_into("<II", data, at + field, most, least + 0x10000)
    with open(target, "wb") as f:
        f.write(data)


def next_version(version):
    parts = version.split(".")
    parts[-1] = str(int(parts[-1]) + 1)
    return ".".join(parts)


def newer_build(args, work):
    """A newer version of the package, as the next release would be: its version, its MSI and
    its program (the same program with the next file version)."""
    newer_version = next_version(args.version)
    newer_msi = os.path.join(work, f"kumbry-{newer_version}.msi")
    newer_program = os.path.join(work, "kumbry.exe")
    raised_version(args.program, newer_program)
    subprocess.run([sys.executable, args.make_msi, "--version", newer_version,
                    "--file-version", fixed_version(newer_program), "--program", newer_program,
                    "--icon", args.icon, "--licence", args.licence, "--output", newer_msi,
                    args.source], check=True, timeout=120)
    return newer_version, newer_msi, newer_program


def main(tally):
    parser = argparse.ArgumentParser()
    for option in ("msi", "version", "program", "icon", "licence", "source", "make-msi",
                   "summary-reader"):
        parser.add_argument("--" + option, required=True)
    args = parser.parse_args()
    product = ET.parse(args.source).getroot().find(WIX + "Product")
    args.comments = next(p.get("Value") for p in product.iter(WIX + "Property")
                         if p.get("Id") == "ARPCOMMENTS")

    with session("installer") as wine:
        newer_version, newer_msi, newer_program = newer_build(args, wine.work)
        # The icon Programs and Features should show: the program's icon group, every image the
        # program has.
        args.full_icon = args.icon
        check_icon_sizes(tally, args.icon)
        upgrade_code = re.search(r'UpgradeCode="([^"]+)"', open(args.source).read()).group(1)
        codes = [upgrade_code] + [str(uuid.uuid5(uuid.UUID(upgrade_code), "kumbry " + v))
                                  for v in (args.version, newer_version)]

        check_tables(tally, args, args.msi)
        check_summary(tally, wine, args, args.msi, newer_msi)
        wine.settle()
        files_before = tree(wine.drive_c)
        check_install(tally, wine, args, args.msi)
        check_program_starts(tally, wine)
        check_upgrade(tally, wine, args, newer_msi, newer_version, newer_program)
        check_uninstall(tally, wine, newer_msi, files_before, codes)
        check_other_code_page(tally, wine, args)


if __name__ == "__main__":
    checks.run("installer", main)
