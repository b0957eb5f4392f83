#!/usr/bin/env bash
# The first-run window of the real stovary under a private Xvfb with openbox
# and a tray host:
#  - a first launch with a fresh HOME shows it, centred on the screen;
#  - dragging its background moves it;
#  - Escape leaves it open, and the tray menu opens while it is shown;
#  - the arrow keys and Return page through it; Return on the last page
#    closes it;
#  - the loops it played leave no OpenGL driver mapped;
#  - a second launch does not show it again.
# Usage: onboarding_e2e.sh <path to stovary>. Exits 77 (skipped) without the tools.
set -uo pipefail

e2e_args=(stovary)
e2e_tools=()
source "$(dirname "$0")/e2e_prologue.sh"

onboarding_shown() { [ -n "$(onboarding_window)" ]; }
# Absolute position and size of the window's client area: "x y width height".
client_geometry() {
  xwininfo -id "$1" | sed -n -e 's/^ *Absolute upper-left X: *//p' -e 's/^ *Absolute upper-left Y: *//p' \
    -e 's/^ *Width: *//p' -e 's/^ *Height: *//p' | tr '\n' ' '
}
press_in_onboarding() { # keys
  local id; id=$(onboarding_window)
  [ -n "$id" ] || fail "the first-run window went away before \"$*\""
  xdotool windowactivate --sync "$id" 2>/dev/null
  for key in "$@"; do xdotool key "$key"; caught_up || fail "stovary did not answer after $key"; done
}

# --- first launch: the window is there, centred ---------------------------------
xdotool mousemove 900 300
start_stovary first
first=$last_pid
wait_for_tray_icon || fail "the tray icon was not embedded in the tray host"
wait_for 50 onboarding_shown || fail "the first launch showed no first-run window"
id=$(onboarding_window)
read -r x y width height <<<"$(client_geometry "$id")"
[ "$width" -eq 560 ] && [ "$height" -eq 624 ] || fail "the first-run window is ${width}x${height}, not 560x624"
# One 1280x800 screen: centred across, and within the title bar and the tray strip down.
centre_x=$((x + width / 2)) centre_y=$((y + height / 2))
[ "$centre_x" -ge 636 ] && [ "$centre_x" -le 644 ] || fail "the first-run window is not centred across (centre x $centre_x)"
[ "$centre_y" -ge 380 ] && [ "$centre_y" -le 430 ] || fail "the first-run window is not centred down (centre y $centre_y)"

# --- dragging the background (below the headline) moves the window ---------------------
xdotool mousemove $((x + 280)) $((y + 520)) mousedown 1
# The first steps start the move; the window manager follows the pointer from then on.
xdotool mousemove_relative -- 10 6
caught_up "$id" || fail "stovary did not answer during the move"
for step in 1 2 3 4 5 6; do xdotool mousemove_relative -- 10 6; done
xdotool mouseup 1
moved() { read -r nx ny _ <<<"$(client_geometry "$id")"; [ $((nx - x)) -ge 40 ] && [ $((ny - y)) -ge 20 ]; }
wait_for 20 moved || fail "dragging the background did not move the first-run window ($(client_geometry "$id"))"

# --- Escape does nothing; the tray menu still opens --------------------------------
press_in_onboarding Escape
onboarding_shown || fail "Escape closed the first-run window"
open_tray_menu
close_tray_menu
onboarding_shown || fail "opening the tray menu closed the first-run window"

# --- paging: Right, Right, Left to the second page, then Return to the last -----------
press_in_onboarding Right Right Left Return Return Return Return
onboarding_shown || fail "the first-run window closed before its last page"
press_in_onboarding Return
wait_for 30 window_gone --name '^Welcome to Stovary$' \
  || fail "Return on the last page did not close the first-run window"
# The loops played through no OpenGL driver, which would stay mapped for the
# rest of the session (the software renderer and its LLVM, some 70 MB).
gl_driver=$(grep -oE '[^/ ]*(swrast_dri|libLLVM)[^/ ]*$' "/proc/$first/maps" | sort -u | tr '\n' ' ')
[ -z "$gl_driver" ] || fail "the first session keeps an OpenGL driver mapped after the loops played: $gl_driver"
kill -TERM "$first"
wait "$first" || fail "stovary did not quit cleanly after the first launch"

# --- second launch: no first-run window ---------------------------------------------
start_stovary second
second=$last_pid
wait_for_tray_icon || fail "no tray icon at the second launch"
# The start-up step that grabs the shortcut is the one that shows the
# first-run window: once the shortcut answers, that window would be up.
wait_for 30 press_for_panel super+space || fail "Super+Space did not show the panel at the second launch"
onboarding_shown && fail "the second launch showed the first-run window again"
kill -TERM "$second"
wait "$second" || fail "stovary did not quit cleanly after the second launch"
echo "PASS"
