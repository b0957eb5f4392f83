#!/usr/bin/env bash
# The panel's item actions in the real stovary under a private Xvfb with
# openbox and a tray host:
#  - an item pinned from its row's menu in the panel is stored pinned, and
#    is still pinned after the program was quit and started again;
#  - a mouse wheel turned up over the Text column at its top opens the
#    column's closed section of pins;
#  - "/clear" and Return ask first; "Cancel" deletes nothing, "Clear" leaves
#    only the pins, in the store and in the panel.
# Screenshots go to $2 (a folder, made if needed).
# Usage: item_actions_e2e.sh <path to stovary> <artifact folder>. Exits 77 (skipped) without the tools.
set -uo pipefail

e2e_args=(stovary artifacts)
e2e_tools=(xclip sqlite3 import)
source "$(dirname "$0")/e2e_prologue.sh"

is_pinned() { [ "$(count "textContent = '$1' AND isPinned = 1")" -eq 1 ]; }
show_panel() {
  xdotool mousemove 600 300
  wait_for 30 press_for_panel super+space || fail "Super+Space did not show the panel"
  panel_ready || fail "the shown panel did not settle"
}
hide_panel() { xdotool key Escape; wait_for 30 panel_hidden || fail "Escape did not hide the panel"; }
ask_to_clear() {
  xdotool type --delay 40 "/clear"
  xdotool key Return
  wait_for 30 alert_window >/dev/null || fail "\"/clear\" and Return did not ask first"
  alert_has_keyboard || fail "the confirmation did not take the keyboard"
}

start_stovary first
finish_onboarding || fail "the first launch showed no first-run window, or stepping through it did not close it"
wait_for 50 test -e "$store" || fail "no history store at $store"
copy_text "e2e pinned text"
copy_text "e2e loose text"
copy_text "https://example.com/e2e-link"
wait_for 30 count_is 3 || fail "the three copies were not stored: $(count)"

# --- pin from the row's menu ------------------------------------------------
show_panel
# The search leaves one row in the History and Text columns; its menu's
# first entry pins it.
xdotool type --delay 40 "pinned text"
panel_ready || fail "the panel did not settle on the search"
read -r px py <<<"$(panel_origin)"
xdotool mousemove $((px + 280)) $((py + 149))
click_for_menu 3 || fail "the row's menu did not open"
xdotool key Down Return
wait_for 30 is_pinned "e2e pinned text" || fail "the row's Pin did not store the pin"
panel_ready || fail "the panel did not settle on the pin"
import -window root "$artifacts/item-pinned.png" || fail "no screenshot"
hide_panel

# --- it survives a restart ----------------------------------------------------
stop_stovary
start_stovary second
wait_for 100 test -S "$XDG_RUNTIME_DIR/stovary/stovary.socket" || fail "stovary did not start again"
wait_for 50 is_pinned "e2e pinned text" || fail "the pin did not survive the restart"
[ "$(count)" -eq 3 ] || fail "the restart lost items: $(count) left"

# --- the wheel turned up over a column at its top opens its pins ----------------
# A show closes the sections of pins; the pointer comes over the Text column,
# below its rows (a row under it would open its hover preview).
show_panel
read -r px py <<<"$(panel_origin)"
xdotool mousemove $((px + 245)) $((py + 400))
panel_ready || fail "the panel did not settle under the pointer"
closed=$(panel_columns_picture)
import -window root "$artifacts/pins-closed.png" || fail "no screenshot"
xdotool click --repeat 6 --delay 40 4
panel_ready || fail "the panel did not settle after the wheel"
[ "$(panel_columns_picture)" != "$closed" ] || fail "six notches up over the Text column left its pins closed"
import -window root "$artifacts/pins-opened.png" || fail "no screenshot"
hide_panel

# --- "/clear": Cancel keeps everything, Clear leaves only the pins --------------
show_panel
ask_to_clear
xdotool key Escape
wait_for 30 alert_gone || fail "Escape did not close the confirmation"
panel_ready || fail "the panel did not settle after the confirmation"
[ "$(count)" -eq 3 ] || fail "Cancel deleted items: $(count) left"
panel_shown || show_panel
ask_to_clear
import -window root "$artifacts/clear-confirmation.png" || fail "no screenshot"
# The focus starts on "Cancel"; the other button is "Clear".
xdotool key shift+Tab space
wait_for 30 count_is 1 || fail "Clear did not leave only the pin: $(count) items"
is_pinned "e2e pinned text" || fail "the pin was cleared"
panel_shown || show_panel
panel_ready || fail "the panel did not settle after the clear"
import -window root "$artifacts/history-cleared.png" || fail "no screenshot"
hide_panel
stop_stovary
echo "PASS"
