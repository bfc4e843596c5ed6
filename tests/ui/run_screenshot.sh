#!/bin/sh
# Runs the screenshot test ($1 and its arguments) on a private Xvfb server
# with Qt's X11 platform; skips (exit 77) where Xvfb is not installed.
if ! command -v xvfb-run >/dev/null 2>&1 || ! command -v Xvfb >/dev/null 2>&1; then
    echo "SKIPPED: Xvfb is not installed (packages xvfb, xauth)"
    exit 77
fi
exec xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" env QT_QPA_PLATFORM=xcb "$@"
