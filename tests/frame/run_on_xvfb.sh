#!/bin/sh
# Runs a test ("$@") on a private Xvfb server with Qt's X11 platform. The
# server picks a free display itself and tells it through -displayfd, so
# tests that run side by side never race for a display number; it ends with
# the test however the test ends (and by -terminate once its last client is
# gone, should this script itself be killed). Skips (exit 77) where Xvfb is
# not installed.
if ! command -v Xvfb >/dev/null 2>&1; then
    echo "SKIPPED: Xvfb is not installed (package xvfb)"
    exit 77
fi
dir=$(mktemp -d) || exit 1
server=
cleanup() {
    [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
    rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -terminate 3>"$dir/display" \
    >"$dir/log" 2>&1 &
server=$!
# The number arrives once the server accepts clients; 20 s at the most.
tries=0
until [ -s "$dir/display" ] && grep -q . "$dir/display"; do
    tries=$((tries + 1))
    if [ "$tries" -gt 200 ] || ! kill -0 "$server" 2>/dev/null; then
        echo "Xvfb did not start:" >&2
        cat "$dir/log" >&2
        exit 1
    fi
    sleep 0.1
done
DISPLAY=":$(head -n 1 "$dir/display")"
export DISPLAY
QT_QPA_PLATFORM=xcb "$@"
