"""What the installer and the portable zip both ship, made the way Windows reads it.

- Text files: UTF-8 with a byte order mark and CRLF line ends, which Windows' own editor shows
  correctly on every version (without the mark, older ones read the bytes in the ANSI code page).
- The build's date, SOURCE_DATE_EPOCH, which every file's time in a package comes from.
"""
import os


def windows_text(path):
    """The text file at `path` (UTF-8) as Windows' editor reads it."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    lines = text.splitlines()
    return b"\xef\xbb\xbf" + "".join(line + "\r\n" for line in lines).encode("utf-8")


def source_date_epoch():
    """The build's date in seconds since 1970 (SOURCE_DATE_EPOCH, set by the build)."""
    value = os.environ.get("SOURCE_DATE_EPOCH", "")
    if not value.isdigit():
        raise SystemExit("SOURCE_DATE_EPOCH must be set to whole seconds (the build sets it)")
    return int(value)
