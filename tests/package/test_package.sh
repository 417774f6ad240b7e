#!/usr/bin/env bash
# Installs the built program into a scratch prefix, and builds the Debian packages from debian/ as
# Debian builds them (dpkg-buildpackage, in a copy of the sources); then checks both as a desktop
# and as Debian would: the desktop entry and the AppStream data validate, lintian finds nothing
# to say of the packages, the program's package holds what a menu needs and depends on what the
# program loads at run time, its debug symbols are in the automatic debug package, its program
# is hardened as Debian's own are, and it starts. The packages are left in BUILD-DIR/deb/, which
# scripts/check-reproducible compares with a second build.
#
# Usage: test_package.sh SOURCE-DIR BUILD-DIR VERSION
set -uo pipefail
source=$1
build=$2
version=$3
app=ru.kumbry.Kumbry
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0
failed=0
check() { # check NAME COMMAND...
    local name=$1
    shift
    if out=$("$@" 2>&1); then
        passed=$((passed + 1))
        echo "ok: $name"
    else
        failed=$((failed + 1))
        echo "FAIL: $name"
        echo "$out" | sed 's/^/    /'
    fi
}

cmake --install "$build" --prefix "$work/prefix" >/dev/null
entry=$work/prefix/share/applications/$app.desktop
metainfo=$work/prefix/share/metainfo/$app.metainfo.xml
desktop_entry_clean() {
    # Not even a hint (such as more than one main category, which puts the entry in two menus).
    local report
    report=$(desktop-file-validate "$entry" 2>&1) || { echo "$report"; return 1; }
    echo "$report"
    test -z "$report"
}
check "desktop entry validates, without a hint" desktop_entry_clean
appstream_clean() {
    # Pedantic, and nothing said but what is explained here:
    # - cid-contains-uppercase-letter: the ID ru.kumbry.Kumbry is also the menu entry's, the
    #   icons' and the window's desktop file name; a new ID would make the program another one
    #   for the software centres and for the menus and docks that hold it.
    # - unknown-tag developer: AppStream 1.0's element, which Debian 12's 0.16 does not know;
    #   the metadata names the developer its way too (developer_name).
    local report
    report=$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1) ||
        { echo "$report"; return 1; }
    echo "$report"
    ! grep -E '^[EWIP]: ' <<<"$report" |
        grep -vE ': (cid-contains-uppercase-letter|unknown-tag developer)( |$)'
}
check "AppStream data validates, pedantic, with only the explained remarks" appstream_clean
metadata_agrees() {
    # The menu entry and the AppStream data name the program alike, in English and in Russian,
    # the Russian one as the window's title; the newest release is this version, of the date of
    # its changelog entry.
    python3 - "$entry" "$metainfo" "$version" \
        "$(date -u -d "$(dpkg-parsechangelog -l "$source/debian/changelog" -S Date)" +%F)" <<'PY'
import configparser, sys
import xml.etree.ElementTree as ET
entry, metainfo, version, date = sys.argv[1:]
desktop = configparser.RawConfigParser(delimiters="=")
desktop.optionxform = str
desktop.read(entry, encoding="utf-8")
menu = desktop["Desktop Entry"]
root = ET.parse(metainfo).getroot()
lang = "{http://www.w3.org/XML/1998/namespace}lang"
names = {n.get(lang): n.text for n in root.findall("name")}
release = root.find("releases/release")
problems = []
if menu["Name"] != names.get(None) or menu.get("Name[ru]") != names.get("ru"):
    problems.append(f"menu {menu['Name']}/{menu.get('Name[ru]')}, AppStream {names}")
if menu.get("Name[ru]") != "Кумбры":
    problems.append(f"Russian name {menu.get('Name[ru]')}, not the window's title Кумбры")
for key in ("Name", "GenericName", "Comment", "Keywords"):
    if not menu.get(key) or not menu.get(key + "[ru]"):
        problems.append(f"{key} without an English value and a Russian translation")
if release is None or release.get("version") != version or release.get("date") != date:
    problems.append(f"newest release {release.attrib if release is not None else None}, "
                    f"not {version} of {date}")
elif release.find("description") is None:
    problems.append("the newest release has no notes")
print("\n".join(problems))
sys.exit(1 if problems else 0)
PY
}
check "menu entry, AppStream data and changelog agree" metadata_agrees
icons_present() {
    for size in 16 32 48 64 128 256; do
        test -s "$work/prefix/share/icons/hicolor/${size}x${size}/apps/$app.png" || return 1
    done
    test -s "$work/prefix/share/icons/hicolor/scalable/apps/$app.svg"
}
check "icons at every size" icons_present

check "debian/changelog is of the version CMakeLists.txt names" \
    test "$(dpkg-parsechangelog -l "$source/debian/changelog" -S Version)" = "$version"

# The sources as a fresh clone has them (and what is not committed yet), in a folder of their own:
# dpkg-buildpackage writes the packages beside it. Dated by the changelog's entry, as Debian's
# packages are, whatever the caller's SOURCE_DATE_EPOCH.
copy=$work/src/kumbry
mkdir -p "$copy"
if git -C "$source" rev-parse --git-dir >/dev/null 2>&1; then
    (cd "$source" && git ls-files -z --cached --others --exclude-standard) |
        (cd "$source" && tar -c --null -T -) | tar -x -C "$copy"
else
    tar -c -C "$source" --exclude='./build*' --exclude=./.git . | tar -x -C "$copy"
fi
jobs=$(nproc)
[ "$jobs" -le 6 ] || jobs=6
built() {
    (cd "$copy" && env -u SOURCE_DATE_EPOCH DEB_BUILD_OPTIONS="parallel=$jobs" \
        dpkg-buildpackage -us -uc -b) >"$work/build.log" 2>&1 || { tail -n 40 "$work/build.log"; return 1; }
}
check "dpkg-buildpackage -us -uc -b builds the packages" built
rm -rf "$build/deb"
mkdir -p "$build/deb"
mv "$work"/src/kumbry*_"$version"_* "$build/deb/" 2>/dev/null
changes=$(ls "$build"/deb/kumbry_"$version"_*.changes 2>/dev/null | head -n 1)
deb=$(ls "$build"/deb/kumbry_"$version"_*.deb 2>/dev/null | head -n 1)
dbgsym=$(ls "$build"/deb/kumbry-dbgsym_"$version"_*.deb 2>/dev/null | head -n 1)
if [ -z "$changes" ] || [ -z "$deb" ] || [ -z "$dbgsym" ]; then
    echo "FAIL: no .changes, program package and debug package in $build/deb: $(ls "$build/deb")"
    echo "$passed passed, $((failed + 1)) failed"
    exit 1
fi

lintian_clean() {
    # Every tag, down to the pedantic and experimental ones, of both packages and the .changes.
    # An error or a warning fails; so does an info, pedantic or experimental tag unless it is
    # listed here with the reason it stays. None stays today.
    local explained=()
    local report severity package tag rest bad=0
    report=$(lintian -EvIL +pedantic --no-tag-display-limit "$changes" 2>&1)
    while read -r severity package tag rest; do
        case "$severity" in
        E: | W:) ;;
        I: | P: | X:) printf '%s\n' "${explained[@]}" | grep -qxF "$tag" && continue ;;
        *) continue ;;
        esac
        echo "$severity $package $tag $rest"
        bad=1
    done <<<"$report"
    test "$bad" -eq 0
}
check "lintian -EvIL +pedantic finds nothing" lintian_clean

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
holds() {
    for f in ./usr/games/kumbry "./usr/share/applications/$app.desktop" \
        "./usr/share/metainfo/$app.metainfo.xml" "./usr/share/icons/hicolor/scalable/apps/$app.svg" \
        "./usr/share/icons/hicolor/256x256/apps/$app.png" ./usr/share/doc/kumbry/copyright \
        ./usr/share/doc/kumbry/changelog.gz ./usr/share/man/man6/kumbry.6.gz; do
        grep -qxF "$f" <<<"$contents" || { echo "missing $f"; return 1; }
    done
}
check "the package holds program, menu entry, metadata, icon, licence, changelog, manual" holds
depends=$(dpkg-deb -f "$deb" Depends)
depends_on_all() {
    # Linked libraries (found by dpkg-shlibdeps) and what is loaded without linking.
    for p in libqt6widgets6 libqt6gui6 libc6 qt6-qpa-plugins qt6-translations-l10n fonts-liberation; do
        grep -qE "(^|, )$p( |,|$)" <<<"$depends" || { echo "no $p in: $depends"; return 1; }
    done
}
check "Depends covers run-time needs" depends_on_all
check "Recommends the Wayland platform, used by default on a Wayland session" \
    grep -qE "(^|, )qt6-wayland( |,|$)" <<<"$(dpkg-deb -f "$deb" Recommends)"
policy=$(apt-cache policy libqt6widgets6 2>/dev/null)
if grep -q 'Candidate: [0-9]' <<<"$policy"; then
    check "apt can resolve the packages' dependencies" apt-get install -s "$deb" "$dbgsym"
fi

dpkg-deb -x "$deb" "$work/root"
dpkg-deb -x "$dbgsym" "$work/root"
program=$work/root/usr/games/kumbry
debug_symbols() {
    # The packaged program is stripped; the debug package holds its symbols under its build ID.
    local id
    id=$(readelf -n "$program" | sed -n 's/^ *Build ID: //p')
    test -n "$id" || { echo "no build ID in the program"; return 1; }
    ! readelf -S "$program" | grep -qF '.symtab' || { echo "the program is not stripped"; return 1; }
    local symbols=$work/root/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug
    test -s "$symbols" || { echo "no $symbols in $(basename "$dbgsym")"; return 1; }
    readelf -S "$symbols" | grep -q '\.debug_info' || { echo "no debug information in $symbols"; return 1; }
}
check "the debug package holds the program's symbols" debug_symbols
hardened() {
    # What the package build's flags give, as hardening-check reads the packaged program: PIE,
    # stack protector, fortified functions, read-only relocations, immediate binding. Control-flow
    # protection is marked in a program only when every object linked into it is marked, and
    # Debian 12's C start files (Scrt1.o) are not: there the code is checked instead (endbr64 at
    # the entry of indirectly called functions), and the marking wherever the start files have it.
    #
    # hardening-check sees fortification only where the compiler had to leave a checked call
    # (__memcpy_chk, __fprintf_chk, ...); where it proved every call of the program safe at
    # compile time it reports "only unprotected functions found". Then what is checked is that
    # every object of the program was compiled with _FORTIFY_SOURCE and the optimiser it needs.
    local report
    report=$(hardening-check --nocfprotection "$program")
    if ! hardening-check --nocfprotection --nofortify "$program" >/dev/null; then
        echo "$report"
        return 1
    fi
    if ! grep -q 'Fortify Source functions: yes' <<<"$report"; then
        grep -q 'Fortify Source functions: no, only unprotected functions found' <<<"$report" ||
            { echo "$report"; return 1; }
        local flags
        for flags in "$copy"/obj-*/{quiz,form,qt}/CMakeFiles/*/flags.make; do
            grep -q '^CXX_.* -D_FORTIFY_SOURCE=2' "$flags" &&
                grep -q '^CXX_FLAGS.* -O[123s]' "$flags" ||
                { echo "$report"; echo "$flags: not compiled with _FORTIFY_SOURCE=2 at -O2"; return 1; }
        done
    fi
    if ! hardening-check "$program" >/dev/null; then
        if readelf -n "$(g++ -print-file-name=Scrt1.o)" | grep -q IBT; then
            echo "no control-flow protection marked, though the C start files have it"
            return 1
        fi
        objdump -d --no-show-raw-insn "$program" | grep -c endbr64 >/dev/null ||
            { echo "no control-flow protection (endbr64) in the program's code"; return 1; }
    fi
}
check "the packaged program is hardened as Debian's packages are" hardened
starts() {
    # On the offscreen platform it runs until stopped; a crash or failed start ends it early.
    QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work" timeout 3 "$program"
    test $? -eq 124
}
check "the packaged program starts" starts

echo "$passed passed, $failed failed"
test "$failed" -eq 0
