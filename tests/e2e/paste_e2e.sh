#!/usr/bin/env bash
# Pasting into other programs on a real X server: a private Xvfb with
# openbox, a plain Qt text window, xterm (Shift+Insert, PRIMARY) and st
# (Ctrl+Shift+V). The driver chooses items from a stand-in panel and checks
# that each text arrives and the clipboard is restored; it prints the median
# time from the choice to the text's arrival.
# Usage: paste_e2e.sh <driver> <target window> [runs]. Exits 77 without the tools.
set -uo pipefail

driver=$1
target_window=$2
runs=${3:-20}
skip() { echo "SKIP: $*"; exit 77; }

for tool in Xvfb openbox xclip xprop xdotool; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

export HOME=$work/home
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
export XDG_RUNTIME_DIR=$work/run
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS QT_QPA_PLATFORM WAYLAND_DISPLAY

wait_for() {
  local tries=$1; shift
  for _ in $(seq "$tries"); do "$@" && return 0; sleep 0.1; done
  return 1
}

Xvfb -displayfd 3 -noreset -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
wait_for 50 test -s "$work/display" || skip "Xvfb did not start"
export DISPLAY=:$(head -n1 "$work/display")
openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
wait_for 100 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' || skip "openbox did not start"

terminals=()
command -v xterm >/dev/null 2>&1 && terminals+=("xterm=xterm")
command -v st >/dev/null 2>&1 && terminals+=("st=st")
[ ${#terminals[@]} -gt 0 ] || echo "note: no terminal installed (xterm, st); only the plain window is tried"

"$driver" "$runs" "$target_window" "${terminals[@]}"
