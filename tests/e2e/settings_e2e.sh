#!/usr/bin/env bash
# The settings window of the real stovary under a private Xvfb with openbox
# and a tray host:
#  - "Settings…" in the tray menu opens it;
#  - the history limit typed on the History tab and the shortcut recorded on
#    the Shortcuts tab are stored;
#  - after a restart both are kept, the new shortcut reaches the panel
#    toggle and the old one does nothing.
# Usage: settings_e2e.sh <path to stovary>. Exits 77 (skipped) without the tools.
set -uo pipefail

stovary=$1
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; dump_logs; exit 1; }

for tool in Xvfb openbox trayer xdotool xwininfo; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done
[ -x "$stovary" ] || fail "no stovary at $stovary"

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
dump_logs() { for f in "$work"/*.log; do echo "--- $f"; cat "$f"; done; [ -f "$defaults" ] && cat "$defaults"; }

export HOME=$work/home
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
export XDG_RUNTIME_DIR=$work/run
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS QT_QPA_PLATFORM WAYLAND_DISPLAY XDG_CURRENT_DESKTOP
defaults=$XDG_CONFIG_HOME/Stovary/defaults.json

wait_for() { # $1 tenths of a second for the command after it to succeed
  local tries=$1; shift
  for _ in $(seq "$tries"); do "$@" && return 0; sleep 0.1; done
  return 1
}

Xvfb -displayfd 3 -noreset -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
wait_for 50 test -s "$work/display" || skip "Xvfb did not start"
export DISPLAY=:$(head -n1 "$work/display")
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
trayer --edge top --align right --widthtype request --height 24 >"$work/trayer.log" 2>&1 &
pids+=($!)
wait_for 50 sh -c 'xwininfo -root -tree | grep -q "\"panel\": (\"panel\" \"trayer\")"' || skip "the tray host did not start"

start_stovary() { # $1: log name
  "$stovary" >"$work/$1.log" 2>&1 &
  last_pid=$!
  pids+=("$last_pid")
  wait_for 100 sh -c 'xwininfo -root -tree | grep -q "(\"stovary\" \"Stovary\")  2[0-9]x2[0-9]"' \
    || fail "the tray icon was not embedded in the tray host"
}
tray_icon_geometry() { xwininfo -root -tree | grep '("stovary" "Stovary")' | grep -oE '[0-9]+x[0-9]+\+-?[0-9]+\+-?[0-9]+ +\+[0-9]+\+[0-9]+' | tail -1; }
open_tray_menu() {
  local geometry x y
  geometry=$(tray_icon_geometry)
  [ -n "$geometry" ] || fail "cannot find the tray icon"
  x=$(echo "$geometry" | sed -E 's/.*\+([0-9]+)\+([0-9]+)$/\1/')
  y=$(echo "$geometry" | sed -E 's/.*\+([0-9]+)\+([0-9]+)$/\2/')
  xdotool mousemove $((x + 10)) $((y + 10)) click 3
  sleep 0.8
}
toggles() { grep -c "togglePanel" "$work/$1.log"; }
# Presses a key combination until the panel toggle answers (the shortcut is
# grabbed near the end of start-up).
press_until_toggle() { # $1 log, $2 keys
  local before; before=$(toggles "$1")
  for _ in $(seq 30); do
    xdotool key "$2"; sleep 0.3
    [ "$(toggles "$1")" -gt "$before" ] && return 0
  done
  return 1
}
settings_window() { xdotool search --onlyvisible --name '^Stovary Settings$' 2>/dev/null | head -n1; }
click_in() { # window-relative x y
  xdotool mousemove --window "$window" "$1" "$2" click 1
  sleep 0.4
}

# --- open the window from the tray menu ------------------------------------------
start_stovary first
first=$last_pid
press_until_toggle first super+space || fail "Super+Space did not reach the panel toggle"
open_tray_menu
# From the bottom: "Quit Stovary", "Check for Updates…", "Settings…".
xdotool key Up Up Up Return
wait_for 50 sh -c '[ -n "$(xdotool search --onlyvisible --name "^Stovary Settings$" 2>/dev/null)" ]' \
  || fail "\"Settings…\" did not open the settings window"
window=$(settings_window)
xdotool windowactivate --sync "$window" 2>/dev/null
sleep 0.5

# --- History tab: type a limit and leave the field with Return -----------------------
click_in 261 30
click_in 356 112
xdotool key ctrl+a BackSpace
xdotool type --delay 50 "120"
xdotool key Return
wait_for 30 grep -q '"historyLimit": 120' "$defaults" || fail "the typed history limit was not stored"

# --- Shortcuts tab: record Ctrl+Alt+K -------------------------------------------------
click_in 331 30
click_in 333 148
xdotool key ctrl+alt+k
wait_for 30 grep -q '"togglePanel": "Ctrl+Alt+K"' "$defaults" || fail "the recorded shortcut was not stored"
# Live: the new shortcut toggles at once, the old one no more.
press_until_toggle first ctrl+alt+k || fail "the recorded shortcut did not reach the panel toggle"

# --- quit, restart: both kept -----------------------------------------------------------
kill -TERM "$first"
wait "$first" || fail "stovary did not quit cleanly"
grep -q '"historyLimit": 120' "$defaults" || fail "the history limit was lost at quit"
start_stovary second
second=$last_pid
press_until_toggle second ctrl+alt+k || fail "after a restart the recorded shortcut does not reach the panel toggle"
before=$(toggles second)
xdotool key super+space
sleep 0.6
[ "$(toggles second)" -eq "$before" ] || fail "the old shortcut still toggles the panel"
grep -q '"togglePanel": "Ctrl+Alt+K"' "$defaults" || fail "the recorded shortcut was lost at the restart"
grep -q '"historyLimit": 120' "$defaults" || fail "the history limit was lost at the restart"
kill -TERM "$second"
wait "$second" || fail "stovary did not quit cleanly after the restart"
echo "PASS"
