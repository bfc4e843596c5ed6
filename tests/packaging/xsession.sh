# Sourced by the packaging tests that run the editor they installed: a
# private X display, the windows of one process by their exact caption, and
# the check that printing is loaded only when a print command first runs.
# The sourcing script defines fail() and $tmp (a scratch folder it removes),
# and kills $xvfb_pid when it ends.
# shellcheck shell=bash disable=SC2154,SC2034

# Starts Xvfb on a free display and exports DISPLAY; sets xvfb_pid.
start_display() {
    Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp 5>"$tmp/display" 2>"$tmp/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
    [ -s "$tmp/display" ] || { echo "FAIL: Xvfb did not start"; cat "$tmp/xvfb.log"; exit 1; }
    DISPLAY=:$(head -n1 "$tmp/display")
    export DISPLAY
    export QT_QPA_PLATFORM=xcb
}

# Prints the id of the first top-level window named exactly $1 (of process
# $2 when given, by the _NET_WM_PID Qt sets), waiting for it up to $3 seconds
# (60 by default, which only a broken program reaches).
wait_window() {
    local name=$1 pid=${2:-} seconds=${3:-60} id
    for _ in $(seq $((seconds * 5))); do
        for id in $(xwininfo -root -tree 2>/dev/null | awk -v name="\"$name\"" 'index($0, name) { print $1 }'); do
            if [ -z "$pid" ] || [ "$(xprop -id "$id" _NET_WM_PID 2>/dev/null | sed -n 's/.*= *//p')" = "$pid" ]; then
                echo "$id"
                return 0
            fi
        done
        sleep 0.2
    done
    return 1
}

# The shared objects process $1 has mapped, one path a line; fails when its
# maps cannot be read (the editor makes itself undumpable, so only root
# reads them).
mapped_files() {
    local maps
    maps=$(awk 'NF >= 6 { print $6 }' "/proc/$1/maps" 2>/dev/null | sort -u)
    [ -n "$maps" ] && echo "$maps"
}

# Presses Ctrl+P in window $1 of process $2, as the user would, until the
# window named $3 shows (up to 60 s). A key that comes while the program has
# not yet taken the focus in is lost, so it is pressed again; once the
# window shows, the main window under it takes no more keys.
press_print_key() {
    local win=$1 pid=$2 name=$3
    for _ in $(seq 30); do
        timeout 10 xdotool windowfocus --sync "$win" >/dev/null 2>&1 || true
        xdotool key --window "$win" ctrl+p || return 1
        wait_window "$name" "$pid" 2 >/dev/null && return 0
    done
    return 1
}

# start_editor EDITOR: EDITOR, untitled, run from $tmp; sets editor_pid and,
# once its main window shows, editor_win. Fails (and says so) when no window
# shows; stop_editor ends it either way.
start_editor() {
    (cd "$tmp" && exec "$1") >"$tmp/print-editor.log" 2>&1 &
    editor_pid=$!
    editor_win=$(wait_window "QUORVANE Windows Application - Untitled" "$editor_pid") && return 0
    fail "$1 showed no window"
    cat "$tmp/print-editor.log"
    return 1
}

stop_editor() {
    kill "$editor_pid" 2>/dev/null || true
    wait "$editor_pid" 2>/dev/null || true
}

# print_on_demand EDITOR MODULE: EDITOR (untitled) starts with neither Qt's
# print support nor the printing module loaded; Ctrl+P opens the "Print"
# dialog, and only then are both loaded, the module from MODULE (its full
# path: beside liblogin.so, found from the editor's own place).
print_on_demand() {
    local editor=$1 module maps readable=1
    # The maps name files with every symbolic link resolved.
    module=$(realpath "$2")
    if start_editor "$editor"; then
        # Only root reads an undumpable program's maps; another user's run
        # checks the dialog alone.
        maps=$(mapped_files "$editor_pid") || {
            readable=0
            if [ "$(id -u)" -eq 0 ]; then fail "the maps of $editor cannot be read"; else
                echo "NOTE: not root: what $editor has loaded is not checked"; fi
        }
        if grep -q 'libQt6PrintSupport' <<<"$maps"; then fail "$editor loads Qt's print support at start"; fi
        if grep -q 'libqvprint' <<<"$maps"; then fail "$editor loads the printing module at start"; fi
        if press_print_key "$editor_win" "$editor_pid" "Print"; then
            if [ "$readable" -eq 1 ]; then
                maps=$(mapped_files "$editor_pid") || true
                grep -qxF "$module" <<<"$maps" ||
                    fail "$editor printed without $module: $(grep qvprint <<<"$maps" || echo 'no module')"
                grep -q 'libQt6PrintSupport' <<<"$maps" || fail "$editor printed without Qt's print support"
            fi
        else
            fail "Ctrl+P in $editor showed no Print dialog"
            xwininfo -root -tree | grep '"' | head -20 || true
            cat "$tmp/print-editor.log"
        fi
    fi
    stop_editor
}

# print_unavailable EDITOR: with no printing module beside it, Ctrl+P in
# EDITOR shows a message box (the application's caption) and the editor runs
# on.
print_unavailable() {
    local editor=$1
    if start_editor "$editor"; then
        if press_print_key "$editor_win" "$editor_pid" "QUORVANE Windows Application"; then
            kill -0 "$editor_pid" 2>/dev/null || fail "$editor ended after its message box"
        else
            fail "Ctrl+P in $editor without its printing module showed no message box"
            xwininfo -root -tree | grep '"' | head -20 || true
        fi
        if grep -q 'libQt6PrintSupport' <<<"$(mapped_files "$editor_pid" || true)"; then
            fail "$editor loads Qt's print support without its printing module"
        fi
    fi
    stop_editor
}
