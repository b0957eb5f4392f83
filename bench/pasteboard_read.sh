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
trap 'kill ${xvfb_pid:-} 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT
source "$(dirname "$0")/../tests/e2e/private_desktop.sh"
start_xvfb "$work" || { echo "Xvfb did not start"; exit 1; }
QT_QPA_PLATFORM=xcb "$bench" "$@"
