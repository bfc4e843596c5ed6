#!/usr/bin/env bash
# Wall time and CPU time of `qvn cat` of the 43008-byte .qvn file (its pair
# held by `qvn login`, as git's textconv uses it) beside `cat` of the same
# text as a plain file, in interleaved runs, medians reported.
#
#   bench/qvn_cat.sh [-n RUNS] [BUILD_DIR]
#
# Each run is started with posix_spawn and reaped with wait4, so both
# programs pay the same start cost of the measuring side; the CPU time is the
# child's own (user + system) from wait4. The goal: qvn cat at most 1.5 times
# cat's wall time.
set -euo pipefail
die() { echo "$0: $*" >&2; exit 1; }
runs=200
while getopts "n:" o; do
    case $o in
    n) runs=$OPTARG ;;
    *) die "usage: $0 [-n RUNS] [BUILD_DIR]" ;;
    esac
done
shift $((OPTIND - 1))
build=$(cd "${1:-$(cd "$(dirname "$0")/.." && pwd)/build}" && pwd) || die "no build folder"
qvn=$build/bin/qvn
[[ -x $qvn ]] || die "$qvn is not built"
command -v python3 >/dev/null || die "python3 is needed"
# shellcheck source=bench/world.sh
. "$(dirname "$0")/world.sh"

python3 - "$runs" "$qvn" "$qvnfile" "$text" {hold_fd}>&- <<'PY'
import os, statistics, sys, time
runs, qvn, qvnfile, text = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
null = os.open(os.devnull, os.O_WRONLY)
programs = [("qvn cat of the .qvn file", [qvn, "cat", qvnfile]),
            ("cat of the plain text", ["/bin/cat", text])]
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
base = programs[1][0]
print(f"| Program | Wall (ms) | vs cat | CPU (ms) | vs cat | Runs |")
print(f"|---|---:|---:|---:|---:|---:|")
for name, _ in programs:
    w, c = statistics.median(wall[name]), statistics.median(cpu[name])
    wb, cb = statistics.median(wall[base]), statistics.median(cpu[base])
    print(f"| {name} | {w:.2f} | {w / wb:.2f} | {c:.2f} | {c / cb if cb else float('nan'):.2f} | {runs} |")
PY
