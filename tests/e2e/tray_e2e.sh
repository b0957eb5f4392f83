#!/usr/bin/env bash
# The real stovary under a private Xvfb with openbox and a tray host:
#  - its icon is embedded in the tray and the panel shortcut (Super+Space)
#    reaches the toggle;
#  - texts and an image copied with xclip are stored;
#  - a second stovary makes the first quit and takes over;
#  - "Pause Copying > For 15 Minutes" from the tray menu stops capture and
#    "Resume Copying" starts it again;
#  - a clean quit leaves everything in the store, checkpointed;
#  - in double-tap mode two taps of Alt reach the toggle and the shortcut is off;
#  - "Quit Stovary" from the menu quits cleanly.
# Usage: tray_e2e.sh <path to stovary>. Exits 77 (skipped) without the tools.
set -uo pipefail

stovary=$1
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; dump_logs; exit 1; }

for tool in Xvfb openbox trayer xclip xdotool xwininfo sqlite3; do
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
dump_logs() { for f in "$work"/*.log; do echo "--- $f"; cat "$f"; done; }

export HOME=$work/home
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
export XDG_RUNTIME_DIR=$work/run
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS QT_QPA_PLATFORM WAYLAND_DISPLAY
store=$XDG_DATA_HOME/Stovary/default.store

# Waits up to $1 tenths of a second for the command after it to succeed.
wait_for() {
  local tries=$1; shift
  for _ in $(seq "$tries"); do "$@" && return 0; sleep 0.1; done
  return 1
}

# Xvfb picks a free display itself and writes its number to fd 3.
Xvfb -displayfd 3 -noreset -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
wait_for 50 test -s "$work/display" || skip "Xvfb did not start"
display=$(head -n1 "$work/display")
export DISPLAY=:$display
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
trayer --edge top --align right --widthtype request --height 24 >"$work/trayer.log" 2>&1 &
pids+=($!)
wait_for 50 sh -c 'xwininfo -root -tree | grep -q "\"panel\": (\"panel\" \"trayer\")"' || skip "the tray host did not start"

start_stovary() { # $1: log name
  "$stovary" >"$work/$1.log" 2>&1 &
  last_pid=$!
  pids+=("$last_pid")
}
stored_count() { sqlite3 "file:$store?mode=ro" "SELECT count(*) FROM ClipboardItem WHERE $1" 2>/dev/null || echo 0; }
is_stored() { [ "$(stored_count "textContent = '$1'")" -ge 1 ]; }
copy_text() { printf '%s' "$1" | xclip -selection clipboard 2>/dev/null; sleep 0.6; }
tray_icon_geometry() { xwininfo -root -tree | grep '("stovary" "Stovary")' | grep -oE '[0-9]+x[0-9]+\+-?[0-9]+\+-?[0-9]+ +\+[0-9]+\+[0-9]+' | tail -1; }

# --- first copy: tray icon, shortcut, capture ------------------------------
start_stovary first
first=$last_pid
wait_for 100 sh -c 'xwininfo -root -tree | grep -q "(\"stovary\" \"Stovary\")  22x22\|(\"stovary\" \"Stovary\")  2[0-9]x2[0-9]"' \
  || fail "the tray icon was not embedded in the tray host"
wait_for 50 test -e "$store" || fail "no history store at $store"

# The shortcut is grabbed near the end of start-up: press until it answers.
press_shortcut() { xdotool key super+space; sleep 0.3; grep -q "togglePanel" "$work/first.log"; }
wait_for 30 press_shortcut || fail "Super+Space did not reach the panel toggle"

sleep 0.5
copy_text "e2e first text"
copy_text "e2e second text"
base64 -d >"$work/red.png" <<'PNG'
iVBORw0KGgoAAAANSUhEUgAAAAQAAAAECAIAAAAmkwkpAAAAEElEQVR4nGP4z8AARwzEcQCukw/x0F8jngAAAABJRU5ErkJggg==
PNG
xclip -selection clipboard -t image/png -i "$work/red.png" 2>/dev/null
sleep 0.6
wait_for 30 is_stored "e2e second text" || fail "copied text was not stored"
wait_for 30 sh -c "[ \"\$(sqlite3 'file:$store?mode=ro' \"SELECT count(*) FROM ClipboardItem WHERE itemType = 'media'\")\" -ge 1 ]" \
  || fail "the copied image was not stored"

# --- a second copy takes over -------------------------------------------------
start_stovary second
second=$last_pid
wait_for 50 sh -c "! kill -0 $first 2>/dev/null" || fail "the first copy did not quit when the second started"
wait "$first"; first_status=$?
[ "$first_status" -eq 0 ] || fail "the first copy exited with $first_status"
kill -0 "$second" 2>/dev/null || fail "the second copy did not keep running"
wait_for 100 sh -c 'xwininfo -root -tree | grep -q "(\"stovary\" \"Stovary\")  2[0-9]x2[0-9]"' || fail "no tray icon after the takeover"
sleep 0.5
copy_text "e2e after takeover"
wait_for 30 is_stored "e2e after takeover" || fail "the second copy does not capture"

# --- pause from the tray menu -------------------------------------------------
open_tray_menu() {
  local geometry x y
  geometry=$(tray_icon_geometry)
  [ -n "$geometry" ] || fail "cannot find the tray icon"
  x=$(echo "$geometry" | sed -E 's/.*\+([0-9]+)\+([0-9]+)$/\1/')
  y=$(echo "$geometry" | sed -E 's/.*\+([0-9]+)\+([0-9]+)$/\2/')
  xdotool mousemove $((x + 10)) $((y + 10)) click 3
  sleep 0.8
}
defaults=$XDG_CONFIG_HOME/Stovary/defaults.json
open_tray_menu
# "Open Stovary", then "Pause Copying", into its submenu, "For 15 Minutes".
xdotool key Down Down Right
sleep 0.4
xdotool key Return
wait_for 30 grep -q '"captureResumesAt"' "$defaults" || fail "the menu did not pause capture"
copy_text "e2e while paused"
sleep 1
is_stored "e2e while paused" && fail "a copy made while paused was stored"

open_tray_menu
# "Open Stovary", then "Resume Copying".
xdotool key Down Down Return
wait_for 30 sh -c "! grep -q '\"captureResumesAt\"' '$defaults'" || fail "the menu did not resume capture"
copy_text "e2e after resume"
wait_for 30 is_stored "e2e after resume" || fail "capture did not resume"

# --- clean quit ---------------------------------------------------------------
kill -TERM "$second"
wait "$second"; second_status=$?
[ "$second_status" -eq 0 ] || fail "stovary exited with $second_status"
[ ! -s "$store-wal" ] || fail "the write-ahead log was not checkpointed at quit"
for text in "e2e first text" "e2e second text" "e2e after takeover" "e2e after resume"; do
  is_stored "$text" || fail "\"$text\" is missing from the store after quit"
done
[ "$(stored_count "itemType = 'media'")" -eq 1 ] || fail "the image is missing from the store after quit"
is_stored "e2e while paused" && fail "a copy made while paused was stored"

# --- double-tap mode ---------------------------------------------------------------
sed -i 's/"activationMode": "shortcut"/"activationMode": "doubleTap"/' "$defaults"
grep -q '"activationMode": "doubleTap"' "$defaults" || fail "cannot switch the activation mode in $defaults"
start_stovary third
third=$last_pid
double_tap() { xdotool key Alt_L Alt_L; sleep 0.3; grep -q "togglePanel" "$work/third.log"; }
wait_for 30 double_tap || fail "a double tap of Alt did not reach the panel toggle"
toggles=$(grep -c "togglePanel" "$work/third.log")
xdotool key super+space
sleep 0.5
[ "$(grep -c "togglePanel" "$work/third.log")" -eq "$toggles" ] || fail "the shortcut still toggles in double-tap mode"
# "Quit Stovary" is the menu's last item.
open_tray_menu
xdotool key Up Return
wait_for 50 sh -c "! kill -0 $third 2>/dev/null" || fail "\"Quit Stovary\" did not quit"
wait "$third" || fail "stovary did not quit cleanly from its menu"
echo "PASS"
