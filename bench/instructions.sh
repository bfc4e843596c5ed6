#!/usr/bin/env bash
# Instructions from exec to the first frame, counted by callgrind, for the
# editor opening the 43008-byte .qvn file with its pair held, the untitled
# editor, and the bare Qt window (the floor) with the same text, with both
# scroll bars on and as it is; and for `qvn cat` of the .qvn file beside `cat`
# of the plain text. Instruction counts repeat where times do not, so they
# decide start-up changes; run startup.sh for the times.
#
#   bench/instructions.sh [BUILD_DIR]
#
# Each Qt program's first frame goes out through xcb_shm_put_image, so the
# first part callgrind dumps after it holds exactly the start-up. The loader's
# share is the inclusive cost of _dl_start (mapping and relocating before
# main).
set -euo pipefail
die() { echo "$0: $*" >&2; exit 1; }
command -v valgrind >/dev/null || die "valgrind is needed (Debian: apt-get install valgrind)"
build=$(cd "${1:-$(cd "$(dirname "$0")/.." && pwd)/build}" && pwd) || die "no build folder"
quorvane=$build/bin/quorvane qvn=$build/bin/qvn bare=$build/bench/gui/bare_qt_window
for p in "$quorvane" "$qvn" "$bare"; do [[ -x $p ]] || die "$p is not built"; done
# shellcheck source=bench/world.sh
. "$(dirname "$0")/world.sh"

# Runs PROGRAM ARGS under callgrind until its first frame is dumped; prints
# the total and the loader's share.
count_to_first_frame() {
    local out=$work/cg.$RANDOM pid i
    valgrind --tool=callgrind --dump-after=xcb_shm_put_image --callgrind-out-file="$out.%p" \
        "$@" </dev/null >/dev/null 2>>"$work/logs/callgrind.log" {hold_fd}>&- &
    pid=$!
    for ((i = 0; i < 1200; ++i)); do
        [[ -s $out.$pid.1 ]] && break
        sleep 0.05
    done
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    [[ -s $out.$pid.1 ]] || { echo "0 0"; return; }
    local total loader
    total=$(callgrind_annotate "$out.$pid.1" 2>/dev/null | sed -n 's/^ *\([0-9,]*\) .*PROGRAM TOTALS.*/\1/p' | tr -d ,)
    loader=$(callgrind_annotate --inclusive=yes "$out.$pid.1" 2>/dev/null | sed -n 's/^ *\([0-9,]*\) .*_dl_start .*/\1/p' | head -n1 | tr -d ,)
    echo "$total ${loader:-0}"
}
# Runs a command to its end under callgrind; prints its total.
count_whole() {
    local out=$work/cgw.$RANDOM
    valgrind --tool=callgrind --callgrind-out-file="$out" "$@" </dev/null >/dev/null 2>>"$work/logs/callgrind.log" {hold_fd}>&- || true
    callgrind_annotate "$out" 2>/dev/null | sed -n 's/^ *\([0-9,]*\) .*PROGRAM TOTALS.*/\1/p' | tr -d ,
}
mio() { awk -v v="$1" 'BEGIN { printf "%.2f", v / 1e6 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }

read -r floor floor_ld < <(count_to_first_frame "$bare" "$text")
read -r floor_bars floor_bars_ld < <(count_to_first_frame "$bare" --scroll-bars "$text")
read -r file file_ld < <(count_to_first_frame "$quorvane" "$qvnfile")
read -r untitled untitled_ld < <(count_to_first_frame "$quorvane")
qvn_cat=$(count_whole "$qvn" cat "$qvnfile")
plain_cat=$(count_whole cat "$text")

echo "### Instructions to the first frame (callgrind)"
echo
echo "| Program | Opens | M instructions | loader (M) | vs bare Qt | vs bare Qt, both bars |"
echo "|---|---|---:|---:|---:|---:|"
row() { echo "| $1 | $2 | $(mio "$3") | $(mio "$4") | $(ratio "$3" "$floor") | $(ratio "$3" "$floor_bars") |"; }
row "bare Qt window" "43008-byte plain text" "$floor" "$floor_ld"
row "bare Qt window, both scroll bars on" "43008-byte plain text" "$floor_bars" "$floor_bars_ld"
row quorvane "43008-byte .qvn file, pair held" "$file" "$file_ld"
row quorvane "untitled" "$untitled" "$untitled_ld"
echo
echo "| Command | M instructions | vs cat |"
echo "|---|---:|---:|"
echo "| cat of the plain text | $(mio "$plain_cat") | 1.000 |"
echo "| qvn cat of the .qvn file | $(mio "$qvn_cat") | $(ratio "$qvn_cat" "$plain_cat") |"
