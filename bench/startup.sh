#!/usr/bin/env bash
# Start-up time, CPU time per typed key, CPU time while idle and peak memory of
# QUORVANE beside a bare Qt window (the floor), and the start-up of the peer
# editors this machine has, all on one private X display in one run.
#
#   bench/startup.sh [-n ROUNDS] [-s SETTLE_MS] [-t TIMEOUT_S] [-k KEYS]
#                    [-i IDLE_MS] [-c OTHER_BUILD_DIR] [-v] [BUILD_DIR]
#
# BUILD_DIR is a configured and built tree (default: build/ at the top of the
# repository this script is in) holding quorvane, qvn, and bench/gui's
# bare_qt_window, first_map and phase_marks.so. Every program is timed by
# first_map, from exec until its first top-level window is mapped and
# viewable. The Qt programs also carry phase_marks.so, which marks main(),
# the first show and the first frame drawn; after SETTLE_MS (default 1000)
# their window gets the focus, their CPU time is measured over IDLE_MS
# (default 2000) of nothing happening, and then over KEYS (default 200) keys
# typed through XTest. Then each program is killed, and its peak resident
# memory is what wait4() reports. The programs take turns, round after round
# (a first round warms the caches and is not counted; each round starts one
# program later), and the tables show medians and the ratios to the bare Qt
# window. With -c, the quorvane of another built tree (say, of an older
# commit) takes its turns too, labelled with that folder's name. With -v
# every run's line goes to standard error as it comes.
#
# Needs Xvfb. Runs on its own display with no window manager, its own
# D-Bus session bus where dbus-daemon exists, and fresh HOME and XDG folders,
# so nothing of the user's desktop, settings or running editors takes part
# and no editor can hand the file to an instance already running.
set -euo pipefail

rounds=10
settle_ms=1000
timeout_s=30
keys=200
idle_ms=2000
other=''
verbose=0
usage() {
    echo "usage: $0 [-n ROUNDS] [-s SETTLE_MS] [-t TIMEOUT_S] [-k KEYS] [-i IDLE_MS] [-c OTHER_BUILD_DIR] [-v] [BUILD_DIR]" >&2
    exit 2
}
while getopts "n:s:t:k:i:c:vh" opt; do
    case $opt in
        n) rounds=$OPTARG ;;
        s) settle_ms=$OPTARG ;;
        t) timeout_s=$OPTARG ;;
        k) keys=$OPTARG ;;
        i) idle_ms=$OPTARG ;;
        c) other=$OPTARG ;;
        v) verbose=1 ;;
        *) usage ;;
    esac
done
shift $((OPTIND - 1))
[[ $# -le 1 ]] || usage
[[ $rounds =~ ^[1-9][0-9]*$ && $settle_ms =~ ^[0-9]+$ && $timeout_s =~ ^[1-9][0-9]*$ &&
    $keys =~ ^[1-9][0-9]*$ && $idle_ms =~ ^[1-9][0-9]*$ ]] || usage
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
    find "$build" -name "$name" -type f -print -quit 2>/dev/null
}
first_map=$(find_built first_map bench/gui)
bare=$(find_built bare_qt_window bench/gui)
marks=$(find_built phase_marks.so bench/gui)
quorvane=$(find_built quorvane bin)
qvn=$(find_built qvn bin)
for pair in "first_map:$first_map" "bare_qt_window:$bare" "phase_marks.so:$marks" "quorvane:$quorvane" "qvn:$qvn"; do
    [[ -n ${pair#*:} ]] || die "${pair%%:*} is not built in $build (cmake --build $build)"
done
other_quorvane=''
if [[ -n $other ]]; then
    other_quorvane=$(build=$(cd "$other" && pwd) && find_built quorvane bin) || true
    [[ -n $other_quorvane ]] || die "quorvane is not built in $other"
    other_label="quorvane ($(basename "$(dirname "$(cd "$other" && pwd)")")/$(basename "$other"))"
fi
# shellcheck source=bench/world.sh
. "$(dirname "$0")/world.sh"

# The contenders: label, what it opens, the title its window must show (a
# password dialog instead of the document would not), whether it is measured
# in full (phases, idle and typing: the Qt programs) or for start-up only,
# and the command.
labels=() opens=() expects=() fulls=() commands=()
add() { labels+=("$1"); opens+=("$2"); expects+=("$3"); fulls+=("$4"); commands+=("$5"); }
add quorvane "43008-byte text in a .qvn file, pair in the store" "bench.qvn" 1 "$(printf '%q %q' "$quorvane" "$qvnfile")"
add quorvane "untitled document" "" 1 "$(printf '%q' "$quorvane")"
add bare_qt_window "43008-byte plain text file" "" 1 "$(printf '%q %q' "$bare" "$text")"
if [[ -n $other_quorvane ]]; then
    add "$other_label" "43008-byte text in a .qvn file, pair in the store" "bench.qvn" 1 "$(printf '%q %q' "$other_quorvane" "$qvnfile")"
    add "$other_label" "untitled document" "" 1 "$(printf '%q' "$other_quorvane")"
fi
skipped=()
peer() {
    local name=$1 cmd=$2
    if command -v "$name" >/dev/null; then
        add "$name" "43008-byte plain text file" "" 0 "$cmd $(printf '%q' "$text")"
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

# One run: first_map's line is "map_us=N maxrss_kb=N [main_us=N show_us=N
# drawn_us=N idle_us_per_s=N key_cpu_us=N] title=T".
run_one() {
    local i=$1 counted=$2 out map rss title extra=() f v
    if ((fulls[i])); then
        extra=(--marks "$marks" --idle "$idle_ms" --keys "$keys")
    fi
    out=$(eval "$(printf '%q ' "$first_map" --timeout "$timeout_s" --settle "$settle_ms" "${extra[@]}") ${commands[$i]}" \
        </dev/null 2>>"$work/logs/$i.log" {hold_fd}>&-) || true
    map=$(field map_us "$out")
    rss=$(field maxrss_kb "$out")
    title=$(sed -n 's/^.* title=//p' <<<"$out")
    if ((verbose)); then
        echo "  $( ((counted)) || echo "warm-up: ")${labels[$i]} (${opens[$i]}): ${out:-no output}" >&2
    fi
    if [[ -z $map || -z $rss || -z $title && $out != *" title="* ]]; then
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
        if ((fulls[i])); then
            for f in main_us show_us drawn_us idle_us_per_s key_cpu_us; do
                v=$(field "$f" "$out")
                [[ -n $v ]] && echo "$v" >>"$work/$i.$f"
            done
            # The phases of this run, each from the one before.
            local m s d
            m=$(field main_us "$out") s=$(field show_us "$out") d=$(field drawn_us "$out")
            [[ -n $m && -n $s ]] && echo $((s - m)) >>"$work/$i.to_show"
            [[ -n $s && -n $d ]] && echo $((d - s)) >>"$work/$i.to_drawn"
        fi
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

ratio() { [[ -n $1 && -n $2 ]] && awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print (a > 0 ? "inf" : "1.00") }' || echo "n/a"; }
ms() { [[ -n $1 ]] && awk -v v="$1" 'BEGIN { printf "%.1f", v / 1000 }' || echo "failed"; }
num() { [[ -n $1 ]] && awk -v v="$1" 'BEGIN { printf "%.0f", v }' || echo "n/a"; }
mib() { [[ -n $1 ]] && awk -v v="$1" 'BEGIN { printf "%.1f", v / 1024 }' || echo "failed"; }
plus_mib() { [[ -n $1 && -n $2 ]] && awk -v a="$1" -v b="$2" 'BEGIN { printf "%+.1f", (a - b) / 1024 }' || echo "n/a"; }
for what in map rss drawn_us key_cpu_us idle_us_per_s main_us to_show to_drawn; do
    declare "bare_$what=$(median "$work/$bare_index.$what")"
done

cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n1)
mem=$(awk '/^MemTotal/ { printf "%.1f GiB", $2 / 1048576 }' /proc/meminfo)
# shellcheck source=/dev/null
os=$(. /etc/os-release 2>/dev/null && echo "$PRETTY_NAME")
[[ -r /etc/debian_version ]] && os="$os ($(cat /etc/debian_version))"
qt=$(dpkg-query -W -f '${Version}' libqt6core6 2>/dev/null || true)

echo "### Start-up, typing, idle and memory"
echo
echo "Median of $rounds interleaved rounds (after 1 warm-up round) on a private Xvfb display"
echo "(1280x1024x24, no window manager). Mapped: from exec until the first top-level window"
echo "is mapped and viewable. Drawn: until its first frame reaches the server (Qt programs)."
echo "CPU per key: the process's CPU time over $keys keys typed through XTest (BackSpace and x"
echo "in turns, one every 10 ms, after End), divided by $keys. Idle: CPU time per second over"
echo "$idle_ms ms with the window focused and nothing happening. Memory: peak resident set"
echo "(wait4 ru_maxrss). Ratios are to the bare Qt 6 window."
echo
echo "| Program | Opens | Mapped (ms) | Drawn (ms) | vs bare Qt | CPU per key (µs) | vs bare Qt | Idle CPU (µs/s) | vs bare Qt | Peak RSS (MiB) | vs bare Qt | Runs |"
echo "|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
for ((i = 0; i < count; ++i)); do
    m=$(median "$work/$i.map") s=$(median "$work/$i.rss")
    n=0
    [[ -f $work/$i.map ]] && n=$(wc -l <"$work/$i.map")
    if ((fulls[i])); then
        d=$(median "$work/$i.drawn_us") k=$(median "$work/$i.key_cpu_us") idle=$(median "$work/$i.idle_us_per_s")
        echo "| ${labels[$i]} | ${opens[$i]} | $(ms "$m") | $(ms "$d") | $(ratio "$d" "$bare_drawn_us") | $(num "$k") | $(ratio "$k" "$bare_key_cpu_us") | $(num "$idle") | $(ratio "$idle" "$bare_idle_us_per_s") | $(mib "$s") | $(plus_mib "$s" "$bare_rss") | $n/$rounds |"
    else
        echo "| ${labels[$i]} | ${opens[$i]} | $(ms "$m") | | $(ratio "$m" "$bare_map") (mapped) | | | | | $(mib "$s") | $(plus_mib "$s" "$bare_rss") | $n/$rounds |"
    fi
done
echo
echo "Start-up by phase (medians, ms): exec to main() (loading, relocation, static"
echo "constructors), main() to the first show (MapWindow request), first show to the"
echo "first frame drawn."
echo
echo "| Program | Opens | exec to main | vs bare Qt | main to show | vs bare Qt | show to drawn | vs bare Qt |"
echo "|---|---|---:|---:|---:|---:|---:|---:|"
for ((i = 0; i < count; ++i)); do
    ((fulls[i])) || continue
    a=$(median "$work/$i.main_us") b=$(median "$work/$i.to_show") c=$(median "$work/$i.to_drawn")
    echo "| ${labels[$i]} | ${opens[$i]} | $(ms "$a") | $(ratio "$a" "$bare_main_us") | $(ms "$b") | $(ratio "$b" "$bare_to_show") | $(ms "$c") | $(ratio "$c" "$bare_to_drawn") |"
done
echo
if ((${#skipped[@]})); then
    joined=$(printf '%s, ' "${skipped[@]}")
    echo "Not installed here, so not measured: ${joined%, }."
    echo
fi
echo "Machine: ${cpu:-unknown CPU}, $(nproc) cores, $mem RAM, ${os:-unknown system}, kernel $(uname -r)${qt:+, Qt $qt}; load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)."
if [[ -s $work/failures ]]; then
    echo
    echo "Failed runs (not counted):"
    sed 's/^/- /' "$work/failures"
fi
