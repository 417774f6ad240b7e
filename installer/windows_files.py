"""What the installer and the portable zip both ship, made the way Windows reads it.

- Text files: UTF-8 with a byte order mark and CRLF line ends, which Windows' own editor shows
  correctly on every version (without the mark, older ones read the bytes in the ANSI code page).
- The icon: one .ico with every image the program carries, the three classic ones and the large
  PNG renderings as Windows reads them since Vista.
- The build's date, SOURCE_DATE_EPOCH, which every file's time in a package comes from.
"""
import os
import struct


def windows_text(path):
    """The text file at `path` (UTF-8) as Windows' editor reads it."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    lines = text.splitlines()
    return b"\xef\xbb\xbf" + "".join(line + "\r\n" for line in lines).encode("utf-8")


def full_icon(ico_path, pngs):
    """An .ico of the images of `ico_path` followed by the PNGs `pngs` [(size, path)]."""
    with open(ico_path, "rb") as f:
        ico = f.read()
    reserved, kind, count = struct.unpack_from("<3H", ico, 0)
    if reserved != 0 or kind != 1:
        raise ValueError(f"{ico_path} is not an icon file")
    images = []
    for n in range(count):
        width, height, colours, _, planes, bits, size, offset = struct.unpack_from(
            "<4B2H2I", ico, 6 + 16 * n)
        images.append(((width, height, colours, planes, bits), ico[offset:offset + size]))
    for size, path in pngs:
        with open(path, "rb") as f:
            png = f.read()
        if png[:8] != b"\x89PNG\r\n\x1a\n":
            raise ValueError(f"{path} is not a PNG")
        side = 0 if size == 256 else size  # 0 stands for 256 in an icon directory
        images.append(((side, side, 0, 1, 32), png))
    header = struct.pack("<3H", 0, 1, len(images))
    directory, data = b"", b""
    offset = 6 + 16 * len(images)
    for (width, height, colours, planes, bits), image in images:
        directory += struct.pack("<4B2H2I", width, height, colours, 0, planes, bits, len(image),
                                 offset + len(data))
        data += image
    return header + directory + data


def source_date_epoch():
    """The build's date in seconds since 1970 (SOURCE_DATE_EPOCH, set by the build)."""
    value = os.environ.get("SOURCE_DATE_EPOCH", "")
    if not value.isdigit():
        raise SystemExit("SOURCE_DATE_EPOCH must be set to whole seconds (the build sets it)")
    return int(value)
