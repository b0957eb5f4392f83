#!/usr/bin/env bash
# Wheel steps over the panel's list rows in the real stovary under a private
# Xvfb with openbox: the swipe tracker watches every wheel event of the
# program, and a mouse wheel must get through it untouched.
#  - sideways notches of a tilt wheel over a row leave the row where it is
#    (a mouse wheel never swipes a row open);
#  - downward notches over the same row still scroll the History column.
# Screenshots go to $2 (a folder, made if needed).
# Usage: wheel_rows_e2e.sh <path to stovary> <artifact folder>. Exits 77 (skipped) without the tools.
set -uo pipefail

e2e_args=(stovary artifacts)
e2e_tools=(xclip sqlite3 import compare)
source "$(dirname "$0")/e2e_prologue.sh"

# The History column below its header, as a picture in $1 (short of the
# column's trailing edge, where the hover preview opens beside the row).
shoot_history() { import -window root -crop "120x260+$((px + 12))+$((py + 115))" +repage "$1" || fail "no screenshot"; }
# How many pixels differ between two pictures.
differing() { compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1; }

start_stovary first
finish_onboarding || fail "the first launch showed no first-run window, or stepping through it did not close it"
wait_for 50 test -e "$store" || fail "no history store at $store"
for i in $(seq 1 14); do copy_text "$(printf 'wheel test line %02d' "$i")"; done
wait_for 50 count_is 14 || fail "the copies were not stored: $(count)"

xdotool mousemove 600 300
wait_for 30 press_for_panel super+space || fail "Super+Space did not show the panel"
panel_ready || fail "the shown panel did not settle"
read -r px py <<<"$(panel_origin)"
# Move onto the second row of the History column (it turns hovered, the
# row a swipe would move), then take the picture.
for y in 180 190 200; do xdotool mousemove $((px + 90)) $((py + y)); caught_up "$(panel_window)"; done
# Until the picture holds still (the hover look has been drawn).
settled() {
  shoot_history "$artifacts/wheel-before.png"
  sleep 0.2
  shoot_history "$artifacts/wheel-again.png"
  [ "$(differing "$artifacts/wheel-before.png" "$artifacts/wheel-again.png")" = 0 ]
}
wait_for 10 settled || fail "the History column did not hold still under the resting pointer"

xdotool click --repeat 6 --delay 40 6
xdotool click --repeat 6 --delay 40 7
panel_ready || fail "the panel did not settle after the sideways notches"
shoot_history "$artifacts/wheel-tilted.png"
moved=$(differing "$artifacts/wheel-before.png" "$artifacts/wheel-tilted.png")
[ "$moved" = 0 ] || fail "sideways wheel notches moved something in the History column ($moved pixels)"

xdotool click --repeat 4 --delay 40 5
panel_ready || fail "the panel did not settle after the wheel"
shoot_history "$artifacts/wheel-scrolled.png"
scrolled=$(differing "$artifacts/wheel-tilted.png" "$artifacts/wheel-scrolled.png")
[ "$scrolled" -gt 500 ] || fail "downward wheel notches did not scroll the History column ($scrolled pixels changed)"
echo "PASS"
