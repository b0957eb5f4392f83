#!/usr/bin/env bash
# The number badges of the real stovary under a private Xvfb with openbox:
# while Ctrl is held over the shown panel the first rows of the History
# column show their digits, and no other column does; on release they go;
# after a search and its deletion the rows show the same digits again.
# Seen as pictures: the History rows change while Ctrl is down and come back
# to what they were after it is up; the Text column never changes.
# Screenshots go to $2 (a folder, made if needed).
# Usage: number_badges_e2e.sh <path to stovary> <artifact folder>. Exits 77 (skipped) without the tools.
set -uo pipefail

e2e_args=(stovary artifacts)
e2e_tools=(xclip sqlite3 import compare)
source "$(dirname "$0")/e2e_prologue.sh"

# The rows of one column (0: the first, 1: the second) below its header, as a picture in $2.
column_width=0
top=110
shoot_column() {
  import -window root -crop "$((column_width - 8))x200+$((px + $1 * column_width + 4))+$((py + top))" +repage "$2" \
    || fail "no screenshot"
}
# How many pixels differ between two pictures.
differing() { compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1; }
history_changed() { # $1: reference picture, $2: least number of changed pixels
  shoot_column 0 "$artifacts/badges-now.png"
  [ "$(differing "$1" "$artifacts/badges-now.png")" -gt "$2" ]
}
history_same_as() {
  shoot_column 0 "$artifacts/badges-now.png"
  [ "$(differing "$1" "$artifacts/badges-now.png")" = 0 ]
}

start_stovary first
finish_onboarding || fail "the first launch showed no first-run window, or stepping through it did not close it"
wait_for 50 test -e "$store" || fail "no history store at $store"
for text in "badge text one" "badge text two" "badge text three"; do copy_text "$text"; done
wait_for 30 count_is 3 || fail "the copies were not stored: $(count)"

# Shows the panel with the pointer resting outside it (no row hovered) and
# waits until the first column holds still; $1: how many columns share the width.
show_still_panel() {
  xdotool mousemove 5 795
  wait_for 30 press_for_panel super+space || fail "Super+Space did not show the panel"
  panel_ready || fail "the shown panel did not settle"
  read -r px py <<<"$(panel_origin)"
  column_width=$(($(xwininfo -id "$(panel_window)" | sed -n 's/^ *Width: //p') / $1))
  settled() {
    shoot_column 0 "$artifacts/badges-history-up.png"
    sleep 0.3
    history_same_as "$artifacts/badges-history-up.png"
  }
  wait_for 20 settled || fail "the first column did not hold still"
}

# --- side by side: History and Text -----------------------------------------------
show_still_panel 2
shoot_column 1 "$artifacts/badges-text-up.png"

xdotool keydown ctrl
# Three digits fade in over a tenth of a second.
wait_for 20 history_changed "$artifacts/badges-history-up.png" 60 \
  || { xdotool keyup ctrl; fail "holding Ctrl showed no number badges in the History column"; }
wait_for 50 panel_settled || { xdotool keyup ctrl; fail "the badges did not settle"; }
import -window root "$artifacts/badges-held.png"
shoot_column 0 "$artifacts/badges-history-held.png"
shoot_column 1 "$artifacts/badges-text-held.png"
xdotool keyup ctrl
text_changed=$(differing "$artifacts/badges-text-up.png" "$artifacts/badges-text-held.png")
[ "$text_changed" = 0 ] || fail "holding Ctrl changed the Text column too ($text_changed pixels)"

wait_for 20 history_same_as "$artifacts/badges-history-up.png" \
  || fail "the number badges stayed after Ctrl was released ($(differing "$artifacts/badges-history-up.png" "$artifacts/badges-now.png") pixels)"
panel_shown || fail "the panel went away"

# A search narrows the History column to its oldest item, whose row takes
# the first digit; once the search is deleted the rows show their digits as
# before it.
history_still() {
  held_still() {
    shoot_column 0 "$1"
    sleep 0.3
    history_same_as "$1"
  }
  wait_for 30 held_still "$1" || fail "the History column did not hold still for $(basename "$1")"
}
xdotool type --delay 120 "one"
wait_for 30 history_changed "$artifacts/badges-history-up.png" 60 || fail "the search did not narrow the History column"
history_still "$artifacts/badges-searched-up.png"
xdotool keydown ctrl
wait_for 20 history_changed "$artifacts/badges-searched-up.png" 15 \
  || { xdotool keyup ctrl; fail "holding Ctrl showed no number badge on the row the search left"; }
wait_for 50 panel_settled || { xdotool keyup ctrl; fail "the badge did not settle"; }
import -window root "$artifacts/badges-searched-held.png"
xdotool keyup ctrl
wait_for 20 history_same_as "$artifacts/badges-searched-up.png" || fail "the searched row's badge stayed after Ctrl was released"
for _ in 1 2 3; do xdotool key --delay 120 BackSpace; done
wait_for 30 history_same_as "$artifacts/badges-history-up.png" \
  || fail "after the search was deleted the History column looks otherwise than before it"
xdotool keydown ctrl
wait_for 30 history_same_as "$artifacts/badges-history-held.png" \
  || { xdotool keyup ctrl; fail "after the search the rows show other badges than before it ($(differing "$artifacts/badges-history-held.png" "$artifacts/badges-now.png") pixels)"; }
xdotool keyup ctrl
wait_for 20 history_same_as "$artifacts/badges-history-up.png" || fail "the badges stayed after Ctrl was released"

# --- as tabs: the column shown alone carries them -------------------------------
kill "$last_pid"; wait "$last_pid" 2>/dev/null
python3 - "$defaults" <<'PY' || fail "cannot write $defaults"
import json, sys
values = json.load(open(sys.argv[1]))
values.update({"ClipboardPanelSize": "{480, 520}", "ClipboardPanelTabModeLock": True})
values.pop("ClipboardPanelPositions", None)
json.dump(values, open(sys.argv[1], "w"), indent=2)
PY
start_stovary tabs
# Up once it has windows of its own (the tray may take a while to show the icon again).
wait_for 150 sh -c "xdotool search --class stovary >/dev/null 2>&1" || fail "stovary did not start again"
# Below the tab strip.
top=150
show_still_panel 1
xdotool keydown ctrl
wait_for 20 history_changed "$artifacts/badges-history-up.png" 60 \
  || { xdotool keyup ctrl; fail "holding Ctrl showed no number badges in the tab shown"; }
wait_for 50 panel_settled || { xdotool keyup ctrl; fail "the badges did not settle"; }
import -window root "$artifacts/badges-tabs-held.png"
xdotool keyup ctrl
wait_for 20 history_same_as "$artifacts/badges-history-up.png" \
  || fail "the number badges of the tab stayed after Ctrl was released"
echo "PASS"
