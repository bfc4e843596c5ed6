#!/usr/bin/env bash
# No program or library of the build tree searches the current directory for
# libraries: every RUNPATH and RPATH entry is an absolute folder or starts
# with $ORIGIN (an empty entry, ".", or any other relative one would let a
# crafted library in the folder the program is run from be loaded). The
# programs that link liblogin.so find it through $ORIGIN, as installed; the
# printing module lies beside it, and only it links Qt's print support, which
# no program loads at start.
#   runpath.sh BUILD_DIR PRIVATE_LIBDIR
set -euo pipefail
build=$1 privlib=$2
fail() { echo "FAIL: $*" >&2; status=1; }
status=0
command -v readelf >/dev/null || { echo "SKIPPED: readelf is not installed"; exit 77; }

checked=0
while IFS= read -r -d '' f; do
    head -c 4 "$f" 2>/dev/null | grep -q $'^\x7fELF' || continue
    dyn=$(readelf -d "$f" 2>/dev/null) || continue
    checked=$((checked + 1))
    while IFS= read -r path; do
        IFS=: read -r -a entries <<<"$path:"
        # A trailing or doubled colon is an empty entry too.
        [[ $path == *::* || $path == :* || $path == *: ]] && fail "${f#"$build"/}: empty entry in [$path]"
        for e in "${entries[@]}"; do
            [[ -z $e || $e == /* || $e == '$ORIGIN' || $e == '$ORIGIN/'* ]] ||
                fail "${f#"$build"/}: relative entry '$e' in [$path]"
        done
    done < <(sed -n 's/.*(\(RUNPATH\|RPATH\)).*\[\(.*\)\]$/\2/p' <<<"$dyn")
done < <(find "$build" -path "$build/CMakeFiles" -prune -o -type f -perm -u+x -print0 -o -type f -name '*.so*' -print0)
((checked > 0)) || fail "no ELF files found under $build"

for p in bin/quorvane bin/qvn; do
    [[ -x $build/$p ]] || { fail "$p is not built"; continue; }
    grep -q "(RUNPATH).*\[\$ORIGIN/../$privlib\]" < <(readelf -d "$build/$p") ||
        fail "$p RUNPATH: $(readelf -d "$build/$p" | grep -E 'RUNPATH|RPATH' || echo none)"
    # It runs from any folder, an empty one included.
    # (grep reads ldd's whole output: with pipefail, a grep -q that stops
    # early can fail the pipe by ldd's SIGPIPE.)
    grep -q "liblogin.so => $build/" < <(cd "$(mktemp -d)" && ldd "$build/$p") ||
        fail "$p does not find liblogin.so in the build tree"
    if grep -qE 'libQt6PrintSupport|libqvprint' < <(ldd "$build/$p"); then
        fail "$p loads printing at start: $(ldd "$build/$p" | grep -E 'libQt6PrintSupport|libqvprint')"
    fi
    # The session watch only when a login watches (the editor's Qt brings
    # libsystemd under its D-Bus library; qvn and qvlogin load none).
    watch='libqvsession'
    [ "$p" = bin/quorvane ] || watch='libsystemd|libqvsession'
    if grep -qE "$watch" < <(ldd "$build/$p"); then
        fail "$p loads the session watch at start: $(ldd "$build/$p" | grep -E "$watch")"
    fi
done
module=$build/$privlib/libqvsession.so
if [ -f "$module" ]; then
    grep -q "NEEDED.*\[libsystemd" < <(readelf -d "$module") ||
        fail "libqvsession.so does not link libsystemd"
    exported=$(nm -D --defined-only "$module" | awk '$2 ~ /^[TDBVWiu]$/ { print $3 }')
    [ "$exported" = QvCreateSessionLockWatch ] ||
        fail "libqvsession.so exports: $(tr '\n' ' ' <<<"$exported")"
else
    fail "$privlib/libqvsession.so is not built beside liblogin.so"
fi
module=$build/$privlib/libqvprint.so
if [ -f "$module" ]; then
    grep -q "NEEDED.*\[libQt6PrintSupport" < <(readelf -d "$module") ||
        fail "libqvprint.so does not link Qt's print support"
    # One exported call: the entry point the editor looks up.
    exported=$(nm -D --defined-only "$module" | awk '$2 ~ /^[TDBVWiu]$/ { print $3 }')
    [ "$exported" = QvCreatePrinting ] || fail "libqvprint.so exports: $(tr '\n' ' ' <<<"$exported")"
else
    fail "$privlib/libqvprint.so is not built beside liblogin.so"
fi
exit $status
