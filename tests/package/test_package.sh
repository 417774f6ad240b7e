#!/usr/bin/env bash
# Installs the built program into a scratch prefix and builds its Debian package, then checks
# both as a desktop and as Debian would: the desktop entry and the AppStream data validate, the
# package holds what a menu needs, depends on what the program loads at run time, passes lintian
# without errors, its program is hardened as Debian's own are, and it starts.
#
# Usage: test_package.sh BUILD-DIR
set -uo pipefail
build=$1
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
check "desktop entry validates" desktop-file-validate "$work/prefix/share/applications/$app.desktop"
check "AppStream data validates" appstreamcli validate --no-net \
    "$work/prefix/share/metainfo/$app.metainfo.xml"
icons_present() {
    for size in 16 32 48 64 128 256; do
        test -s "$work/prefix/share/icons/hicolor/${size}x${size}/apps/$app.png" || return 1
    done
    test -s "$work/prefix/share/icons/hicolor/scalable/apps/$app.svg"
}
check "icons at every size" icons_present

(cd "$build" && cpack -G DEB -B "$work/deb" >/dev/null)
deb=$(ls "$work"/deb/kumbry_*.deb 2>/dev/null | head -n 1)
check "the package was built" test -n "$deb"
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
holds() {
    for f in ./usr/bin/kumbry "./usr/share/applications/$app.desktop" \
        "./usr/share/metainfo/$app.metainfo.xml" "./usr/share/icons/hicolor/scalable/apps/$app.svg" \
        ./usr/share/doc/kumbry/copyright ./usr/share/man/man6/kumbry.6.gz; do
        grep -qxF "$f" <<<"$contents" || { echo "missing $f"; return 1; }
    done
}
check "the package holds program, menu entry, metadata, icon, licence, manual" holds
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
no_lintian_errors() {
    local report
    report=$(lintian --no-tag-display-limit "$deb" 2>&1)
    echo "$report"
    ! grep -q '^E: ' <<<"$report"
}
check "lintian reports no errors" no_lintian_errors
policy=$(apt-cache policy libqt6widgets6 2>/dev/null)
if grep -q 'Candidate: [0-9]' <<<"$policy"; then
    check "apt can resolve the package's dependencies" apt-get install -s "$deb"
fi
dpkg-deb -x "$deb" "$work/root"
hardened() {
    # What the optimised build's flags give, as hardening-check reads the packaged program: PIE,
    # stack protector, fortified functions, read-only relocations, immediate binding. Control-flow
    # protection is marked in a program only when every object linked into it is marked, and
    # Debian 12's C start files (Scrt1.o) are not: there the code is checked instead (endbr64 at
    # the entry of indirectly called functions), and the marking wherever the start files have it.
    #
    # hardening-check sees fortification only where the compiler had to leave a checked call
    # (__memcpy_chk, __fprintf_chk, ...); where it proved every call of the program safe at
    # compile time it reports "only unprotected functions found". Then what is checked is that
    # every object of the program was compiled with _FORTIFY_SOURCE and the optimiser it needs.
    local program=$work/root/usr/bin/kumbry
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
        for flags in "$build"/{quiz,form,qt}/CMakeFiles/*/flags.make; do
            grep -q '^CXX_DEFINES.* -D_FORTIFY_SOURCE=2' "$flags" &&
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
    QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work" timeout 3 "$work/root/usr/bin/kumbry"
    test $? -eq 124
}
check "the packaged program starts" starts

echo "$passed passed, $failed failed"
test "$failed" -eq 0
