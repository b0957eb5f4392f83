#!/usr/bin/env bash
# The emoji command and the panel's hiding after its own windows had the
# keyboard, in the real stovary under a private Xvfb with openbox and a tray
# host, with another program's text window as the target:
#  - "/emoji", Return: the picker opens beside the panel; the emoji picked
#    there arrives in the target and the clipboard holds what it held before;
#  - Ctrl+comma opens the settings; once they are closed and the keyboard is
#    in another program's window, the panel hides; the same after a click
#    into another program's window while the settings are still open.
# Screenshots go to $3 (a folder, made if needed).
# Usage: panel_emoji_focus_e2e.sh <path to stovary> <target window> <artifact folder>. Exits 77 without the tools.
set -uo pipefail

e2e_args=(stovary target_window artifacts)
e2e_tools=(xclip xprop sqlite3 import)
source "$(dirname "$0")/e2e_prologue.sh"

# "x y width height" of a window.
geometry_of() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width:/{w=$2} /Height:/{h=$2} END{print x, y, w, h}'
}
picker_window() { shown_windows --name '^Emoji$' | head -n1; }
settings_window() { shown_windows --name '^Stovary Settings$' | head -n1; }
clipboard_is() { [ "$(timeout 3 xclip -selection clipboard -o 2>/dev/null)" = "$1" ]; }
# A point of the target window that the panel does not cover: the target is
# moved to the screen's right part, the panel opens in the middle.
click_into_target() {
  local x y w h
  read -r x y w h <<<"$(geometry_of "$(target_id)")"
  xdotool mousemove $((x + w - 30)) $((y + h - 30)) click 1
}

start_stovary first
finish_onboarding || fail "the first launch showed no first-run window, or stepping through it did not close it"
wait_for 50 test -e "$store" || fail "no history store at $store"
copy_text "e2e earlier clipboard"
wait_for 30 count_is 1 || fail "the copy was not stored: $(count)"

start_target
xdotool windowmove --sync "$(target_id)" 860 450
focus_target

# --- "/emoji": the picked emoji arrives, the clipboard stays ------------------------------
show_panel
xdotool type --delay 40 "/emoji"
xdotool key Return
wait_for 50 window_shown --name '^Emoji$' || fail "\"/emoji\" opened no picker"
caught_up "$(picker_window)" || fail "stovary did not answer once the picker showed"
import -window root "$artifacts/emoji-picker.png" || fail "no screenshot"
read -r px py pw ph <<<"$(geometry_of "$(panel_window)")"
read -r ex ey ew eh <<<"$(geometry_of "$(picker_window)")"
# Beside the panel: its frame a few pixels off one of the panel's sides
# (the window manager's border and title bar allowed), its top level with
# the panel's.
gap_right=$((ex - (px + pw)))
gap_left=$((px - (ex + ew)))
rise=$((ey - py))
{ { [ $gap_right -ge 0 ] && [ $gap_right -le 24 ]; } || { [ $gap_left -ge 0 ] && [ $gap_left -le 24 ]; }; } \
  && [ ${rise#-} -le 48 ] || fail "the picker ($ex,$ey ${ew}x$eh) is not beside the panel ($px,$py ${pw}x$ph)"
xdotool type --delay 40 "grinning face"
caught_up "$(picker_window)" || fail "stovary did not answer after the typing"
xdotool key Return
wait_for 50 target_text_is "😀" || fail "the picked emoji did not arrive: '$(target_text)'"
wait_for 30 panel_hidden || fail "the panel stayed after the emoji was pasted"
wait_for 60 clipboard_is "e2e earlier clipboard" \
  || fail "the clipboard holds '$(timeout 3 xclip -selection clipboard -o)' after the emoji, not what it held before"

# --- Settings, closed; the keyboard goes to another program: the panel hides ---------
focus_target
show_panel
xdotool key ctrl+comma
wait_for 50 window_shown --name '^Stovary Settings$' || fail "Ctrl+comma opened no settings"
caught_up "$(settings_window)" || fail "stovary did not answer once the settings showed"
panel_shown || fail "opening the settings hid the panel"
xdotool windowactivate --sync "$(settings_window)" key alt+F4
wait_for 30 window_gone --name '^Stovary Settings$' || fail "Alt+F4 did not close the settings"
caught_up || fail "stovary did not answer once the settings closed"
[ "$(xdotool getactivewindow getwindowname 2>/dev/null)" = "Stovary" ] || click_into_target
wait_for 30 panel_hidden || fail "the panel stayed on screen after the settings were closed and another window took the keyboard"

# --- Settings open, a click into another program's window: the panel hides ------------
focus_target
show_panel
xdotool key ctrl+comma
wait_for 50 window_shown --name '^Stovary Settings$' || fail "Ctrl+comma opened no settings"
caught_up "$(settings_window)" || fail "stovary did not answer once the settings showed"
click_into_target
wait_for 30 panel_hidden || fail "the panel stayed on screen after a click into another window while the settings were open"
import -window root "$artifacts/settings-click-outside.png" || fail "no screenshot"
echo "PASS"
