#!/usr/bin/env bash
# Runs the large-copy benchmark (stovary_large_copy_bench) on a private Xvfb
# display: the GUI thread's longest turn, and its CPU time, while a 50 MB
# text offered by xclip is captured and stored.
# Usage: bench/large_copy.sh [build folder] [benchmark arguments...]
set -euo pipefail

build=${1:-build}
shift || true
bench=$build/bench/stovary_large_copy_bench
[ -x "$bench" ] || { echo "$bench is not built"; exit 1; }
for tool in Xvfb xclip; do
  command -v "$tool" >/dev/null 2>&1 || { echo "$tool is not installed"; exit 1; }
done

work=$(mktemp -d)
trap 'kill ${xvfb_pid:-} 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT
source "$(dirname "$0")/../tests/e2e/private_desktop.sh"
start_xvfb "$work" || { echo "Xvfb did not start"; exit 1; }
QT_QPA_PLATFORM=xcb "$bench" "$@"
