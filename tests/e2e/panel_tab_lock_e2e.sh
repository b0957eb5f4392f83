#!/usr/bin/env bash
# The tab layout's lock across a resize in the real stovary under a private
# Xvfb with openbox and a tray host: in tabs at 600 px the history is cleared
# and refilled with one text (the panel narrows to 360 px for two columns),
# then with a link, a colour and a file (five columns, still 360 px). The
# left edge dragged out to 685 px keeps the tabs: five columns side by side
# would be 137 px each, narrower than a column may be.
# Screenshots go to $2 (a folder, made if needed).
# Usage: panel_tab_lock_e2e.sh <path to stovary> <artifact folder>. Exits 77 without the tools.
set -uo pipefail

e2e_args=(stovary artifacts)
e2e_tools=(xclip xwininfo xprop sqlite3 import)
source "$(dirname "$0")/e2e_prologue.sh"

panel_width_is() { local w; read -r _ _ w _ <<<"$(panel_geometry)"; [ "$w" = "$1" ]; }
tab_lock_is() { grep -q "\"ClipboardPanelTabModeLock\": $1" "$defaults" 2>/dev/null; }
show_panel() {
  xdotool mousemove 640 300
  wait_for 30 press_for_panel super+space || fail "Super+Space did not show the panel"
  wait_for 50 panel_settled || fail "the shown panel did not settle"
}
# Presses at ($1, $2) and moves the pointer to x = $3 in steps of 20 px,
# each taken up by the panel before the next; the caller releases.
drag_edge_to() {
  local x=$1 y=$2 to=$3 step
  step=$(( to > x ? 20 : -20 ))
  xdotool mousemove "$x" "$y" mousedown 1
  while [ "$x" -ne "$to" ]; do
    x=$((x + step))
    if { [ "$step" -gt 0 ] && [ "$x" -gt "$to" ]; } || { [ "$step" -lt 0 ] && [ "$x" -lt "$to" ]; }; then x=$to; fi
    xdotool mousemove "$x" "$y"
    caught_up "$(panel_window)" || fail "stovary did not answer during the resize"
  done
}
copy_file() { copy_text "$(printf 'file://%s\n' "$1")" text/uri-list; }

start_stovary first
finish_onboarding || fail "the first launch showed no first-run window, or stepping through it did not close it"
wait_for 50 test -e "$store" || fail "no history store at $store"
mkdir -p "$work/files" && echo "e2e" >"$work/files/notes.txt"
copy_text "e2e plain text"
copy_text "https://example.com/e2e"
copy_text "#ff8800"
copy_file "$work/files/notes.txt"
wait_for 30 count_is 4 || fail "the copies were not stored: $(count)"

# --- tabs at 600 px -----------------------------------------------------------------
show_panel
read -r px py pw ph <<<"$(panel_geometry)"
[ "$pw" -eq 800 ] || fail "five columns gave a panel ${pw} px wide, not 800"
drag_edge_to $((px + pw - 3)) $((py + 250)) $((px + 597))
xdotool mouseup 1
wait_for 20 panel_width_is 600 || fail "the right edge did not narrow the panel to 600 px: $(panel_geometry)"
wait_for 20 tab_lock_is true || fail "600 px for five columns did not lock the tabs"

# --- cleared to two kinds, then five again: the panel stays narrow --------------------
# The search field keeps the keyboard through the resize: the keys go to it at once.
xdotool type --delay 40 "/clear"
xdotool key Return
wait_for 30 alert_window >/dev/null \
  || fail "\"/clear\" and Return did not ask first (panel: $(panel_geometry || echo 'not shown'), keyboard on $(xdotool getactivewindow))"
alert=$(alert_window)
wait_for 50 window_active "$alert" || fail "the confirmation did not take the keyboard"
caught_up "$alert" || fail "stovary did not answer once the confirmation had the keyboard"
xdotool key shift+Tab space # "Clear"
wait_for 30 count_is 0 || fail "Clear left $(count) items"
panel_shown || show_panel
copy_text "e2e text after the clear"
wait_for 20 panel_width_is 360 || fail "two columns in tabs did not narrow the panel to 360 px: $(panel_geometry)"
copy_text "https://example.com/again"
copy_text "#00aaff"
copy_file "$work/files/notes.txt"
wait_for 30 count_is 4 || fail "the second copies were not stored: $(count)"
wait_for 50 panel_settled || fail "the panel did not settle after the copies"
panel_width_is 360 || fail "five columns in tabs widened the panel: $(panel_geometry)"
import -window root "$artifacts/tab-lock-narrow.png" || fail "no screenshot"

# --- widened by hand to 685 px: still tabs --------------------------------------------
read -r px py pw ph <<<"$(panel_geometry)"
drag_edge_to $((px + 3)) $((py + 250)) $((px + pw - 685 + 3))
import -window root "$artifacts/tab-lock-resizing.png" || fail "no screenshot"
xdotool mouseup 1
wait_for 20 panel_width_is 685 || fail "the left edge did not widen the panel to 685 px: $(panel_geometry)"
wait_for 50 panel_settled || fail "the panel did not settle after the resize"
import -window root "$artifacts/tab-lock-released.png" || fail "no screenshot"
tab_lock_is true || fail "at 685 px five columns of 137 px were laid out instead of the tabs"
echo "PASS"
