#!/usr/bin/env bash
# Dragging an item out of the real stovary's panel under a private Xvfb with
# openbox and a tray host: the pointer (XTest through xdotool) presses on the
# History column's first row, moves away in steps and lets go over another
# program's text window, which receives the item's text by the drop (XDND).
# Screenshots go to $3 (a folder, made if needed).
# Usage: panel_drag_e2e.sh <path to stovary> <target window> <artifact folder>. Exits 77 without the tools.
set -uo pipefail

e2e_args=(stovary target_window artifacts)
e2e_tools=(xclip sqlite3 import)
source "$(dirname "$0")/e2e_prologue.sh"

target_has() { case "$(target_text)" in *"$1"*) return 0 ;; esac; return 1; }
# "x y width height" of a window, its frame left out.
geometry_of() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} /Width:/{w=$NF} /Height:/{h=$NF} END{print x, y, w, h}'
}

start_stovary first
finish_onboarding || fail "the first launch showed no first-run window, or stepping through it did not close it"
wait_for 50 test -e "$store" || fail "no history store at $store"
item="e2e dragged out of the panel"
copy_text "$item"

start_target
target=$(target_id)
# The left of the screen; the panel opens under the pointer, further right.
xdotool windowmove --sync "$target" 20 250 2>/dev/null

xdotool mousemove 640 200
wait_for 30 press_for_panel super+space || fail "Super+Space did not show the panel"
panel_ready || fail "the shown panel did not settle"
panel=$(panel_window) || fail "no panel window"
read -r px py pw ph <<<"$(geometry_of "$panel")"
read -r tx ty tw th <<<"$(geometry_of "$target")"
import -window root "$artifacts/drag-before.png" || fail "no screenshot"
# The History column is the first; its first row lies under the search
# header (56 px) and the column's title (about 60 px).
row_x=$((px + 100)) row_y=$((py + 150))
drop_x=$((tx + tw / 2)) drop_y=$((ty + th / 2))
[ "$((tx + tw))" -lt "$px" ] || fail "the panel ($px,$py ${pw}x$ph) covers the target ($tx,$ty ${tw}x$th)"

# Past the 4 px threshold inside the panel, then over to the target in steps
# (XDND follows the moves), each taken up by both programs before the next,
# and the release.
drag_step() { xdotool mousemove "$1" "$2"; caught_up "$panel" && caught_up "$target"; }
drag_step "$row_x" "$row_y"
xdotool mousedown 1
drag_step $((row_x + 3)) $((row_y + 3))
drag_step $((row_x + 12)) $((row_y + 12))
steps=8
for i in $(seq 1 $steps); do
  drag_step $((row_x + (drop_x - row_x) * i / steps)) $((row_y + (drop_y - row_y) * i / steps))
done
drag_step $((drop_x + 2)) $((drop_y + 2))
import -window root "$artifacts/drag-over-target.png" || fail "no screenshot"
xdotool mouseup 1
wait_for 50 target_has "$item" || fail "the dropped text did not arrive in the target: '$(target_text)'"
# The panel faded out once the pointer left it and hides after the drop.
wait_for 50 panel_hidden || fail "the panel stayed shown after a drop outside it"
[ "$(xclip -o -selection clipboard 2>/dev/null)" = "$item" ] || fail "the drop changed the clipboard"
import -window root "$artifacts/drag-after.png" || fail "no screenshot"
echo "PASS"
