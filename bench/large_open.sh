#!/usr/bin/env bash
# Opening long texts: QUORVANE opening a sealed document of 43008 bytes,
# 1 MiB and 16 MiB of UTF-8 text (its pair held, so no dialog), beside the
# sealed format's key derivation alone and the bare Qt window given the same
# text (the floor), and the peer editors this machine has opening the same
# text as a plain file, all on one private X display in one run.
#
#   bench/large_open.sh [-n ROUNDS] [-q QUIET_MS] [-t TIMEOUT_S] [-k KEYS] [-v] [BUILD_DIR]
#
# Each program is started by first_map and timed from exec until it is
# ready: its window mapped, and then no busy moment (a 20 ms slice with more
# than a quarter of a core) for QUIET_MS (default 300), so the text is loaded
# and shown and what the program does of itself at the start is done. The
# Qt programs carry phase_marks.so too: their first frame with the whole
# text is the last image they put before they were ready. They then get the
# focus and KEYS (default 100) keys typed after End, BackSpace and x in turns
# (so a full text stays full), whose CPU time per key is taken. The peers are
# timed to ready only, and every program's peak resident memory comes from
# wait4() once it is killed. The key derivation is sealed_key_derivation at
# the 16 MiB file's limits (every file has the default ones): the derivation
# alone, timed inside its process. Programs take turns round after round
# (one warm-up round not counted, each round starting one program later);
# the tables show medians, and the second one the goals: the first frame
# with the text against the derivation plus the floor's, peak memory against
# the floor's, and the CPU per key against the editor's own at 43008 bytes.
# BUILD_DIR is a built tree (default: build/ of this
# repository) holding quorvane, qvn, bench's sealed_key_derivation and
# bench/gui's bare_qt_window, first_map and phase_marks.so. With -v every
# run's line goes to standard error as it comes.
set -euo pipefail

rounds=5
quiet_ms=300
timeout_s=120
keys=100
verbose=0
usage() {
    echo "usage: $0 [-n ROUNDS] [-q QUIET_MS] [-t TIMEOUT_S] [-k KEYS] [-v] [BUILD_DIR]" >&2
    exit 2
}
while getopts "n:q:t:k:vh" opt; do
    case $opt in
        n) rounds=$OPTARG ;;
        q) quiet_ms=$OPTARG ;;
        t) timeout_s=$OPTARG ;;
        k) keys=$OPTARG ;;
        v) verbose=1 ;;
        *) usage ;;
    esac
done
shift $((OPTIND - 1))
[[ $# -le 1 ]] || usage
[[ $rounds =~ ^[1-9][0-9]*$ && $quiet_ms =~ ^[1-9][0-9]*$ && $timeout_s =~ ^[1-9][0-9]*$ &&
    $keys =~ ^[1-9][0-9]*$ ]] || usage
build_arg=${1:-$(cd "$(dirname "$0")/.." && pwd)/build}
build=$(cd "$build_arg" && pwd) || { echo "$0: no build folder $build_arg" >&2; exit 2; }

die() { echo "$0: $*" >&2; exit 1; }

built() { # the program where the tree puts it
    [[ -x $build/$1 ]] || die "$(basename "$1") is not built in $build (cmake --build $build)"
    echo "$build/$1"
}
first_map=$(built bench/gui/first_map)
bare=$(built bench/gui/bare_qt_window)
marks=$(built bench/gui/phase_marks.so)
derive=$(built bench/sealed_key_derivation)
quorvane=$(built bin/quorvane)
qvn=$(built bin/qvn)
# shellcheck source=bench/world.sh
. "$(dirname "$0")/world.sh"

# The texts: lines of 62 bytes and CR LF (64 bytes, so each length is whole
# lines), Latin words with Greek and Cyrillic ones (two bytes a letter in
# UTF-8), four lines in turn. Each as a plain file and as a sealed document
# of the held pair's user and password.
sizes=(43008 1048576 16777216)
names=("43008 bytes" "1 MiB" "16 MiB")
for s in "${sizes[@]}"; do
    LC_ALL=C awk -v lines=$((s / 64)) 'BEGIN {
        w[0] = "the quick brown fox \316\261\316\273\317\206\316\261 jumps over the lazy dog"
        w[1] = "\320\266\321\203\320\272 and the cat sat on the mat once again"
        w[2] = "lorem ipsum the dolor \316\262\316\271\316\277\317\202 sit amet, consectetur"
        w[3] = "a line of plain words for the reader to see \320\274\320\270\321\200"
        for (i = 0; i < lines; i++) {
            l = w[i % 4] " " i
            while (length(l) < 62) l = l "."
            printf "%s\r\n", substr(l, 1, 62) } }' >"$work/text-$s.txt"
    [[ $(stat -c %s "$work/text-$s.txt") -eq $s ]] || die "the $s-byte text came out $(stat -c %s "$work/text-$s.txt") bytes"
    "$qvn" write --strong --user "$user" --password-fd 3 "$work/sealed-$s.qvn" \
        <"$work/text-$s.txt" 3< <(printf '%s\n' "$password") || die "qvn write --strong failed"
    "$qvn" cat "$work/sealed-$s.qvn" </dev/null 2>/dev/null | cmp -s - "$work/text-$s.txt" \
        || die "the store does not open sealed-$s.qvn without a password"
done

# The contenders: label, size index (-1: the derivation), title the window
# must show, kind (q: Qt with marks and keys, p: peer, d: the derivation),
# the command.
labels=() sizeof=() expects=() kinds=() commands=()
add() { labels+=("$1"); sizeof+=("$2"); expects+=("$3"); kinds+=("$4"); commands+=("$5"); }
peers=()
skipped=()
peer() {
    if command -v "$1" >/dev/null; then
        peers+=("$1|$2")
    else
        skipped+=("$1")
    fi
}
peer featherpad "featherpad --standalone"
peer mousepad "mousepad --disable-server"
peer gedit "gedit --standalone"
peer kwrite "kwrite"
peer gvim "gvim -f --noplugin -u NONE -U NONE -i NONE -n"
for z in 0 1 2; do
    s=${sizes[$z]}
    add quorvane "$z" "sealed-$s.qvn" q "$(printf '%q %q' "$quorvane" "$work/sealed-$s.qvn")"
    add bare_qt_window "$z" "" q "$(printf '%q --scroll-bars --utf8 %q' "$bare" "$work/text-$s.txt")"
    for p in ${peers[@]+"${peers[@]}"}; do
        add "${p%%|*}" "$z" "" p "${p#*|} $(printf '%q' "$work/text-$s.txt")"
    done
done
add sealed_key_derivation -1 "" d "$(printf '%q %q' "$derive" "$work/sealed-16777216.qvn")"
count=${#labels[@]}

run_one() {
    local i=$1 counted=$2 out f v
    case ${kinds[$i]} in
        d) out=$(eval "${commands[$i]}" </dev/null 2>>"$work/logs/$i.log" {hold_fd}>&-) || true ;;
        q) out=$(eval "$(printf '%q ' "$first_map" --timeout "$timeout_s" --quiet "$quiet_ms" --marks "$marks" --keys "$keys") ${commands[$i]}" \
            </dev/null 2>>"$work/logs/$i.log" {hold_fd}>&-) || true ;;
        p) out=$(eval "$(printf '%q ' "$first_map" --timeout "$timeout_s" --quiet "$quiet_ms") ${commands[$i]}" \
            </dev/null 2>>"$work/logs/$i.log" {hold_fd}>&-) || true ;;
    esac
    ((verbose)) && echo "  $( ((counted)) || echo "warm-up: ")${labels[$i]} ${sizeof[$i]}: ${out:-no output}" >&2
    local want=ready_us
    [[ ${kinds[$i]} == d ]] && want=derive_us
    if [[ -z $(field "$want" "$out") ]]; then
        echo "run of ${labels[$i]} (${names[${sizeof[$i]}]:-}) failed: ${out:-no output}" >>"$work/failures"
        return
    fi
    if [[ -n ${expects[$i]} && ${out,,} != *" title="*"${expects[$i],,}"* ]]; then
        echo "run of ${labels[$i]} (${names[${sizeof[$i]}]}) did not show the document: $out" >>"$work/failures"
        return
    fi
    ((counted)) || return 0
    for f in ready_us framed_us ready_cpu_us maxrss_kb ready_rss_kb key_cpu_us derive_us cpu_us; do
        v=$(field "$f" "$out")
        [[ -n $v ]] && echo "$v" >>"$work/$i.$f"
    done
    return 0
}

echo "Timing $count runs a round, 1 warm-up round and $rounds counted rounds, on display $DISPLAY ..." >&2
: >"$work/failures"
for ((r = 0; r <= rounds; ++r)); do
    for ((k = 0; k < count; ++k)); do
        run_one $(((k + r) % count)) $((r > 0))
    done
    ((r == 0)) || echo "  round $r of $rounds done, load $(cut -d' ' -f1-3 /proc/loadavg)" >&2
done

# Formats a number with awk: fmt SCALE DIGITS VALUE ("" stays "").
fmt() { if [[ -n $3 ]]; then awk -v v="$3" -v s="$1" -v d="$2" 'BEGIN { printf "%." d "f", v / s }'; fi; }
index_of() { # the contender of label $1 at size index $2
    local i
    for ((i = 0; i < count; ++i)); do
        [[ ${labels[$i]} == "$1" && ${sizeof[$i]} == "$2" ]] && { echo "$i"; return; }
    done
}
cell() { local i; i=$(index_of "$1" "$2"); [[ -n $i ]] && median "$work/$i.$3"; }
# ratio A B, or difference in MiB: diff_mib A B (either empty: empty).
ratio() { if [[ -n $1 && -n $2 ]]; then awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b }'; fi; }
diff_mib() { if [[ -n $1 && -n $2 ]]; then awk -v a="$1" -v b="$2" 'BEGIN { printf "%+.1f", (a - b) / 1024 }'; fi; }

derive_i=$((count - 1))
derive_us=$(median "$work/$derive_i.derive_us")
derive_cpu_us=$(median "$work/$derive_i.cpu_us")
echo "### Opening long texts"
echo
echo "Median of $rounds interleaved rounds (after 1 warm-up round) on a private Xvfb display"
echo "(1280x1024x24, no window manager). Ready: from exec until the window is mapped and the"
echo "program then stays quiet for $quiet_ms ms (the text loaded and shown); CPU: the CPU time"
echo "it used until then (all threads). Framed (Qt programs): until the last frame drawn"
echo "before that, the first with the whole text. Peak RSS: wait4 ru_maxrss; resident: VmRSS"
echo "when ready. CPU per key: $keys keys typed through XTest (BackSpace and x in turns, after"
echo "End). quorvane opens a sealed document (Argon2id at its default limits,"
echo "XChaCha20-Poly1305) whose pair is held; the others the same text as a plain UTF-8 file."
echo
echo "| Length | Program | Ready (ms) | Framed (ms) | CPU (ms) | Peak RSS (MiB) | Resident (MiB) | CPU per key (µs) | Runs |"
echo "|---|---|---:|---:|---:|---:|---:|---:|---:|"
for z in 0 1 2; do
    for ((i = 0; i < derive_i; ++i)); do
        [[ ${sizeof[$i]} == "$z" ]] || continue
        n=0
        [[ -f $work/$i.ready_us ]] && n=$(wc -l <"$work/$i.ready_us")
        echo "| ${names[$z]} | ${labels[$i]} | $(fmt 1000 0 "$(median "$work/$i.ready_us")") | $(fmt 1000 0 "$(median "$work/$i.framed_us")") | $(fmt 1000 0 "$(median "$work/$i.ready_cpu_us")") | $(fmt 1024 1 "$(median "$work/$i.maxrss_kb")") | $(fmt 1024 1 "$(median "$work/$i.ready_rss_kb")") | $(fmt 1 0 "$(median "$work/$i.key_cpu_us")") | $n/$rounds |"
    done
done
n=0
[[ -f $work/$derive_i.derive_us ]] && n=$(wc -l <"$work/$derive_i.derive_us")
echo "| any | sealed_key_derivation (the key alone, at the files' limits) | $(fmt 1000 0 "$derive_us") | | $(fmt 1000 0 "$derive_cpu_us") | | | | $n/$rounds |"
echo
echo "The goals: quorvane's first frame with the text against the key derivation plus the"
echo "bare window's first frame with the same text (at 16 MiB: at most 1.3 times; the same in"
echo "CPU time to ready beside it), its peak RSS against the bare window's (at most 32 MiB"
echo "more), its CPU per key against its own at 43008 bytes (at most 1.2 times)."
echo
echo "| Length | quorvane framed (ms) | derivation + bare framed (ms) | ratio | CPU ratio | peak RSS − bare (MiB) | resident − bare (MiB) | CPU per key vs 43008 bytes |"
echo "|---|---:|---:|---:|---:|---:|---:|---:|"
key0=$(cell quorvane 0 key_cpu_us)
for z in 0 1 2; do
    bf=$(cell bare_qt_window "$z" framed_us) bc=$(cell bare_qt_window "$z" ready_cpu_us)
    sum='' cpu_sum=''
    [[ -n $bf && -n $derive_us ]] && sum=$(awk -v a="$bf" -v b="$derive_us" 'BEGIN { print a + b }')
    [[ -n $bc && -n $derive_cpu_us ]] && cpu_sum=$(awk -v a="$bc" -v b="$derive_cpu_us" 'BEGIN { print a + b }')
    qf=$(cell quorvane "$z" framed_us)
    echo "| ${names[$z]} | $(fmt 1000 0 "$qf") | $(fmt 1000 0 "$sum") | $(ratio "$qf" "$sum") | $(ratio "$(cell quorvane "$z" ready_cpu_us)" "$cpu_sum") | $(diff_mib "$(cell quorvane "$z" maxrss_kb)" "$(cell bare_qt_window "$z" maxrss_kb)") | $(diff_mib "$(cell quorvane "$z" ready_rss_kb)" "$(cell bare_qt_window "$z" ready_rss_kb)") | $(ratio "$(cell quorvane "$z" key_cpu_us)" "$key0") |"
done
echo
if ((${#skipped[@]})); then
    joined=$(printf '%s, ' "${skipped[@]}")
    echo "Not installed here, so not measured: ${joined%, }."
    echo
fi
cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n1)
versions=$(dpkg-query -W -f '${Package} ${Version}, ' libqt6core6 featherpad mousepad gedit kwrite vim-gtk3 2>/dev/null || true)
echo "Machine: ${cpu:-unknown CPU}, $(nproc) cores, kernel $(uname -r); ${versions%, }; load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)."
if [[ -s $work/failures ]]; then
    echo
    echo "Failed runs (not counted):"
    sed 's/^/- /' "$work/failures"
fi
