#!/usr/bin/env bash
# Runs the pasteboard-read benchmark (stovary_pasteboard_read_bench) on a
# private Xvfb display: the capture's own work per copy and its X round trips.
# Usage: bench/pasteboard_read.sh [build folder] [benchmark arguments...]
set -euo pipefail

build=${1:-build}
shift || true
bench=$build/bench/stovary_pasteboard_read_bench
[ -x "$bench" ] || { echo "$bench is not built"; exit 1; }
command -v Xvfb >/dev/null 2>&1 || { echo "Xvfb is not installed"; exit 1; }

work=$(mktemp -d)
Xvfb -displayfd 3 -noreset -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
DISPLAY=:$(head -n1 "$work/display") QT_QPA_PLATFORM=xcb "$bench" "$@"
