#!/usr/bin/env bash
# Item menus and rows under the pointer in the real stovary, under a private
# Xvfb with openbox and a tray host:
#  - Pin and Delete from a grid tile's menu (Colors in grid mode), and Delete
#    from a pinned single character's menu, act on the item and the program
#    lives on;
#  - a copy that arrives while a row's menu is open leaves the menu open, and
#    its Delete deletes that row's item;
#  - a copy that arrives while the pointer rests on a row's delete button
#    leaves that row under the pointer: the click deletes it and pastes nothing;
#  - a pin dragged below another pin in the Text column moves there at once,
#    and the new order is stored at once;
#  - an item deleted from its row's menu, once gone from the store, stays out
#    of the panel when it is hidden and shown again.
# Screenshots go to $2 (a folder, made if needed).
# Usage: item_menus_e2e.sh <path to stovary> <artifact folder>. Exits 77 (skipped) without the tools.
set -uo pipefail

e2e_args=(stovary artifacts)
e2e_tools=(xclip sqlite3 import compare)
source "$(dirname "$0")/e2e_prologue.sh"

alive() { kill -0 "$current" 2>/dev/null; }
stored() { [ "$(count "textContent = '$1'")" -eq 1 ]; }
gone() { [ "$(count "textContent = '$1'")" -eq 0 ]; }
is_pinned() { [ "$(count "textContent = '$1' AND isPinned = 1")" -eq 1 ]; }
# The pinned texts, oldest pin first.
pin_order() { sqlite3 "file:$store?mode=ro" "SELECT group_concat(textContent, ',') FROM (SELECT textContent FROM ClipboardItem WHERE isPinned = 1 ORDER BY pinnedTimestamp)" 2>/dev/null; }
pin_order_is() { [ "$(pin_order)" = "$1" ]; }
show_panel() {
  xdotool mousemove 640 700
  wait_for 30 press_for_panel super+space || fail "Super+Space did not show the panel"
  panel_ready || fail "the shown panel did not settle"
  read -r px py <<<"$(panel_origin)"
  [ -n "$px" ] && [ -n "$py" ] || fail "no place for the panel window"
}
# Moves the pointer to a place inside the panel, from its top-left corner,
# and waits until the panel shows what lies under it.
at() { xdotool mousemove $((px + $1)) $((py + $2)); panel_ready || fail "the panel did not settle at $1,$2"; }
# Right-clicks there and waits for the menu; its id goes to $menu.
open_menu_at() {
  at "$1" "$2"
  click_for_menu 3 || fail "no menu opened at $1,$2"
}
menu_shown() { xwininfo -id "$menu" 2>/dev/null | grep -q IsViewable; }
# Up from an open menu's start picks its last entry, each further Up the one above.
choose_from_end() { # $1: how many entries up from the end
  for _ in $(seq "$1"); do xdotool key Up; done
  xdotool key Return
}
# The program lives on once the panel has shown what the action left.
expect_alive() { panel_ready; alive || fail "stovary ended after $1: $(tail -n 3 "$work/first.log")"; }

hide_panel() { xdotool key Escape; wait_for 30 panel_hidden || fail "Escape did not hide the panel"; }
# The panel's columns below the search bar, with the pointer away from them.
shoot_columns() {
  local x y w h
  xdotool mousemove 10 790
  panel_ready || fail "the panel did not settle with the pointer away"
  read -r x y w h <<<"$(panel_geometry)" || fail "no panel to shoot"
  import -window root -crop "${w}x$((h - 80))+$x+$((y + 70))" +repage "$1" || fail "no screenshot"
}
differing() { compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1; }

start_stovary first
current=$last_pid
finish_onboarding || fail "the first launch showed no first-run window, or stepping through it did not close it"
wait_for 50 test -e "$store" || fail "no history store at $store"
texts=("#ff0000" "#00ff00")
for i in 1 2 3 4 5 6; do texts+=("e2e filler $i"); done
texts+=("e2e pin one" "e2e pin two" "x" "e2e beta" "e2e alpha")
for text in "${texts[@]}"; do copy_text "$text"; done
wait_for 30 count_is ${#texts[@]} || fail "the copies were not stored: $(count)"

# Places inside the panel, from its top-left corner, with the History, Text
# and Colors columns side by side, 160 wide, rows 63 apart from 150 down.
history_x=80
text_x=240
colors_grid_switch=(454 92)
first_tile=(362 150)
single_character=(183 133)
delete_button_of_second_row=(138 197)

# --- a grid tile's Pin and Delete -------------------------------------------------
show_panel
at "${colors_grid_switch[@]}"
xdotool click 1
panel_ready || fail "the panel did not settle on the grid"
open_menu_at "${first_tile[@]}" # #00ff00, the newer colour
import -window root "$artifacts/menus-tile.png" || fail "no screenshot"
choose_from_end 2 # Pin
wait_for 30 is_pinned "#00ff00" || fail "the tile's Pin did not pin it"
expect_alive "a tile's Pin"
open_menu_at "${first_tile[@]}" # now the pinned tile, first in its section
choose_from_end 1 # Delete
wait_for 30 gone "#00ff00" || fail "the pinned tile's Delete did not delete it"
expect_alive "a tile's Delete"

# --- a pinned single character's Delete ---------------------------------------------
open_menu_at "$text_x" 276 # the row of "x"
choose_from_end 2 # Pin
wait_for 30 is_pinned "x" || fail "the row's Pin did not pin \"x\""
panel_ready || fail "the panel did not settle on the pin"
open_menu_at "${single_character[@]}"
import -window root "$artifacts/menus-single-character.png" || fail "no screenshot"
choose_from_end 1 # Delete
wait_for 30 gone "x" || fail "the single character's Delete did not delete it"
expect_alive "a single character's Delete"
hide_panel

# --- a copy arriving under a row's open menu ----------------------------------------
show_panel
open_menu_at "$history_x" 213 # "e2e beta"
copy_text "e2e gamma"
wait_for 30 stored "e2e gamma" || fail "the copy made while the menu was open was not stored"
panel_ready || fail "the panel did not settle on the copy"
import -window root "$artifacts/menus-copy-under-menu.png" || fail "no screenshot"
menu_shown || fail "the row's menu closed when the copy arrived"
choose_from_end 1 # Delete
wait_for 30 gone "e2e beta" || fail "the menu's Delete did not delete its row's item"
expect_alive "a copy under an open menu"
stored "e2e gamma" || fail "the new copy was deleted in place of the menu's item"
hide_panel

# --- a copy arriving under the pointer on a row's delete button -----------------------
show_panel # "e2e gamma" first, "e2e alpha" second
at "$history_x" 213
at "${delete_button_of_second_row[@]}"
copy_text "e2e delta"
wait_for 30 stored "e2e delta" || fail "the copy made under the pointer was not stored"
panel_ready || fail "the panel did not settle on the copy"
import -window root "$artifacts/menus-copy-under-pointer.png" || fail "no screenshot"
xdotool click 1
wait_for 30 gone "e2e alpha" || fail "the click on the delete button did not delete the row under the pointer"
panel_ready || fail "the panel did not settle on the deletion"
stored "e2e delta" && stored "e2e gamma" || fail "the click deleted another item"
[ "$(xclip -o -selection clipboard 2>/dev/null)" = "e2e delta" ] || fail "the click pasted an item"
panel_shown || fail "the panel hid: the click chose an item"
expect_alive "a copy under the pointer"
hide_panel

# --- a pin dragged below another --------------------------------------------------
# Each pinned from its row's menu while a search shows it alone; once the
# search is emptied the Text column shows both pins first, the older above.
for name in "e2e pin one" "e2e pin two"; do
  show_panel
  xdotool type --delay 40 "$name"
  panel_ready || fail "the panel did not settle on the search"
  open_menu_at "$text_x" 150
  choose_from_end 2 # Pin
  wait_for 30 is_pinned "$name" || fail "the row's Pin did not pin \"$name\""
  panel_ready || fail "the panel did not settle on the pin"
  # Escape empties the search, then hides the panel; the search comes back
  # selected with the panel, so the next name replaces it.
  for _ in 1 2; do panel_shown && { xdotool key Escape; caught_up; }; done
  wait_for 30 panel_hidden || fail "Escape did not hide the panel"
done
show_panel
xdotool key BackSpace # the search shows again, selected
wait_for 30 pin_order_is "e2e pin one,e2e pin two" || fail "the pins are not in pin order: $(pin_order)"
import -window root "$artifacts/menus-pins-before.png" || fail "no screenshot"
at "$text_x" 150 # "e2e pin one", the older pin, first
xdotool mousedown 1
for _ in 1 2 3 4 5 6 7 8; do xdotool mousemove_relative 0 10; caught_up "$(panel_window)"; done # the lower half of "e2e pin two"
import -window root "$artifacts/menus-pin-drag.png" || fail "no screenshot"
xdotool mouseup 1
wait_for 10 pin_order_is "e2e pin two,e2e pin one" || fail "the dropped pin's order was not stored at once: $(pin_order)"
panel_ready || fail "the panel did not settle on the drop"
import -window root "$artifacts/menus-pin-dropped.png" || fail "no screenshot"
expect_alive "a pin drag"
hide_panel

# --- a deleted item stays gone once the panel shows again ---------------------------
copy_text "e2e newest"
wait_for 30 stored "e2e newest" || fail "the last copy was not stored"
show_panel
open_menu_at "$history_x" 150 # "e2e newest"
choose_from_end 1 # Delete
wait_for 30 gone "e2e newest" || fail "the row's Delete did not delete \"e2e newest\""
shoot_columns "$artifacts/menus-after-delete.png"
hide_panel
show_panel
shoot_columns "$artifacts/menus-shown-after-delete.png"
[ "$(differing "$artifacts/menus-after-delete.png" "$artifacts/menus-shown-after-delete.png")" = 0 ] \
  || fail "the panel shown again lists an item deleted from the store"
hide_panel

kill -TERM "$current"
wait "$current" || fail "stovary did not quit cleanly"
echo "PASS"
