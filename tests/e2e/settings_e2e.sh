#!/usr/bin/env bash
# The settings window of the real stovary under a private Xvfb with openbox
# and a tray host:
#  - "Settings…" in the tray menu opens it;
#  - the answer of "Check for Updates…" opens above it;
#  - the history limit typed on the History tab and the shortcut recorded on
#    the Shortcuts tab are stored;
#  - after a restart both are kept, the new shortcut reaches the panel
#    toggle and the old one does nothing;
#  - Ctrl+, in the panel opens the settings window (where the panel window exists).
# Usage: settings_e2e.sh <path to stovary>. Exits 77 (skipped) without the tools.
set -uo pipefail

e2e_args=(stovary)
e2e_tools=()
source "$(dirname "$0")/e2e_prologue.sh"
unset XDG_CURRENT_DESKTOP

toggles() { grep -c "togglePanel" "$work/$1.log"; }
# A toggle shows the panel, or (without a panel window) is logged.
toggled_since() { [ "$(toggles "$1")" -gt "$2" ] || panel_shown; }
hide_panel() {
  panel_shown || return 0
  xdotool key Escape
  wait_for 30 panel_hidden || fail "Escape did not hide the panel"
}
# Presses a key combination until the panel toggle answers (the shortcut is
# grabbed near the end of start-up), then hides the panel again.
press_until_toggle() { # $1 log, $2 keys
  local before; before=$(toggles "$1")
  for _ in $(seq 30); do
    xdotool key "$2"
    # Up to a second: a late show on a busy machine is not toggled away by the next press.
    if wait_for 10 toggled_since "$1" "$before"; then hide_panel; return 0; fi
  done
  return 1
}
settings_window() { shown_windows --name '^Stovary Settings$' | head -n1; }
click_in() { # window-relative x y
  xdotool mousemove --window "$window" "$1" "$2" click 1
  caught_up "$window" || fail "stovary did not answer after a click at $1,$2"
}

# --- open the window from the tray menu ------------------------------------------
start_stovary first
first=$last_pid
wait_for_tray_icon || fail "the tray icon was not embedded in the tray host"
finish_onboarding || fail "the first launch showed no first-run window, or stepping through it did not close it"
press_until_toggle first super+space || fail "Super+Space did not reach the panel toggle"
open_tray_menu
# From the bottom: "Quit Stovary", "Check for Updates…", "Settings…".
xdotool key Up Up Up Return
wait_for 50 window_shown --name '^Stovary Settings$' \
  || fail "\"Settings…\" did not open the settings window"
window=$(settings_window)
xdotool windowactivate --sync "$window" 2>/dev/null
caught_up "$window" || fail "stovary did not answer once its settings window had the keyboard"

# --- General tab: the update answer opens above the settings window --------------------
# The settings window floats above others; a box left without its parent
# opened below it, modal and out of reach.
stacking() { xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g'; }
box_above_settings() {
  local order box settings_hex
  settings_hex=$(printf '0x%x' "$window")
  order=$(stacking)
  box=$(comm -13 <(echo "$before_check" | tr ' ' '\n' | sort) <(echo "$order" | tr ' ' '\n' | sort) | head -n1)
  [ -n "$box" ] || return 1
  # The last window in the list is the topmost.
  [ "$(echo "$order" | tr ' ' '\n' | grep -n -x -e "$box" -e "$settings_hex" | tail -n1 | cut -d: -f2)" = "$box" ]
}
before_check=$(stacking)
click_in 102 187
wait_for 50 box_above_settings || fail "the update answer did not open above the settings window ($(stacking))"
xdotool key Return
wait_for 30 sh -c "[ \"\$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g')\" = \"$before_check\" ]" \
  || fail "Return did not close the update answer"
xdotool windowactivate --sync "$window" 2>/dev/null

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
wait_for_tray_icon || fail "no tray icon after the restart"
press_until_toggle second ctrl+alt+k || fail "after a restart the recorded shortcut does not reach the panel toggle"
before=$(toggles second)
xdotool key super+space
caught_up || fail "stovary did not answer after the old shortcut"
toggled_since second "$before" && fail "the old shortcut still toggles the panel"
grep -q '"togglePanel": "Ctrl+Alt+K"' "$defaults" || fail "the recorded shortcut was lost at the restart"

# --- Ctrl+, in the panel opens the settings window ---------------------------------------
# The panel is opened from the tray menu's first item, "Open Stovary".
open_tray_menu
xdotool key Down Return
if [ -z "$(settings_window)" ] && wait_for 30 panel_shown; then
  # The panel takes the keyboard focus once it is shown.
  wait_for 50 window_active "$(panel_window)" || fail "the panel shown from the menu did not take the keyboard"
  caught_up "$(panel_window)" || fail "stovary did not answer once the panel had the keyboard"
  xdotool key ctrl+comma
  wait_for 50 window_shown --name '^Stovary Settings$' \
    || fail "Ctrl+, in the panel did not open the settings window"
fi
grep -q '"historyLimit": 120' "$defaults" || fail "the history limit was lost at the restart"
kill -TERM "$second"
wait "$second"; status=$?; [ "$status" -eq 0 ] || fail "stovary did not quit cleanly after the restart ($status)"
echo "PASS"
