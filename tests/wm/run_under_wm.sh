#!/usr/bin/env bash
# Runs a command on a private X display with a window manager managing it, as
# on a user's desktop: Xvfb picks a free display itself (-displayfd), the
# window manager (openbox, or $QV_TEST_WM) is started on it and waited for
# until it has announced itself (_NET_SUPPORTING_WM_CHECK on the root window),
# then the command runs with DISPLAY set and Qt's X11 platform. Both servers
# are ended however this script ends.
#
# Usage: run_under_wm.sh [--screen WxH] COMMAND [ARGS...]
# Exits with the command's status; 1 when the display or the window manager
# could not be brought up (a missing program is named, never skipped).
set -u

screen=1280x800
if [ "${1:-}" = --screen ]; then
    screen=$2
    shift 2
fi
[ $# -gt 0 ] || { echo "usage: $0 [--screen WxH] COMMAND [ARGS...]" >&2; exit 2; }
wm=${QV_TEST_WM:-openbox}

for tool in Xvfb xprop "$wm"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "run_under_wm: $tool is missing (scripts/install-deps installs it)" >&2
        exit 1
    fi
done

tmp=$(mktemp -d)
xvfb_pid='' wm_pid='' cmd_pid=''
stop() {
    local pid
    for pid in "$cmd_pid" "$wm_pid" "$xvfb_pid"; do
        [ -n "$pid" ] && kill "$pid" 2>/dev/null
    done
    for pid in "$cmd_pid" "$wm_pid" "$xvfb_pid"; do
        [ -n "$pid" ] && wait "$pid" 2>/dev/null
    done
    rm -rf "$tmp"
}
trap stop EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
trap 'exit 129' HUP

# Xvfb writes the display number to the pipe once it accepts clients, and
# closes it when it dies: the read ends either way, never by a guessed delay.
mkfifo "$tmp/displayfd"
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset \
    3>"$tmp/displayfd" >"$tmp/xvfb.log" 2>&1 &
xvfb_pid=$!
display=''
read -r -t 30 display <"$tmp/displayfd"
if [ -z "$display" ]; then
    echo "run_under_wm: Xvfb did not start" >&2
    cat "$tmp/xvfb.log" >&2
    exit 1
fi
export DISPLAY=":$display"
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb

case "$wm" in
openbox) wm_cmd=(openbox --sm-disable) ;;
xfwm4) wm_cmd=(xfwm4 --compositor=off --sm-client-disable) ;;
*) wm_cmd=("$wm") ;;
esac
"${wm_cmd[@]}" >"$tmp/wm.log" 2>&1 &
wm_pid=$!

# The window manager is ready once the root window names its check window and
# that window names the manager back (EWMH); bounded, and given up at once
# when the manager has died.
ready=''
for _ in $(seq 400); do
    if ! kill -0 "$wm_pid" 2>/dev/null; then
        break
    fi
    check=$(xprop -root -notype _NET_SUPPORTING_WM_CHECK 2>/dev/null |
        sed -n 's/.*window id # \(0x[0-9a-f]*\).*/\1/p')
    if [ -n "$check" ] &&
        xprop -id "$check" -notype _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "$check"; then
        ready=1
        break
    fi
    sleep 0.05
done
if [ -z "$ready" ]; then
    echo "run_under_wm: $wm did not come up on $DISPLAY" >&2
    cat "$tmp/wm.log" >&2
    exit 1
fi

"$@" &
cmd_pid=$!
wait "$cmd_pid"
rc=$?
cmd_pid=''
exit "$rc"
