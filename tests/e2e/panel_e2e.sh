#!/usr/bin/env bash
# The panel window of the real stovary under a private Xvfb with openbox
# and a tray host, with an xterm of its own as the window the user works in:
#  - Super+Space shows the panel, centred on the screen under the pointer,
#    active, above other windows, off the taskbar, on every desktop;
#  - Escape hides it and the xterm has the keyboard again;
#  - a click into the xterm hides it and leaves the xterm active;
#  - after the panel was moved and resized it comes back at that corner and size;
#  - shortcut to shown and to hidden again, median of 20 (printed).
# A screenshot of the shown panel is saved to $2 (a folder, made if needed).
# Usage: panel_e2e.sh <path to stovary> <artifact folder>. Exits 77 (skipped) without the tools.
set -uo pipefail

e2e_args=(stovary artifacts)
e2e_tools=(xterm xclip xprop import sqlite3)
source "$(dirname "$0")/e2e_prologue.sh"

xterm -title e2e-target -geometry 80x20+40+40 >"$work/xterm.log" 2>&1 &
pids+=($!)
wait_for 50 window_shown --name '^e2e-target$' || fail "the xterm did not appear"
target=$(shown_windows --name '^e2e-target$' | head -1)

start_stovary stovary

geometry_of() { xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width:/{w=$2} /Height:/{h=$2} END{print x, y, w, h}'; }
is_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }
focus_target() { xdotool windowactivate --sync "$target" >/dev/null 2>&1; wait_for 30 is_active "$target"; }

# Three kinds of history: the panel shows three columns (history, text, links).
wait_for_tray_icon || fail "the tray icon did not appear"
printf 'e2e panel text' | xclip -selection clipboard
wait_for 100 count_is 1 || fail "the text copy was not stored"
printf 'https://example.com/e2e' | xclip -selection clipboard
wait_for 100 count_is 2 || fail "the link copy was not stored"

# --- first show: shortcut, placement, focus, window-manager hints --------------
focus_target || fail "cannot activate the xterm"
xdotool mousemove 600 300
wait_for 30 press_for_panel super+space || fail "Super+Space did not show the panel"
panel=$(panel_window)
wait_for 30 is_active "$panel" || fail "the shown panel does not have the keyboard"
read -r x y w h <<<"$(geometry_of "$panel")"
[ "$w" -eq 480 ] && [ "$h" -eq 500 ] || fail "the panel is ${w}x$h, not 480x500 for three columns"
# Centred on the screen's work area (the tray host takes a strip at the top).
read -r ax ay aw ah <<<"$(xprop -root _NET_WORKAREA | sed -E 's/.*= ([0-9]+), ([0-9]+), ([0-9]+), ([0-9]+).*/\1 \2 \3 \4/')"
cx=$((ax + aw / 2)) cy=$((ay + ah / 2))
[ $((x + w / 2 - cx)) -ge -2 ] && [ $((x + w / 2 - cx)) -le 2 ] && [ $((y + h / 2 - cy)) -ge -2 ] && [ $((y + h / 2 - cy)) -le 2 ] \
  || fail "the panel at $x,$y ${w}x$h is not centred on the work area $ax,$ay ${aw}x$ah"
states=$(xprop -id "$panel" _NET_WM_STATE)
for state in _NET_WM_STATE_SKIP_TASKBAR _NET_WM_STATE_ABOVE; do
  echo "$states" | grep -q "$state" || fail "the panel lacks $state: $states"
done
xprop -id "$panel" _NET_WM_DESKTOP | grep -q "4294967295" || fail "the panel is not on every desktop"
panel_ready || fail "the shown panel did not settle"
import -window root "$artifacts/panel-shown.png" || fail "no screenshot"

# --- Escape hides it and the xterm has the keyboard again ----------------------
xdotool key Escape
wait_for 30 panel_hidden || fail "Escape did not hide the panel"
wait_for 30 is_active "$target" || fail "the xterm did not get the keyboard back"

# --- a click into the xterm hides it, the xterm keeps the keyboard ---------------
xdotool key super+space
wait_for 30 panel_window >/dev/null || fail "the panel did not show again"
wait_for 30 is_active "$(panel_window)" || fail "the panel shown again does not have the keyboard"
xdotool mousemove 100 100 click 1
wait_for 30 panel_hidden || fail "a click outside did not hide the panel"
wait_for 30 is_active "$target" || fail "the clicked xterm is not active"

# --- moved and resized, it comes back at that corner and size -------------------
xdotool mousemove 600 300
xdotool key super+space
wait_for 30 panel_window >/dev/null || fail "the panel did not show for the move"
panel=$(panel_window)
xdotool windowmove "$panel" 700 150
xdotool windowsize "$panel" 520 560
wait_for 30 sh -c "xwininfo -id $panel | grep -q 'Width: 520'" || fail "the panel was not resized"
caught_up "$panel" || fail "stovary did not answer after the resize"
xdotool key Escape
wait_for 30 panel_hidden || fail "Escape did not hide the moved panel"
grep -q '"ClipboardPanelSize": "{520, 560}"' "$defaults" || fail "the size was not saved: $(grep -A2 ClipboardPanel "$defaults")"
xdotool mousemove 200 600
xdotool key super+space
wait_for 30 panel_window >/dev/null || fail "the panel did not show after the move"
read -r x y w h <<<"$(geometry_of "$(panel_window)")"
[ "$x $y $w $h" = "700 150 520 560" ] || fail "the panel came back at $x $y $w $h, not 700 150 520 560"
import -window root "$artifacts/panel-moved.png" || fail "no screenshot"
xdotool key Escape
wait_for 30 panel_hidden || fail "Escape did not hide the panel"

# --- speed: shortcut to shown and to hidden, median of 20 ----------------------
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
median() { sort -n | awk '{a[NR]=$1} END{print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
shown_times=() hidden_times=()
for _ in $(seq 20); do
  focus_target
  t0=$(now_ms); xdotool key super+space
  until panel_window >/dev/null; do :; done
  shown_times+=($(( $(now_ms) - t0 )))
  t0=$(now_ms); xdotool key Escape
  until panel_hidden; do :; done
  hidden_times+=($(( $(now_ms) - t0 )))
done
echo "shortcut to shown: median $(printf '%s\n' "${shown_times[@]}" | median) ms; to hidden: median $(printf '%s\n' "${hidden_times[@]}" | median) ms (polling with xdotool)"
echo "PASS"
