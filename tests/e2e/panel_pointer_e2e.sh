#!/usr/bin/env bash
# The panel's pointer in the real stovary under a private Xvfb with openbox
# and a tray host, pasting into another program's text window:
#  - the pointer over a row of the History column selects that row, though
#    the panel is not the active window; Return pastes it into the window
#    that was active before the panel;
#  - a drag on the search bar moves the panel window; one released before
#    the program took it up leaves the panel where it was;
#  - a click on the search bar puts the keyboard in the search field;
#  - the search bar's clear button still takes its click.
# Screenshots go to $3 (a folder, made if needed).
# Usage: panel_pointer_e2e.sh <path to stovary> <target window> <artifact folder>. Exits 77 without the tools.
set -uo pipefail

e2e_args=(stovary target_window artifacts)
e2e_tools=(xclip xwininfo sqlite3 import)
source "$(dirname "$0")/e2e_prologue.sh"

panel_moved_from() { [ "$(panel_origin)" != "$1" ]; }

start_stovary first
stovary_pid=$last_pid
finish_onboarding || fail "the first launch showed no first-run window, or stepping through it did not close it"
wait_for 50 test -e "$store" || fail "no history store at $store"
copy_text "e2e alpha first"
copy_text "e2e beta second"
copy_text "e2e gamma third"
wait_for 30 count_is 3 || fail "the three copies were not stored: $(count)"

start_target

# Places inside the panel, from its top-left corner: the History column's
# second row, the Text column's third row, the search field, the clear button.
beta_row=(80 212)
alpha_text_row=(260 275)
search_field=(150 30)
clear_button=(283 30)
pointer_at() { xdotool mousemove $((px + $1)) $((py + $2)); panel_ready || fail "the panel did not settle at $1,$2"; }

# --- the pointer over a row selects it; Return pastes it ----------------------------
focus_target
show_panel
read -r px py <<<"$(panel_origin)"
[ -n "$px" ] && [ -n "$py" ] || fail "no place for the panel window"
pointer_at "${alpha_text_row[@]}"
import -window root "$artifacts/pointer-hover-text.png" || fail "no screenshot"
pointer_at "${beta_row[@]}"
pointer_at $((beta_row[0] + 10)) $((beta_row[1] + 2))
import -window root "$artifacts/pointer-hover-history.png" || fail "no screenshot"
xdotool key Return
wait_for 50 target_text_is "e2e beta second" || fail "the hovered row was not pasted: '$(target_text)'"
wait_for 30 panel_hidden || fail "the panel stayed after the paste"

# --- a drag on the search bar moves the window --------------------------------------
focus_target
xdotool key ctrl+a BackSpace
wait_for 30 target_text_is "" || fail "the target's text was not emptied: '$(target_text)'"
show_panel
read -r px py <<<"$(panel_origin)"
before="$px $py"
pointer_at "${search_field[@]}"
# Each step is taken up before the next: the window manager's move must
# start while the button is still down, or it follows the pointer on.
xdotool mousedown 1
for step in 1 2 3 4 5 6; do xdotool mousemove_relative -- 10 6; caught_up "$(panel_window)"; done
xdotool mouseup 1
wait_for 30 panel_moved_from "$before" || fail "a drag on the search bar did not move the panel from $before"
read -r px py <<<"$(panel_origin)"
[ $((px - ${before% *})) -ge 30 ] || fail "the panel moved to $px $py, not with the pointer from $before"
import -window root "$artifacts/pointer-dragged.png" || fail "no screenshot"

# --- a drag released before the program takes it up leaves the panel behind -------
# A busy program reads the press, the moves and the release at once: by the
# move it would hand the window manager the button is up, and a move started
# then would follow the pointer with no release to end it.
read -r px py <<<"$(panel_origin)"
before="$px $py"
pointer_at "${search_field[@]}"
kill -STOP "$stovary_pid"
xdotool mousedown 1
for step in 1 2 3 4 5 6; do xdotool mousemove_relative -- 10 6; done
xdotool mouseup 1
kill -CONT "$stovary_pid"
caught_up "$(panel_window)" || fail "stovary did not answer after the released drag"
xdotool mousemove_relative -- 120 80
# The window manager takes up what came before a request of the target's.
read -r _ _ tw th <<<"$(xwininfo -id "$(target_id)" | awk '/Width:/{w=$NF} /Height:/{h=$NF} END{print 0, 0, w, h}')"
xdotool windowsize --sync "$(target_id)" $((tw + 1)) "$th" || fail "the window manager did not resize the target"
[ "$(panel_origin)" = "$before" ] || fail "after a drag released before stovary took it up the panel followed the pointer from $before to $(panel_origin)"

# --- a click on the search bar puts the caret at the end of the field ---------------
xdotool type --delay 40 "e2e"
xdotool key Home
pointer_at "${search_field[@]}"
xdotool click 1
caught_up "$(panel_window)" || fail "stovary did not answer after the click"
# With the caret at the start this would read " alphae2e" and find nothing.
xdotool type --delay 40 " alpha"
panel_ready || fail "the panel did not settle on the search"
import -window root "$artifacts/pointer-search-click.png" || fail "no screenshot"
xdotool key Return
wait_for 50 target_text_is "e2e alpha first" || fail "typing after a click on the search bar went elsewhere: '$(target_text)'"

# --- the clear button of the search bar takes its click ------------------------------
focus_target
xdotool key ctrl+a BackSpace
wait_for 30 target_text_is "" || fail "the target's text was not emptied: '$(target_text)'"
show_panel
read -r px py <<<"$(panel_origin)"
xdotool type --delay 40 "zzz"
panel_ready || fail "the panel did not settle on the search"
import -window root "$artifacts/pointer-clear-button.png" || fail "no screenshot"
pointer_at "${clear_button[@]}"
xdotool click 1
caught_up "$(panel_window)" || fail "stovary did not answer after the click"
# Left at "zzz", the search would read "zzzgamma" and find nothing.
xdotool type --delay 40 "gamma"
panel_ready || fail "the panel did not settle on the search"
xdotool key Return
wait_for 50 target_text_is "e2e gamma third" || fail "the clear button did not empty the search: '$(target_text)'"
echo "PASS"
