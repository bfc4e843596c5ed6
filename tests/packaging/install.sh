#!/usr/bin/env bash
# `cmake --install` into a scratch prefix lays out the programs, the private
# libraries and the desktop files; the installed programs find liblogin.so
# through RUNPATH, also after the whole prefix is moved, and the editor loads
# the printing module beside it only when a print command first runs (run on
# a private X display).
# Usage: install.sh BUILD_DIR PRIVATE_LIBDIR
set -euo pipefail
build=$1 privlib=$2
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
for tool in readelf ldd Xvfb xwininfo xprop xdotool; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing (scripts/install-deps installs it)"; exit 77; }
done
unset LD_LIBRARY_PATH
tmp=$(mktemp -d)
xvfb_pid=''
cleanup() {
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    wait 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT
# shellcheck source-path=SCRIPTDIR source=xsession.sh
. "$(dirname "$0")/xsession.sh"
prefix=$tmp/prefix

cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 || { cat "$tmp/install.log"; exit 1; }

expected=(
    bin/quorvane bin/qvlogin bin/qvn
    "$privlib/liblogin.so" "$privlib/libqvprint.so" "$privlib/libqvsession.so"
    share/applications/org.quorvane.Quorvane.desktop
    share/applications/org.quorvane.QuorvaneLogin.desktop
    share/mime/packages/quorvane.xml
    share/metainfo/org.quorvane.Quorvane.metainfo.xml
    share/icons/hicolor/scalable/apps/quorvane.svg
    share/icons/hicolor/scalable/apps/quorvane-login.svg
    share/man/man1/quorvane.1.gz share/man/man1/qvlogin.1.gz share/man/man1/qvn.1.gz
    share/doc/quorvane/changelog.gz share/doc/quorvane/copyright
    share/lintian/overrides/quorvane
)
for size in 16 32 48 64 128; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/quorvane.png"
               "share/icons/hicolor/${size}x${size}/apps/quorvane-login.png")
done
for f in "${expected[@]}"; do
    [ -f "$prefix/$f" ] || fail "missing $f"
done
for p in quorvane qvlogin qvn; do
    [ -x "$prefix/bin/$p" ] || fail "bin/$p is not executable"
done
# Exactly the expected files, nothing more (nothing of ours on the system's
# library path, no static libraries, no headers).
actual=$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort)
wanted=$(printf '%s\n' "${expected[@]}" | sort)
if [ "$actual" != "$wanted" ]; then
    fail "installed files differ from the layout:"
    diff <(echo "$wanted") <(echo "$actual") || true
fi
# Icons are of the size their folder says.
if command -v file >/dev/null; then
    for size in 16 32 48 64 128; do
        for name in quorvane quorvane-login; do
            file "$prefix/share/icons/hicolor/${size}x${size}/apps/$name.png" | grep -q "$size x $size" \
                || fail "$name.png in ${size}x${size} is not $size x $size"
        done
    done
fi

# RUNPATH, not RPATH (which LD_LIBRARY_PATH could not override), relative to
# the program.
for p in quorvane qvn; do
    dyn=$(readelf -d "$prefix/bin/$p")
    grep -q "(RUNPATH).*\[\$ORIGIN/../$privlib\]" <<<"$dyn" || fail "bin/$p RUNPATH: $(grep -E 'RUNPATH|RPATH' <<<"$dyn" || echo none)"
    if grep -q "(RPATH)" <<<"$dyn"; then fail "bin/$p has an RPATH"; fi
    grep -q "NEEDED.*\[liblogin.so\]" <<<"$dyn" || fail "bin/$p does not link liblogin.so"
done
# The launcher links nothing of ours.
if grep -q "liblogin" < <(readelf -d "$prefix/bin/qvlogin"); then fail "qvlogin links liblogin.so"; fi
# Nothing links the printing module, and no program Qt's print support: only
# the module does, loaded by the editor when it first prints.
for p in quorvane qvlogin qvn; do
    if grep -qE "NEEDED.*\[(libqvprint|libQt6PrintSupport)" < <(readelf -d "$prefix/bin/$p"); then
        fail "bin/$p links the printing module or Qt's print support"
    fi
done
dyn=$(readelf -d "$prefix/$privlib/libqvprint.so")
grep -q "NEEDED.*\[libQt6PrintSupport" <<<"$dyn" || fail "libqvprint.so does not link Qt's print support"
if grep -qE "\((RUNPATH|RPATH)\)" <<<"$dyn"; then fail "libqvprint.so has a library path: $(grep -E 'RUNPATH|RPATH' <<<"$dyn")"; fi

# ldd finds liblogin.so in the installed folder, from here and after a move.
check_found() {
    local where=$1
    for p in quorvane qvn; do
        line=$(ldd "$where/bin/$p" | grep 'liblogin.so' || true)
        [[ "$line" == *"=> $where/bin/../$privlib/liblogin.so"* ]] || fail "ldd $where/bin/$p: ${line:-no liblogin.so}"
        if grep -q 'not found' < <(ldd "$where/bin/$p"); then fail "ldd $where/bin/$p: a library is not found"; fi
        if grep -q 'libQt6PrintSupport' < <(ldd "$where/bin/$p"); then fail "ldd $where/bin/$p lists Qt's print support"; fi
    done
    if grep -q 'not found' < <(ldd "$where/$privlib/libqvprint.so"); then fail "ldd $where/$privlib/libqvprint.so: a library is not found"; fi
    "$where/bin/qvn" --version >/dev/null 2>&1 || fail "$where/bin/qvn --version does not run"
}
check_found "$prefix"
mv "$prefix" "$tmp/moved"
check_found "$tmp/moved"

# A private home, settings folder and login folder for the editors run
# below, so nothing of the user's is read or written.
export HOME=$tmp/home XDG_CONFIG_HOME=$tmp/home/.config XDG_RUNTIME_DIR=$tmp/run
mkdir -p "$HOME" && mkdir -m 0700 "$XDG_RUNTIME_DIR"
start_display
# The editor of the build tree and the moved one each load the module of
# their own tree on the first print; without it the command says so.
print_on_demand "$build/bin/quorvane" "$build/$privlib/libqvprint.so"
print_on_demand "$tmp/moved/bin/quorvane" "$tmp/moved/$privlib/libqvprint.so"
rm "$tmp/moved/$privlib/libqvprint.so"
print_unavailable "$tmp/moved/bin/quorvane"

if [ "$failures" -ne 0 ]; then echo "$failures check(s) failed"; exit 1; fi
echo "installed layout and RUNPATH as expected"
