#!/usr/bin/env bash
# The panel's edges, corners and background in the real stovary under a
# private Xvfb with openbox (no compositor, so the window is cut to its
# rounded outline) and a tray host, over columns full of rows:
#  - a drag on the bottom edge over a row resizes the panel and drags no item;
#  - a drag on a bottom corner resizes on both axes, also from a press just
#    inside the rounded outline, where the corner's grab area lies;
#  - a quick click on the panel's background (the empty history's
#    placeholder), and a drag there, leave the window where it is: only the
#    search bar moves it;
#  - the window has an alpha channel only while a compositor runs: opaque
#    (depth 24) without one, 32 once xcompmgr runs and the panel was hidden
#    and shown again, and 24 again after it stopped.
# Screenshots go to $2 (a folder, made if needed).
# Usage: panel_edges_e2e.sh <path to stovary> <artifact folder>. Exits 77 without the tools.
set -uo pipefail

e2e_args=(stovary artifacts)
e2e_tools=(xclip xwininfo sqlite3 import xcompmgr)
source "$(dirname "$0")/e2e_prologue.sh"

panel_is() { [ "$(panel_geometry)" = "$1" ]; }
show_panel() {
  xdotool mousemove 640 300
  wait_for 30 press_for_panel super+space || fail "Super+Space did not show the panel"
  panel_ready || fail "the shown panel did not settle"
}
# Presses at ($1, $2) on the screen, moves by ($3, $4) in six steps, releases.
# Each step is taken up before the next: a window manager's move must start
# while the button is still down, or it follows the pointer on.
drag_from() {
  local x=$1 y=$2 dx=$3 dy=$4 i
  xdotool mousemove "$x" "$y" mousedown 1
  caught_up "$(panel_window)"
  for i in 1 2 3 4 5 6; do
    xdotool mousemove $((x + dx * i / 6)) $((y + dy * i / 6))
    caught_up "$(panel_window)"
  done
  xdotool mouseup 1
}

start_stovary first
finish_onboarding || fail "the first launch showed no first-run window, or stepping through it did not close it"
wait_for 50 test -e "$store" || fail "no history store at $store"
# --- the background neither moves the window on a quick click nor on a drag --------
# The empty history's placeholder belongs to no control.
show_panel
read -r px py pw ph <<<"$(panel_geometry)"
before="$px $py $pw $ph"
import -window root "$artifacts/edges-empty.png" || fail "no screenshot"
xdotool mousemove $((px + pw / 2)) $((py + ph / 2)) mousedown 1 sleep 0.05 mouseup 1
for i in 1 2 3 4 5; do xdotool mousemove_relative -- 20 12; caught_up "$(panel_window)"; done
panel_ready || fail "the panel did not settle after the click"
panel_is "$before" || fail "a quick click on the background moved the panel from $before to $(panel_geometry)"
drag_from $((px + pw / 2)) $((py + ph / 2)) 60 40
panel_ready || fail "the panel did not settle after the drag"
panel_is "$before" || fail "a drag on the background moved the panel from $before to $(panel_geometry)"
# The search bar still moves it (up and left: room below for the resizes).
drag_from $((px + 150)) $((py + 30)) -60 -40
moved_left() { local x; read -r x _ <<<"$(panel_geometry)"; [ $((px - x)) -ge 30 ]; }
wait_for 20 moved_left || fail "a drag on the search bar moved the panel to $(panel_geometry), not with the pointer from $before"
xdotool key Escape
wait_for 30 panel_hidden || fail "Escape did not hide the panel"

for i in $(seq 1 12); do copy_text "e2e edge row $i"; done
wait_for 30 count_is 12 || fail "the copies were not stored: $(count)"
last="e2e edge row 12"

# --- the bottom edge over a full column resizes -------------------------------------
show_panel
read -r px py pw ph <<<"$(panel_geometry)"
import -window root "$artifacts/edges-before.png" || fail "no screenshot"
drag_from $((px + 80)) $((py + ph - 3)) 0 48
wait_for 20 panel_is "$px $py $pw $((ph + 48))" \
  || fail "a drag on the bottom edge gave $(panel_geometry 2>/dev/null || echo 'no panel'), not $px $py $pw $((ph + 48))"
[ "$(xclip -o -selection clipboard 2>/dev/null)" = "$last" ] || fail "the bottom edge dragged an item"
import -window root "$artifacts/edges-bottom.png" || fail "no screenshot"

# --- the bottom-right corner, from just inside the rounded outline --------------------
read -r px py pw ph <<<"$(panel_geometry)"
# 17 px in from both sides: inside the outline (radius 28), where the corner's grab area lies.
drag_from $((px + pw - 17)) $((py + ph - 17)) 30 24
wait_for 20 panel_is "$px $py $((pw + 30)) $((ph + 24))" \
  || fail "a drag on the bottom-right corner gave $(panel_geometry 2>/dev/null || echo 'no panel'), not $px $py $((pw + 30)) $((ph + 24))"

# --- the bottom-left corner, near its tip --------------------------------------------
read -r px py pw ph <<<"$(panel_geometry)"
drag_from $((px + 11)) $((py + ph - 11)) -20 20
wait_for 20 panel_is "$((px - 20)) $py $((pw + 20)) $((ph + 20))" \
  || fail "a drag on the bottom-left corner gave $(panel_geometry 2>/dev/null || echo 'no panel'), not $((px - 20)) $py $((pw + 20)) $((ph + 20))"
[ "$(xclip -o -selection clipboard 2>/dev/null)" = "$last" ] || fail "a corner dragged an item"
import -window root "$artifacts/edges-corners.png" || fail "no screenshot"

# --- the window's alpha channel follows the compositor, changed while hidden ----------
panel_depth() { xwininfo -id "$(panel_window)" 2>/dev/null | sed -n 's/^ *Depth: //p'; }
depth_is() { [ "$(panel_depth)" = "$1" ]; }
# Hides and shows the panel; true once its window has depth $1. The program
# hears of a compositor from the display server, maybe only after a first hide.
shown_again_with_depth() {
  xdotool key Escape
  wait_for 30 panel_hidden || fail "Escape did not hide the panel"
  show_panel
  wait_for 10 depth_is "$1"
}
depth_is 24 || fail "without a compositor the panel's window has depth $(panel_depth), not an opaque 24"
xcompmgr &
compositor=$!
wait_for 5 shown_again_with_depth 32 || fail "with a compositor the panel's window has depth $(panel_depth), not 32"
import -window root "$artifacts/edges-composited.png" || fail "no screenshot"
kill "$compositor"
wait "$compositor" 2>/dev/null
wait_for 5 shown_again_with_depth 24 || fail "after the compositor stopped the panel's window has depth $(panel_depth), not 24"

echo "PASS"
