#!/usr/bin/env bash
# The panel's keyboard in the real stovary under a private Xvfb with openbox
# and a tray host, pasting into another program's text window:
#  - an arrow-key move down the filtered History column, then Return: the
#    window that was active before the panel receives the item moved to,
#    not the first result;
#  - part of a stored text typed into the search, then Return: the window
#    receives that text;
#  - Ctrl+3 pastes the third item of the History column;
#  - "/CL" and Tab complete to "/clear", which Return runs: it asks first;
#  - Escape empties the search first and hides the panel next.
# Screenshots go to $3 (a folder, made if needed).
# Usage: panel_keys_e2e.sh <path to stovary> <target window> <artifact folder>. Exits 77 without the tools.
set -uo pipefail

e2e_args=(stovary target_window artifacts)
e2e_tools=(xclip xprop sqlite3 import)
source "$(dirname "$0")/e2e_prologue.sh"


start_stovary first
finish_onboarding || fail "the first launch showed no first-run window, or stepping through it did not close it"
wait_for 50 test -e "$store" || fail "no history store at $store"
# Stored oldest first, so the History column lists them gamma, beta, alpha.
copy_text "e2e alpha first"
copy_text "e2e beta second"
copy_text "e2e gamma third"
wait_for 30 count_is 3 || fail "the three copies were not stored: $(count)"

start_target

# --- an arrow move, then Return ------------------------------------------------------
focus_target
show_panel
xdotool type --delay 40 "e2e"
panel_ready || fail "the panel did not settle on the search"
xdotool key Down
panel_ready || fail "the panel did not settle on the arrow"
import -window root "$artifacts/keys-arrow.png" || fail "no screenshot"
xdotool key Return
wait_for 50 target_text_is "e2e beta second" || fail "Down and Return did not paste the second item: '$(target_text)'"
wait_for 30 panel_hidden || fail "the panel stayed after the paste"

# --- type part of a text, Return --------------------------------------------------
focus_target
xdotool key ctrl+a BackSpace
wait_for 30 target_text_is "" || fail "the target's text was not emptied: '$(target_text)'"
show_panel
# A show soon after keeps the search, all selected: typing replaces it.
xdotool type --delay 40 "alpha fi"
panel_ready || fail "the panel did not settle on the search"
import -window root "$artifacts/keys-search.png" || fail "no screenshot"
xdotool key Return
wait_for 50 target_text_is "e2e alpha first" || fail "Return did not paste the search's first result: '$(target_text)'"

# --- Ctrl+digit pastes that item of the History column ---------------------------------------
focus_target
xdotool key ctrl+a BackSpace
wait_for 30 target_text_is "" || fail "the target's text was not emptied: '$(target_text)'"
show_panel
xdotool type --delay 40 "e2e"
panel_ready || fail "the panel did not settle on the search"
xdotool key ctrl+3
wait_for 50 target_text_is "e2e alpha first" || fail "Ctrl+3 did not paste the third item: '$(target_text)'"

# --- Tab completes a slash command, Return runs it -------------------------------------------
focus_target
show_panel
xdotool type --delay 40 "/CL"
xdotool key Tab Return
wait_for 30 alert_window >/dev/null || fail "\"/CL\", Tab and Return did not ask to clear the history"
xdotool key Escape
wait_for 30 alert_gone || fail "Escape did not close the confirmation"
[ "$(count)" -eq 3 ] || fail "cancelling the clear deleted items: $(count) left"
panel_shown || show_panel

# --- Escape empties the search, then hides -----------------------------------------------
focus_target
show_panel
xdotool type --delay 40 "alpha"
panel_ready || fail "the panel did not settle on the search"
xdotool key Escape
caught_up "$(panel_window)" || fail "stovary did not answer after Escape"
panel_shown || fail "the first Escape hid the panel instead of emptying the search"
xdotool key Escape
wait_for 30 panel_hidden || fail "the second Escape did not hide the panel"
echo "PASS"
