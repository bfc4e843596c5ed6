#!/usr/bin/env bash
# Wall time and CPU time of `qvn cat` of the 43008-byte .qvn file (its pair
# held by `qvn login`, as git's textconv uses it) beside `cat` of the same
# text as a plain file, in interleaved runs, medians reported; `qvn --version`
# takes its turns too, the cost of starting qvn and doing nothing, and so does
# bench's cat_floor where it is built: cat's work by a C++ program that links
# the shared C++ library and libsodium, as qvn must (the floor under qvn cat).
#
#   bench/qvn_cat.sh [-n RUNS] [-c OTHER_BUILD_DIR] [-l] [BUILD_DIR]
#
# Each run is started with posix_spawn and reaped with wait4, so both
# programs pay the same start cost of the measuring side; the CPU time is the
# child's own (user + system) from wait4. With -c, the qvn of another built
# tree (say, of an older commit) takes its turns too, labelled with that
# folder's name. With -l, before the timed runs, what each qvn's start costs:
# the instructions of each command to its end (callgrind) and the loader's
# share of them (the inclusive cost of _dl_start), the symbol relocations at
# start (LD_DEBUG=statistics), the objects loaded and the failed opens
# (strace); needs valgrind and strace. -n 0 times nothing. The goal: qvn cat at most 1.5 times
# cat's wall time.
set -euo pipefail
die() { echo "$0: $*" >&2; exit 1; }
usage() { die "usage: $0 [-n RUNS] [-c OTHER_BUILD_DIR] [-l] [BUILD_DIR]"; }
runs=200
other=''
loader=0
while getopts "n:c:l" o; do
    case $o in
    n) runs=$OPTARG ;;
    c) other=$OPTARG ;;
    l) loader=1 ;;
    *) usage ;;
    esac
done
shift $((OPTIND - 1))
[[ $# -le 1 ]] || usage
build=$(cd "${1:-$(cd "$(dirname "$0")/.." && pwd)/build}" && pwd) || die "no build folder"
qvn=$build/bin/qvn
[[ -x $qvn ]] || die "$qvn is not built"
floor=$build/bench/cat_floor
[[ -x $floor ]] || floor=''
labels=("$(basename "$build")") qvns=("$qvn")
if [[ -n $other ]]; then
    other=$(cd "$other" && pwd) || die "no folder $other"
    [[ -x $other/bin/qvn ]] || die "$other/bin/qvn is not built"
    [[ $(basename "$other") != "${labels[0]}" ]] || die "the two folders need different names"
    labels+=("$(basename "$other")") qvns+=("$other/bin/qvn")
fi
command -v python3 >/dev/null || die "python3 is needed"
if ((loader)); then
    for tool in valgrind callgrind_annotate strace; do
        command -v $tool >/dev/null || die "$tool is needed for -l"
    done
fi
# shellcheck source=bench/world.sh
. "$(dirname "$0")/world.sh"

# start_costs LABEL QVN ARGS...: one table row of what that command costs.
start_costs() {
    local label=$1 out=$work/callgrind.out total loader relocations objects failed
    shift
    rm -f "$out"
    valgrind --tool=callgrind --callgrind-out-file="$out" "$@" </dev/null >/dev/null \
        2>"$work/logs/callgrind.log" {hold_fd}>&- || die "$label failed under callgrind"
    total=$(callgrind_annotate "$out" | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }')
    loader=$(callgrind_annotate --inclusive=yes "$out" |
        awk '/:_dl_start / { gsub(",", "", $1); print $1; exit }' || true)
    relocations=$(LD_DEBUG=statistics "$@" 2>&1 >/dev/null </dev/null {hold_fd}>&- |
        awk '/ number of relocations:/ { print $NF; exit }' || true)
    objects=$(LD_DEBUG=files "$@" 2>&1 >/dev/null </dev/null {hold_fd}>&- |
        grep -c 'calling init:' || true)
    objects=$((objects + 1)) # the loader itself, which runs no initialiser
    strace -f -e trace=openat,open -o "$work/strace.log" "$@" </dev/null >/dev/null 2>&1 {hold_fd}>&- ||
        die "$label failed under strace"
    failed=$(grep -c ' = -1 ' "$work/strace.log" || true)
    awk -v l="$label" -v t="$total" -v d="${loader:-0}" -v r="$relocations" -v o="$objects" \
        -v f="$failed" 'BEGIN { printf "| %s | %.2f M | %.2f M | %s | %s | %s |\n", l, t / 1e6, d / 1e6, r, o, f }'
}
if ((loader)); then
    echo "| Command | instructions | of which the loader | relocations | objects | failed opens |"
    echo "|---|---:|---:|---:|---:|---:|"
    for i in "${!qvns[@]}"; do
        start_costs "${labels[i]}: qvn cat" "${qvns[i]}" cat "$qvnfile"
        start_costs "${labels[i]}: qvn --version" "${qvns[i]}" --version
    done
    [[ -z $floor ]] || start_costs "cat_floor" "$floor" "$text"
    start_costs "cat" /bin/cat "$text"
    echo
fi

((runs > 0)) || exit 0
python3 - "$runs" "$qvnfile" "$text" "$floor" "${#qvns[@]}" "${labels[@]}" "${qvns[@]}" {hold_fd}>&- <<'PY'
import os, statistics, sys, time
runs, qvnfile, text, floor, n = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4], int(sys.argv[5])
labels, qvns = sys.argv[6:6 + n], sys.argv[6 + n:6 + 2 * n]
named = n > 1
programs = []
for label, qvn in zip(labels, qvns):
    suffix = f" ({label})" if named else ""
    programs.append((f"qvn cat of the .qvn file{suffix}", [qvn, "cat", qvnfile]))
    programs.append((f"qvn --version{suffix}", [qvn, "--version"]))
if floor:
    programs.append(("cat_floor of the plain text", [floor, text]))
programs.append(("cat of the plain text", ["/bin/cat", text]))
null = os.open(os.devnull, os.O_WRONLY)
wall = {name: [] for name, _ in programs}
cpu = {name: [] for name, _ in programs}
actions = [(os.POSIX_SPAWN_DUP2, null, 1)]
for r in range(runs + 1):  # the first round warms the caches and is not counted
    order = programs if r % 2 == 0 else programs[::-1]
    for name, argv in order:
        t0 = time.perf_counter_ns()
        pid = os.posix_spawn(argv[0], argv, os.environ, file_actions=actions)
        _, status, usage = os.wait4(pid, 0)
        t1 = time.perf_counter_ns()
        if os.waitstatus_to_exitcode(status) != 0:
            sys.exit(f"{name} failed")
        if r:
            wall[name].append((t1 - t0) / 1e6)
            cpu[name].append((usage.ru_utime + usage.ru_stime) * 1e3)
base = programs[-1][0]
print(f"| Program | Wall (ms) | vs cat | CPU (ms) | vs cat | Runs |")
print(f"|---|---:|---:|---:|---:|---:|")
for name, _ in programs:
    w, c = statistics.median(wall[name]), statistics.median(cpu[name])
    wb, cb = statistics.median(wall[base]), statistics.median(cpu[base])
    print(f"| {name} | {w:.2f} | {w / wb:.2f} | {c:.2f} | {c / cb if cb else float('nan'):.2f} | {runs} |")
PY
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
