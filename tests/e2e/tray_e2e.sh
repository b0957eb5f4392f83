#!/usr/bin/env bash
# The real stovary under a private Xvfb with openbox and a tray host:
#  - its icon is embedded in the tray and the panel shortcut (Super+Space)
#    shows the panel;
#  - texts and an image copied with xclip are stored;
#  - a second stovary makes the first quit and takes over;
#  - "Pause Copying > For 15 Minutes" from the tray menu stops capture and
#    "Resume Copying" starts it again;
#  - a clean quit leaves everything in the store, checkpointed;
#  - in double-tap mode two taps of Alt show the panel and the shortcut is off,
#    while Alt+Tab twice (and with Control, Ctrl+C then Ctrl+V) toggle nothing;
#  - "Quit Stovary" from the menu quits cleanly.
# Usage: tray_e2e.sh <path to stovary>. Exits 77 (skipped) without the tools.
set -uo pipefail

e2e_args=(stovary)
e2e_tools=(xclip sqlite3)
source "$(dirname "$0")/e2e_prologue.sh"

stored_count() { sqlite3 "file:$store?mode=ro" "SELECT count(*) FROM ClipboardItem WHERE $1" 2>/dev/null || echo 0; }
is_stored() { [ "$(stored_count "textContent = '$1'")" -ge 1 ]; }

# --- first copy: tray icon, shortcut, capture ------------------------------
start_stovary first
first=$last_pid
wait_for 100 sh -c 'xwininfo -root -tree | grep -q "(\"stovary\" \"Stovary\")  22x22\|(\"stovary\" \"Stovary\")  2[0-9]x2[0-9]"' \
  || fail "the tray icon was not embedded in the tray host"
wait_for 50 test -e "$store" || fail "no history store at $store"

# The shortcut is grabbed near the end of start-up: press until it answers.
wait_for 30 press_for_panel super+space || fail "Super+Space did not show the panel"
xdotool key Escape
wait_for 30 panel_hidden || fail "Escape did not hide the panel"

copy_text "e2e first text"
# Each copy is stored before the next replaces it: a busy machine may read late.
wait_for 100 is_stored "e2e first text" || fail "the first copied text was not stored"
copy_text "e2e second text"
base64 -d >"$work/red.png" <<'PNG'
iVBORw0KGgoAAAANSUhEUgAAAAQAAAAECAIAAAAmkwkpAAAAEElEQVR4nGP4z8AARwzEcQCukw/x0F8jngAAAABJRU5ErkJggg==
PNG
xclip -selection clipboard -t image/png -i "$work/red.png" 2>/dev/null
wait_for 30 sh -c "[ \"\$(sqlite3 'file:$store?mode=ro' \"SELECT count(*) FROM ClipboardItem WHERE itemType = 'media'\")\" -ge 1 ]" \
  || fail "the copied image was not stored"

# --- a second copy takes over -------------------------------------------------
start_stovary second
second=$last_pid
wait_for 50 sh -c "! kill -0 $first 2>/dev/null" || fail "the first copy did not quit when the second started"
wait "$first"; first_status=$?
[ "$first_status" -eq 0 ] || fail "the first copy exited with $first_status"
kill -0 "$second" 2>/dev/null || fail "the second copy did not keep running"
wait_for 100 sh -c 'xwininfo -root -tree | grep -q "(\"stovary\" \"Stovary\")  2[0-9]x2[0-9]"' || fail "no tray icon after the takeover"
copy_text "e2e after takeover"
wait_for 30 is_stored "e2e after takeover" || fail "the second copy does not capture"

# --- pause from the tray menu -------------------------------------------------
open_tray_menu
# "Open Stovary", then "Pause Copying", into its submenu, "For 15 Minutes".
before=$(visible_stovary_window_ids)
xdotool key Down Down Right
wait_for 50 new_stovary_window_since "$before" || fail "Right did not open the pause submenu"
caught_up "$(comm -13 <(echo "$before") <(visible_stovary_window_ids) | head -n1)" || fail "stovary did not answer once the submenu showed"
xdotool key Return
wait_for 30 grep -q '"captureResumesAt"' "$defaults" || fail "the menu did not pause capture"
offer_text "e2e while paused"

open_tray_menu
# "Open Stovary", then "Resume Copying".
xdotool key Down Down Return
wait_for 30 sh -c "! grep -q '\"captureResumesAt\"' '$defaults'" || fail "the menu did not resume capture"
copy_text "e2e after resume"
wait_for 30 is_stored "e2e after resume" || fail "capture did not resume"
# Copies are stored in order: the later one is there, so the paused one would be.
is_stored "e2e while paused" && fail "a copy made while paused was stored"

# --- clean quit ---------------------------------------------------------------
kill -TERM "$second"
wait "$second"; second_status=$?
[ "$second_status" -eq 0 ] || fail "stovary exited with $second_status"
[ ! -s "$store-wal" ] || fail "the write-ahead log was not checkpointed at quit"
for text in "e2e first text" "e2e second text" "e2e after takeover" "e2e after resume"; do
  is_stored "$text" || fail "\"$text\" is missing from the store after quit"
done
[ "$(stored_count "itemType = 'media'")" -eq 1 ] || fail "the image is missing from the store after quit"
is_stored "e2e while paused" && fail "a copy made while paused was stored"

# --- double-tap mode ---------------------------------------------------------------
# A clean double tap of the modifier key $1 shows the panel, and ordinary
# shortcuts with it ($2, described by $3: two presses of the modifier well
# within the double-tap window) toggle nothing. A copy is the barrier: the X
# server sends stovary the key events before the copy's owner change, and the
# copy is stored at least one capture poll (0.1 s) after that change was seen,
# while the key events are handled in the first turn of its event loop after
# they arrive. So once the copy is stored a toggle the keys caused would show.
only_clean_taps_toggle() {
  wait_for 30 press_for_panel "$1 $1" || fail "a double tap of $1 did not show the panel"
  xdotool key Escape
  wait_for 30 panel_hidden || fail "Escape did not hide the panel"
  xdotool key $2
  copy_text "e2e after $3"
  wait_for 50 is_stored "e2e after $3" || fail "the copy after $3 was not stored"
  panel_hidden || fail "$3 toggled the panel"
  wait_for 30 press_for_panel "$1 $1" || fail "a double tap of $1 after $3 did not show the panel"
  xdotool key Escape
  wait_for 30 panel_hidden || fail "Escape did not hide the panel"
}
sed -i 's/"activationMode": "shortcut"/"activationMode": "doubleTap"/' "$defaults"
grep -q '"activationMode": "doubleTap"' "$defaults" || fail "cannot switch the activation mode in $defaults"
start_stovary third
third=$last_pid
only_clean_taps_toggle Alt_L "alt+Tab alt+Tab" "Alt+Tab twice"
xdotool key super+space
caught_up || fail "stovary did not answer after the shortcut"
panel_hidden || fail "the shortcut still toggles in double-tap mode"
# "Quit Stovary" is the menu's last item.
open_tray_menu
xdotool key Up Return
wait_for 50 sh -c "! kill -0 $third 2>/dev/null" || fail "\"Quit Stovary\" did not quit"
wait "$third" || fail "stovary did not quit cleanly from its menu"
# The same with Control as the tap modifier ("command" in the settings, as
# the Control keys stand for it here): copying and pasting are no taps.
sed -i 's/"activationMode": "doubleTap"/"activationMode": "doubleTap", "doubleTapModifier": "command"/' "$defaults"
grep -q '"doubleTapModifier": "command"' "$defaults" || fail "cannot set the tap modifier in $defaults"
start_stovary fourth
fourth=$last_pid
only_clean_taps_toggle Control_L "ctrl+c ctrl+v" "Ctrl+C then Ctrl+V"
kill -TERM "$fourth"
wait "$fourth" || fail "stovary did not quit cleanly"
# Started without a session bus, it launched none of its own.
[ -e "$HOME/.dbus/session-bus" ] && fail "a D-Bus session bus was launched for stovary"
echo "PASS"
