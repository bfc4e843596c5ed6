#!/usr/bin/env bash
# CPack makes the Debian package; unpacked into a scratch root with dpkg -x,
# its qvn writes and reads a file, its editor opens that file in a real window
# (under a private Xvfb display) and loads its printing module on the first
# print only, and its launcher starts the editor's login mode.
# Usage: deb.sh BUILD_DIR PRIVATE_LIBDIR [FORTIFIED]
# FORTIFIED "no": a build without fortified calls (Debug, sanitizers), whose
# package lintian may find unfortified; every other check still holds.
set -euo pipefail
build=$1 privlib=$2 fortified=${3:-yes}
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
for tool in cpack dpkg-deb dpkg-shlibdeps lintian Xvfb xwininfo xprop xdotool; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing (scripts/install-deps installs it)"; exit 77; }
done
unset LD_LIBRARY_PATH
tmp=$(mktemp -d)
xvfb_pid='' editor_pid=''
cleanup() {
    if [ -n "$editor_pid" ]; then kill "$editor_pid" 2>/dev/null || true; fi
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    wait 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT
# shellcheck source-path=SCRIPTDIR source=xsession.sh
. "$(dirname "$0")/xsession.sh"

# The package, made into a folder of its own so the build tree keeps no trace.
(cd "$build" && cpack -G DEB -B "$tmp/out") >"$tmp/cpack.log" 2>&1 || { cat "$tmp/cpack.log"; exit 1; }
debs=("$tmp"/out/*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
    echo "FAIL: cpack made no single .deb"; ls -l "$tmp/out"; exit 1
fi
deb=${debs[0]}

# Debian's own checker, at its most thorough: no error, no warning, and none
# of its hardening tags (which are only informational).
lintian -EvIL +pedantic --fail-on none "$deb" >"$tmp/lintian.log" 2>&1 || fail "lintian did not run: $(cat "$tmp/lintian.log")"
hardening='hardening-'
[ "$fortified" = yes ] || hardening='hardening-(no-relro|no-bindnow|no-pie|no-stackprotector)'
if grep -E "^(E|W): |$hardening" "$tmp/lintian.log"; then
    fail "lintian finds errors, warnings or hardening tags (above)"
fi
[ "$(dpkg-deb -f "$deb" Package)" = quorvane ] || fail "package name: $(dpkg-deb -f "$deb" Package)"
[ -z "$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -E 'postinst|postrm')" ] \
    || fail "the package has maintainer scripts"
depends=$(dpkg-deb -f "$deb" Depends)
# Qt's print support for the printing module, which no program links.
for lib in libc6 libstdc++6 libqt6core6 libqt6widgets6 libqt6printsupport6; do
    [[ "$depends" == *"$lib "* || "$depends" == *"$lib," || "$depends" == *"$lib" ]] || fail "Depends lacks $lib: $depends"
done
if [[ "$depends" == *login* ]]; then fail "Depends names our own liblogin: $depends"; fi
# Qt's own translations, for its dialogs in the user's language.
recommends=$(dpkg-deb -f "$deb" Recommends)
[[ "$recommends" == *qt6-translations-l10n* ]] || fail "Recommends lacks qt6-translations-l10n: $recommends"
[[ "$recommends" == *qt6-wayland* ]] || fail "Recommends lacks qt6-wayland: $recommends"

root=$tmp/root
dpkg -x "$deb" "$root"
for f in usr/bin/quorvane usr/bin/qvlogin usr/bin/qvn "usr/$privlib/liblogin.so" "usr/$privlib/libqvprint.so" \
         "usr/$privlib/libqvsession.so" \
         usr/share/applications/org.quorvane.Quorvane.desktop usr/share/mime/packages/quorvane.xml; do
    [ -e "$root/$f" ] || fail "package lacks /$f"
done
if [ "$failures" -ne 0 ]; then echo "$failures check(s) failed"; exit 1; fi

# A private home, settings folder and login folder, so nothing of the user's
# is read or written and no login of the user's answers.
export HOME=$tmp/home XDG_CONFIG_HOME=$tmp/home/.config XDG_RUNTIME_DIR=$tmp/run
mkdir -p "$HOME" && mkdir -m 0700 "$XDG_RUNTIME_DIR"
work=$tmp/work
mkdir "$work"
printf 'Hello from the package\r\nsecond line \xe9\r\n' >"$work/text"

# The installed qvn writes a file without a password and reads it back, as
# its bytes (the text is Windows-1252).
"$root/usr/bin/qvn" write --bytes "$work/note.qvn" --password-fd 3 3</dev/null <"$work/text" \
    || fail "installed qvn write failed"
"$root/usr/bin/qvn" info "$work/note.qvn" >"$work/info" || fail "installed qvn info failed"
"$root/usr/bin/qvn" cat --bytes "$work/note.qvn" --password-fd 3 3</dev/null >"$work/back" || fail "installed qvn cat failed"
cmp -s "$work/text" "$work/back" || fail "qvn cat does not give back the text written"
if [ "$failures" -ne 0 ]; then echo "$failures check(s) failed"; exit 1; fi

# A private X display: the editor's window is seen by its caption.
start_display

# The editor opens the file named on its command line, as a file manager
# would start it (Exec=quorvane %f): the caption names the file.
(cd "$work" && exec "$root/usr/bin/quorvane" "$work/note.qvn") >"$tmp/editor.log" 2>&1 &
editor_pid=$!
if win=$(wait_window "QUORVANE Windows Application - NOTE.QVN"); then
    kill -0 "$editor_pid" 2>/dev/null || fail "the editor ended after showing its window"
    # A dock matches the window to the desktop entry by its class.
    wm_class=$(xprop -id "$win" WM_CLASS | sed -n 's/.*= "\([^"]*\)", "\([^"]*\)"/\2/p')
    entry_class=$(sed -n 's/^StartupWMClass=//p' "$root/usr/share/applications/org.quorvane.Quorvane.desktop")
    [ -n "$wm_class" ] && [ "$wm_class" = "$entry_class" ] \
        || fail "WM_CLASS class '$wm_class' is not the entry's StartupWMClass '$entry_class'"
else
    fail "the installed editor showed no window for NOTE.QVN"
    xwininfo -root -tree | grep -i quorvane || true
    cat "$tmp/editor.log"
fi
kill "$editor_pid" 2>/dev/null || true
wait "$editor_pid" 2>/dev/null || true
editor_pid=''
cmp -s <("$root/usr/bin/qvn" cat --bytes "$work/note.qvn" --password-fd 3 3</dev/null) "$work/text" \
    || fail "the file changed while the editor had it open"

# The package's editor loads Qt's print support with its printing module,
# from the package's private folder, when it first prints.
print_on_demand "$root/usr/bin/quorvane" "$root/usr/$privlib/libqvprint.so"

# The installed launcher starts the installed editor beside it in login mode,
# which asks for the default pair.
(cd "$work" && PATH=/nonexistent exec "$root/usr/bin/qvlogin" ignored args) || fail "qvlogin did not exit 0"
if win=$(wait_window "Default decryprion pasword"); then
    wm_class=$(xprop -id "$win" WM_CLASS | sed -n 's/.*= "\([^"]*\)", "\([^"]*\)"/\2/p')
    entry_class=$(sed -n 's/^StartupWMClass=//p' "$root/usr/share/applications/org.quorvane.QuorvaneLogin.desktop")
    [ -n "$wm_class" ] && [ "$wm_class" = "$entry_class" ] \
        || fail "login WM_CLASS class '$wm_class' is not the entry's StartupWMClass '$entry_class'"
    editor_pid=$(xprop -id "$win" _NET_WM_PID | sed -n 's/.*= *\([0-9][0-9]*\).*/\1/p')
    [ -n "$editor_pid" ] || fail "no process id on the login window"
    if [ -n "$editor_pid" ]; then
        args=$(tr '\0' ' ' <"/proc/$editor_pid/cmdline")
        [ "$args" = "$root/usr/bin/quorvane /L " ] || [ "$args" = "quorvane /L " ] || fail "login editor started as: $args"
    fi
else
    fail "qvlogin started no login dialog"
    xwininfo -root -tree | grep -i '"' | head -20 || true
fi

if [ "$failures" -ne 0 ]; then echo "$failures check(s) failed"; exit 1; fi
echo "the package installs, and its editor, launcher and qvn run"
