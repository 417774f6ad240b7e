#!/bin/sh
# Makes the Wine prefix every Windows test of a run copies: a new prefix, set up as the tests need
# the system to behave.
#   prepare_prefix.sh PREFIX WINEBOOT WINESERVER
# (WINEPREFIX and the rest of the tests' environment come from CTest.)
set -eu
prefix=$1 wineboot=$2 wineserver=$3
rm -rf "$prefix"
"$wineboot" -i
"$wineserver" -w
# Wine draws the windows' frames itself, as Windows does, rather than leaving them to the X
# window manager: a click on the caption is then the program's own (WM_NCLBUTTONDOWN) and keeps
# the program in front, and the frame has the buttons and metrics of the window's own style.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N /f >/dev/null
"$wineserver" -w
# The form's font as a Russian Windows has it: the bitmap MS Sans Serif for code page 1251, from
# Debian's fonts-wine, in both its sets (96 DPI, and 120 DPI and above). Wine registers the font
# under that name as Windows does, the set by the screen's DPI (sserifer.fon, sseriffr.fon for
# more than 96), whenever the DPI changes; without the files, a scalable font stands in. And
# Marlett, whose symbols are the caption's buttons in the frame Wine draws (without it they come
# out as letters).
fonts=/usr/share/wine/fonts
for font in sserifer.fon sseriffr.fon marlett.ttf; do
    if [ ! -f "$fonts/$font" ]; then
        echo "prepare_prefix.sh: no $fonts/$font (Debian's fonts-wine)" >&2
        exit 1
    fi
    cp "$fonts/$font" "$prefix/drive_c/windows/Fonts/$font"
done
"$wineserver" -w
