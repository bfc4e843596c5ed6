#!/usr/bin/env bash
# Start-up time and peak memory of QUORVANE beside a bare Qt window and the
# peer editors this machine has, all on one private X display in one run.
#
#   bench/startup.sh [-n ROUNDS] [-s SETTLE_MS] [-t TIMEOUT_S] [-v] [BUILD_DIR]
#
# BUILD_DIR is a configured and built tree (default: build/ at the top of the
# repository this script is in) holding quorvane, qvn, and bench/gui's
# bare_qt_window and first_map. Every program is timed by first_map, from
# exec until its first top-level window is mapped and viewable; after
# SETTLE_MS (default 1000) it is killed, and its peak resident memory is what
# wait4() reports. The programs take turns, round
# after round (a first round warms the caches and is not counted; each round
# starts one program later), and the table shows medians and the ratios to the
# bare Qt window. With -v every run's time, memory and window title go to
# standard error as they come.
#
# Needs Xvfb. Runs on its own display with no window manager, its own
# D-Bus session bus where dbus-daemon exists, and fresh HOME and XDG folders,
# so nothing of the user's desktop, settings or running editors takes part
# and no editor can hand the file to an instance already running.
set -euo pipefail

rounds=10
settle_ms=1000
timeout_s=30
verbose=0
usage() {
    echo "usage: $0 [-n ROUNDS] [-s SETTLE_MS] [-t TIMEOUT_S] [-v] [BUILD_DIR]" >&2
    exit 2
}
while getopts "n:s:t:vh" opt; do
    case $opt in
        n) rounds=$OPTARG ;;
        s) settle_ms=$OPTARG ;;
        t) timeout_s=$OPTARG ;;
        v) verbose=1 ;;
        *) usage ;;
    esac
done
shift $((OPTIND - 1))
[[ $# -le 1 ]] || usage
[[ $rounds =~ ^[1-9][0-9]*$ && $settle_ms =~ ^[0-9]+$ && $timeout_s =~ ^[1-9][0-9]*$ ]] || usage
build_arg=${1:-$(cd "$(dirname "$0")/.." && pwd)/build}
build=$(cd "$build_arg" && pwd) || { echo "$0: no build folder $build_arg" >&2; exit 2; }

die() { echo "$0: $*" >&2; exit 1; }

# A built program: where the tree puts it, else anywhere under the build.
find_built() {
    local name=$1 where=$2
    if [[ -x $build/$where/$name ]]; then
        echo "$build/$where/$name"
        return
    fi
    find "$build" -name "$name" -type f -perm -u+x -print -quit 2>/dev/null
}
first_map=$(find_built first_map bench/gui)
bare=$(find_built bare_qt_window bench/gui)
quorvane=$(find_built quorvane bin)
qvn=$(find_built qvn bin)
for pair in "first_map:$first_map" "bare_qt_window:$bare" "quorvane:$quorvane" "qvn:$qvn"; do
    [[ -n ${pair#*:} ]] || die "${pair%%:*} is not built in $build (cmake --build $build)"
done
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

# The contenders: label, what it opens, the title its window must show (a
# password dialog instead of the document would not), and the command.
labels=() opens=() expects=() commands=()
add() { labels+=("$1"); opens+=("$2"); expects+=("$3"); commands+=("$4"); }
add quorvane "43008-byte text in a .qvn file, pair in the store" "bench.qvn" "$(printf '%q %q' "$quorvane" "$qvnfile")"
add quorvane "untitled document" "" "$(printf '%q' "$quorvane")"
add bare_qt_window "43008-byte plain text file" "" "$(printf '%q %q' "$bare" "$text")"
skipped=()
peer() {
    local name=$1 cmd=$2
    if command -v "$name" >/dev/null; then
        add "$name" "43008-byte plain text file" "" "$cmd $(printf '%q' "$text")"
    else
        skipped+=("$name")
    fi
}
peer mousepad "mousepad --disable-server"
peer featherpad "featherpad --standalone"
peer gedit "gedit --standalone"
peer gvim "gvim -f --noplugin -u NONE -U NONE -i NONE -n"
bare_index=2
count=${#labels[@]}

# One run: first_map's line is "map_us=N maxrss_kb=N title=T".
run_one() {
    local i=$1 counted=$2 out map rss title
    out=$(eval "$(printf '%q ' "$first_map" --timeout "$timeout_s" --settle "$settle_ms") ${commands[$i]}" \
        </dev/null 2>>"$work/logs/$i.log" {hold_fd}>&-) || true
    map=$(sed -n 's/^map_us=\([0-9]*\) .*/\1/p' <<<"$out")
    rss=$(sed -n 's/^.* maxrss_kb=\([0-9]*\).*/\1/p' <<<"$out")
    title=$(sed -n 's/^.* title=//p' <<<"$out")
    if ((verbose)); then
        echo "  $( ((counted)) || echo "warm-up: ")${labels[$i]} (${opens[$i]}): ${out:-no output}" >&2
    fi
    if [[ -z $map || -z $rss ]]; then
        echo "run of ${labels[$i]} (${opens[$i]}) failed: ${out:-no output}" >>"$work/failures"
        return
    fi
    if [[ -n ${expects[$i]} && ${title,,} != *"${expects[$i],,}"* ]]; then
        echo "run of ${labels[$i]} (${opens[$i]}) showed \"$title\", not the document" >>"$work/failures"
        return
    fi
    if ((counted)); then
        echo "$map" >>"$work/$i.map"
        echo "$rss" >>"$work/$i.rss"
    fi
}

echo "Timing ${count} programs, 1 warm-up round and $rounds counted rounds, on display $DISPLAY ..." >&2
: >"$work/failures"
for ((r = 0; r <= rounds; ++r)); do
    for ((k = 0; k < count; ++k)); do
        run_one $(((k + r) % count)) $((r > 0))
    done
    ((r == 0)) || echo "  round $r of $rounds done" >&2
done

median() { # of the numbers in a file, one a line
    [[ -s $1 ]] || { echo ""; return; }
    sort -n "$1" | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
bare_map=$(median "$work/$bare_index.map")
bare_rss=$(median "$work/$bare_index.rss")
ratio() { [[ -n $1 && -n $2 ]] && awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }' || echo "n/a"; }

cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n1)
mem=$(awk '/^MemTotal/ { printf "%.1f GiB", $2 / 1048576 }' /proc/meminfo)
# shellcheck source=/dev/null
os=$(. /etc/os-release 2>/dev/null && echo "$PRETTY_NAME")
[[ -r /etc/debian_version ]] && os="$os ($(cat /etc/debian_version))"
qt=$(dpkg-query -W -f '${Version}' libqt6core6 2>/dev/null || true)

echo "### Start-up and memory"
echo
echo "Median of $rounds interleaved rounds (after 1 warm-up round) on a private Xvfb display"
echo "(1280x1024x24, no window manager). Start-up: from exec until the first top-level window"
echo "is mapped and viewable. Memory: peak resident set (wait4 ru_maxrss), killed ${settle_ms} ms"
echo "after that window appeared. Ratios are to the bare Qt 6 window."
echo
echo "| Program | Opens | Start-up (ms) | vs bare Qt | Peak RSS (MiB) | vs bare Qt | Runs |"
echo "|---|---|---:|---:|---:|---:|---:|"
for ((i = 0; i < count; ++i)); do
    m=$(median "$work/$i.map") s=$(median "$work/$i.rss")
    n=0
    [[ -f $work/$i.map ]] && n=$(wc -l <"$work/$i.map")
    ms=$([[ -n $m ]] && awk -v v="$m" 'BEGIN { printf "%.1f", v / 1000 }' || echo "failed")
    mib=$([[ -n $s ]] && awk -v v="$s" 'BEGIN { printf "%.1f", v / 1024 }' || echo "failed")
    echo "| ${labels[$i]} | ${opens[$i]} | $ms | $(ratio "$m" "$bare_map") | $mib | $(ratio "$s" "$bare_rss") | $n/$rounds |"
done
echo
if ((${#skipped[@]})); then
    joined=$(printf '%s, ' "${skipped[@]}")
    echo "Not installed here, so not measured: ${joined%, }."
    echo
fi
echo "Machine: ${cpu:-unknown CPU}, $(nproc) cores, $mem RAM, ${os:-unknown system}, kernel $(uname -r)${qt:+, Qt $qt}."
if [[ -s $work/failures ]]; then
    echo
    echo "Failed runs (not counted):"
    sed 's/^/- /' "$work/failures"
fi
