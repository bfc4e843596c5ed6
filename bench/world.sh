# Sourced by the benchmark scripts: a private world for the programs measured.
# Needs $qvn (the built qvn). Makes $work (removed at exit), a private Xvfb
# display ($DISPLAY), a private session bus, fresh HOME and XDG folders, the
# 43008-byte text $text, the same text as the .qvn file $qvnfile, and its pair
# held in the credential store by a `qvn login` that runs until exit ($hold_fd
# keeps its standard input open: close it in children). Defines field (a
# number NAME=N from a helper's line) and median (of a file of numbers).
# shellcheck shell=bash
command -v Xvfb >/dev/null || die "Xvfb is needed (Debian: apt-get install xvfb)"

work=$(mktemp -d "${TMPDIR:-/tmp}/qv-startup.XXXXXX")
xvfb_pid='' dbus_pid='' login_pid=''
cleanup() {
    # The store's holder logs out on SIGTERM; then the bus and the display go.
    [[ -n $login_pid ]] && kill -TERM "$login_pid" 2>/dev/null && wait "$login_pid" 2>/dev/null
    [[ -n $dbus_pid ]] && kill "$dbus_pid" 2>/dev/null && wait "$dbus_pid" 2>/dev/null
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# A private world for every program: settings, caches, runtime folder (the
# credential store's socket lives there), and no accessibility bridge.
mkdir -p "$work"/{home,config,cache,data,state,logs}
mkdir -m 0700 "$work/run"
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache \
    XDG_DATA_HOME=$work/data XDG_STATE_HOME=$work/state XDG_RUNTIME_DIR=$work/run
export NO_AT_BRIDGE=1 QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8
unset WAYLAND_DISPLAY SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS QT_QPA_PLATFORMTHEME || true

# field NAME LINE: the number in "NAME=N" of a line of first_map (or of
# another helper that prints such words); empty when it has none.
field() { sed -n "s/^.* $1=\([0-9]*\)\( .*\)\{0,1\}\$/\1/p" <<<" $2"; }

# median FILE: of the numbers in it, one a line; empty for none.
median() {
    [[ -s $1 ]] || { echo ""; return; }
    sort -n "$1" | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# Waits up to 10 s for a file to have a first line.
await_line() {
    local file=$1 what=$2 i
    for ((i = 0; i < 200; ++i)); do
        [[ -s $file ]] && return 0
        sleep 0.05
    done
    die "$what did not start (see below)"$'\n'"$(cat "${3:-/dev/null}" 2>/dev/null)"
}

# The display: Xvfb picks a free number itself and writes it to fd 3.
Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1280x1024x24 \
    3>"$work/display" >"$work/logs/xvfb.log" 2>&1 </dev/null &
xvfb_pid=$!
await_line "$work/display" Xvfb "$work/logs/xvfb.log"
DISPLAY=":$(head -n1 "$work/display")"
export DISPLAY

if command -v dbus-daemon >/dev/null; then
    dbus-daemon --session --nofork --nopidfile --print-address=1 \
        >"$work/dbus.address" 2>"$work/logs/dbus.log" &
    dbus_pid=$!
    await_line "$work/dbus.address" dbus-daemon "$work/logs/dbus.log"
    DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/dbus.address")
    export DBUS_SESSION_BUS_ADDRESS
else
    export DBUS_SESSION_BUS_ADDRESS=disabled:
fi

# The text: 672 lines of 62 letters and CR LF, 43008 bytes, the most a
# document holds.
text=$work/bench.txt
awk 'BEGIN { for (i = 0; i < 672; i++) { s = ""
        for (j = 0; j < 62; j++) s = s sprintf("%c", 97 + (i + j) % 26)
        printf "%s\r\n", s } }' >"$text"
[[ $(stat -c %s "$text") -eq 43008 ]] || die "the text is not 43008 bytes"

# The same text as a .qvn file, and its pair held by the store so that the
# editor opens it without a dialog. The password goes through pipes only.
user=bench
password=startup-bench-pw
qvnfile=$work/bench.qvn
"$qvn" write --user "$user" --password-fd 3 "$qvnfile" <"$text" 3< <(printf '%s\n' "$password") \
    || die "qvn write failed"
mkfifo "$work/hold"
exec {hold_fd}<>"$work/hold" # keeps qvn login's standard input open
"$qvn" login --user "$user" --password-fd 3 <"$work/hold" 3< <(printf '%s\n' "$password") \
    >"$work/login.out" 2>"$work/logs/login.log" {hold_fd}>&- &
login_pid=$!
await_line "$work/login.out" "qvn login" "$work/logs/login.log"
"$qvn" cat "$qvnfile" </dev/null 2>/dev/null | cmp -s - "$text" \
    || die "the store does not open $qvnfile without a password"
