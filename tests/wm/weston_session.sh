#!/usr/bin/env bash
# The editor in a Wayland session: weston runs nested on a private Xvfb
# display (its X11 backend gives it a seat), the editor runs on Qt's Wayland
# platform with no X display of its own, and xdotool types into weston's
# window, which hands the keys to the focused Wayland client. What the
# compositor is told (app id, titles, minimizing) is read from each client's
# protocol log (WAYLAND_DEBUG=1). Checked: the editor maps with its app id,
# opens a document with its password, takes typing and saves (the bytes
# read back with qvn), login mode holds the pair (qvn reads the file with it)
# and a second editor opens that file without asking; the status bar's
# lock-key panes (in the probe's window, which prints them) follow Caps Lock
# and Num Lock from the modifiers of the key events Qt's Wayland platform
# gives, and SCRL stays empty.
#
# Usage: weston_session.sh QUORVANE QVN LOCK_KEYS_PROBE
# Exits 0 when all holds, 1 on a failure, 77 (skipped, with one line saying
# why) where weston, its X11 backend or Qt's Wayland platform is missing or
# weston cannot start.
set -u

[ $# -eq 3 ] || { echo "usage: $0 QUORVANE QVN LOCK_KEYS_PROBE" >&2; exit 2; }
editor=$(realpath "$1") qvn=$(realpath "$2") probe=$(realpath "$3")

skip() {
    echo "SKIP: $*"
    exit 77
}
command -v weston >/dev/null 2>&1 || skip "weston is not installed"
backend=$(ls /usr/lib/*/libweston-*/x11-backend.so /usr/lib/libweston-*/x11-backend.so 2>/dev/null | head -n1)
[ -n "$backend" ] || skip "weston's X11 backend (x11-backend.so) is not installed"
plugin_dir=$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/qt6/plugins)
ls "$plugin_dir"/platforms/libqwayland-*.so >/dev/null 2>&1 ||
    skip "Qt's Wayland platform plug-in (qt6-wayland) is not installed"
for tool in Xvfb xdotool xwininfo setsid; do
    command -v "$tool" >/dev/null 2>&1 ||
        { echo "FAIL: $tool is missing (scripts/install-deps installs it)"; exit 1; }
done

# The private folder is the session's runtime folder and home: weston's
# socket, the login socket and the settings all live in it.
tmp=$(mktemp -d)
chmod 0700 "$tmp"
mkdir -m 0700 "$tmp/home"
pids=()
stop() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
    rm -rf "$tmp"
}
trap stop EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
trap 'exit 129' HUP

status=0
fail() {
    echo "FAIL: $*"
    status=1
}
die() {
    echo "FAIL: $*"
    exit 1
}

# wait_until SECONDS COMMAND...: true once COMMAND succeeds, polled; the bound
# is only reached by a broken program.
wait_until() {
    local seconds=$1
    shift
    for _ in $(seq $((seconds * 20))); do
        "$@" && return 0
        sleep 0.05
    done
    return 1
}

mkfifo "$tmp/displayfd"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset \
    3>"$tmp/displayfd" >"$tmp/xvfb.log" 2>&1 &
pids+=($!)
display=''
read -r -t 30 display <"$tmp/displayfd"
[ -n "$display" ] || { cat "$tmp/xvfb.log"; die "Xvfb did not start"; }

export XDG_RUNTIME_DIR=$tmp HOME=$tmp/home
unset XDG_CONFIG_HOME XDG_DATA_HOME QT_IM_MODULE
socket=qv-wayland
DISPLAY=:$display weston --backend=x11-backend.so --use-pixman --socket=$socket \
    --idle-time=0 --no-config --log="$tmp/weston.log" >"$tmp/weston.out" 2>&1 &
weston_pid=$!
pids+=("$weston_pid")
weston_up() { [ -S "$tmp/$socket" ] || ! kill -0 "$weston_pid" 2>/dev/null; }
wait_until 30 weston_up
if ! [ -S "$tmp/$socket" ] || ! kill -0 "$weston_pid" 2>/dev/null; then
    skip "weston could not start on Xvfb: $(grep -v '^$' "$tmp/weston.log" "$tmp/weston.out" 2>/dev/null | tail -n1)"
fi
# Keys reach weston through its X window; give it the X focus.
weston_window() {
    DISPLAY=:$display xwininfo -root -children 2>/dev/null |
        awk '/"Weston Compositor/ { print $1; exit }'
}
wait_until 30 test -n "$(weston_window)" || die "weston shows no window on Xvfb"
DISPLAY=:$display xdotool windowfocus "$(weston_window)" || die "weston's window takes no focus"

keys() { DISPLAY=:$display xdotool "$@"; }

# start_client NAME ARGS...: the editor with ARGS on the Wayland socket only
# (no X display to fall back to), its protocol log in $tmp/NAME.log; sets
# client_pid. With CLIENT set, that program instead of the editor, and its
# standard output apart in $tmp/NAME.out.
start_client() {
    local name=$1
    shift
    (
        cd "$tmp" || exit 1
        if [ -n "${CLIENT:-}" ]; then exec >"$tmp/$name.out"; else exec >&2; fi
        exec env -u DISPLAY WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland \
            WAYLAND_DEBUG=1 "${CLIENT:-$editor}" "$@"
    ) 2>"$tmp/$name.log" &
    client_pid=$!
    pids+=("$client_pid")
    client_pids[$name]=$client_pid
}
declare -A client_pids

# Gone, or ended and not yet reaped.
gone() { ! kill -0 "$1" 2>/dev/null || [ "$(ps -o stat= -p "$1" 2>/dev/null | cut -c1)" = Z ]; }
# end_client NAME: ends the client with SIGTERM. Qt 6.4's Wayland plug-in
# can stop at exit for good, its display's destructor waiting on its event
# thread: what is left of a client then is killed.
end_client() {
    local pid=${client_pids[$1]}
    kill "$pid" 2>/dev/null
    wait_until 10 gone "$pid" || kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    unset "client_pids[$1]"
}

# The line number of the first line of log $1 after line $2 that matches the
# extended regex $3; fails when there is none.
line_after() {
    awk -v from="$2" -v re="$3" 'NR > from && $0 ~ re { print NR; found = 1; exit }
        END { exit !found }' "$1"
}

# The line is there, or the client has ended and it never will be.
logged_or_ended() {
    line_after "$tmp/$1.log" "$2" "$3" >/dev/null || ! kill -0 "${client_pids[$1]}" 2>/dev/null
}

# wait_line NAME FROM REGEX: waits for a line of NAME's log after line FROM
# and prints its number; says what the log shows when it never comes.
wait_line() {
    local name=$1 from=$2 re=$3
    if wait_until 30 logged_or_ended "$name" "$from" "$re" &&
        line_after "$tmp/$name.log" "$from" "$re" >/dev/null; then
        line_after "$tmp/$name.log" "$from" "$re"
        return 0
    fi
    echo "FAIL: $name never logged /$re/; its titles:" >&2
    grep -E 'set_title|set_app_id' "$tmp/$name.log" >&2
    tail -n 5 "$tmp/$name.log" >&2
    return 1
}

# wait_window NAME TITLE: the toplevel titled TITLE (a prefix) is shown and
# holds the keyboard; prints the line that gave it the keyboard. Keys typed
# before that would be lost.
wait_window() {
    local name=$1 title=$2 at
    at=$(wait_line "$name" 0 "set_title\\(\"$title") || return 1
    wait_line "$name" "$at" 'wl_keyboard@[0-9]+\.enter\('
}

# qvn's view of the file, with the password or (no descriptor, no terminal)
# the login pair.
text_with_password() { "$qvn" cat --password-fd 3 "$tmp/doc.qvn" 3<"$tmp/password"; }
text_with_pair() { setsid -w "$qvn" cat "$tmp/doc.qvn" </dev/null 2>&1; }
saved_is() { [ "$(text_with_password 2>/dev/null)" = "$1" ]; }

printf 'pw1' >"$tmp/password"
printf 'hello\n' | "$qvn" write --user alice --password-fd 3 "$tmp/doc.qvn" 3<"$tmp/password" ||
    die "qvn write made no document"
main_title='QUORVANE Windows Application - '

# The editor maps with its app id, asks for the password, takes typing and
# saves.
start_client first doc.qvn
wait_line first 0 'set_app_id\("org\.quorvane\.Quorvane"\)' >/dev/null ||
    fail "the editor never set its app id"
if wait_window first 'Enter password' >/dev/null; then
    keys type pw1
    keys key Return
    if wait_window first "$main_title" >/dev/null; then
        keys type 'Wl '
        keys key ctrl+s
        wait_until 30 saved_is 'Wl hello' ||
            fail "the typed text was not saved: qvn reads '$(text_with_password 2>&1)'"
    else
        fail "the document did not open with its password"
    fi
else
    fail "the editor asked for no password"
fi
end_client first

# Login mode holds the pair: qvn reads the file without being given a
# password, and the login window asks to be minimized.
start_client login /L
if wait_window login 'Default decryprion pasword' >/dev/null; then
    keys type alice
    keys key Tab
    keys type pw1
    keys key Return
    if at=$(wait_line login 0 'set_title\("Quorvane Login"\)'); then
        line_after "$tmp/login.log" 0 'set_minimized\(\)' >/dev/null ||
            fail "the login window did not ask to be minimized"
        wait_until 30 test -S "$tmp/quorvane/login.sock" || fail "login mode made no socket"
        [ "$(text_with_pair)" = 'Wl hello' ] ||
            fail "qvn did not read the file with the login pair: $(text_with_pair)"

        # A second editor opens the pair's file without a question: its
        # first window is the document's.
        start_client second doc.qvn
        if wait_line second 0 "set_title\\(\"${main_title}DOC\\.QVN\"\\)" >/dev/null; then
            asked=$(grep -E 'set_title' "$tmp/second.log" | grep -v "$main_title" || true)
            [ -z "$asked" ] || fail "the second editor asked first: $asked"
        else
            fail "the second editor did not open the file"
        fi
    else
        fail "login mode showed no login window"
    fi
else
    fail "login mode asked for no pair"
fi

# The lock keys. Qt gives each key event the keyboard's modifiers as they
# stood before it: a lock key's own release shows it turned on, but the
# release that turns it off still carries it, so the pane goes with the next
# key. What the probe printed last is what its panes show.
panes_are() { [ "$(tail -n 1 "$tmp/probe.out" 2>/dev/null)" = "$1" ]; }
probe_lines() { [ "$(wc -l <"$tmp/probe.out")" -ge "$1" ]; }
# lock_step KEYS EXPECTED WHAT: the keys pressed, then the panes as expected.
lock_step() {
    local key
    for key in $1; do keys key "$key"; done
    wait_until 10 panes_are "$2" ||
        fail "after $3 the panes show '$(tail -n 1 "$tmp/probe.out")', not '$2'"
}
# Alone on the seat, so that no other window takes the keyboard from it.
for name in "${!client_pids[@]}"; do end_client "$name"; done
CLIENT=$probe start_client probe
if wait_window probe 'Lock keys' >/dev/null; then
    # The first key makes the states known, all off: a second line.
    keys type a
    wait_until 10 probe_lines 2 || fail "the probe learnt no lock-key state from a key"
    panes_are 'CAP= NUM= SCRL=' || fail "with no lock on the panes show '$(tail -n 1 "$tmp/probe.out")'"
    lock_step Caps_Lock 'CAP=CAP NUM= SCRL=' "Caps Lock"
    lock_step Num_Lock 'CAP=CAP NUM=NUM SCRL=' "Num Lock"
    lock_step 'Caps_Lock a' 'CAP= NUM=NUM SCRL=' "Caps Lock again and a letter"
    lock_step 'Num_Lock a' 'CAP= NUM= SCRL=' "Num Lock again and a letter"
    # Caps Lock after Scroll Lock: the line it makes comes after Scroll Lock's
    # own key events.
    lock_step 'Scroll_Lock a Caps_Lock' 'CAP=CAP NUM= SCRL=' "Scroll Lock, then Caps Lock"
    lock_step 'Scroll_Lock Caps_Lock a' 'CAP= NUM= SCRL=' "both again and a letter"
    ! grep -q 'SCRL=SCRL' "$tmp/probe.out" || fail "SCRL showed, which no modifier tells"
else
    fail "the lock-key probe's window did not come up"
fi

[ "$status" -eq 0 ] && echo "PASS"
exit "$status"
