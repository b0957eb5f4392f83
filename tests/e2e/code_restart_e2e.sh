#!/usr/bin/env bash
# A code copy's highlighted lines outlive a restart in the real stovary under
# a private Xvfb with openbox, whose appearance is light:
#  - once copied, the item's stored lines hold both its rows' lines and the
#    capture's preview lines, for the light appearance;
#  - the next start, its prewarm of code previews and the panel's first show
#    colour the code from those lines: the highlighter's engine, a helper
#    program of its own, never starts.
# A screenshot of the shown panel goes to $2 (a folder, made if needed).
# Usage: code_restart_e2e.sh <path to stovary> <artifact folder>. Exits 77 without the tools.
set -uo pipefail

e2e_args=(stovary artifacts)
e2e_tools=(xclip sqlite3 import pgrep)
source "$(dirname "$0")/e2e_prologue.sh"

engine_running() { pgrep -P "$last_pid" -f stovary_javascript_engine >/dev/null; }
engine_gone() { ! engine_running; }
# The stored lines of the code item, for the light appearance, hold the line
# keys given (the blob is a JSON object whose names are the keys).
stored_lines_hold() {
  local key condition="highlightedLinesIsDark = 0"
  for key in "$@"; do condition+=" AND instr(CAST(highlightedLinesData AS TEXT), '\"$key\"') > 0"; done
  [ "$(count "itemType = 'code' AND $condition")" -eq 1 ]
}

start_stovary first
finish_onboarding || fail "the first launch showed no first-run window, or stepping through it did not close it"
wait_for 50 test -e "$store" || fail "no history store at $store"
copy_text $'def greet(name):\n    return "hello " + name\n'
[ "$(count "itemType = 'code'")" -eq 1 ] || fail "the copy was not stored as code"
# The rows and the preview's prewarm highlight the copy; the engine's helper
# ends a few seconds after its last line. The lines are saved at the latest
# when the program quits.
wait_for 100 engine_running || fail "the copy's rows and preview ran no highlighting"
wait_for 150 engine_gone || fail "the highlighter's engine did not end after its quiet time"
stop_stovary
stored_lines_hold grid2_0 grid2_1 preview_0 preview_1 \
  || fail "the code item's stored lines do not hold its rows' and its preview's lines for the light appearance"

start_stovary second
wait_for_tray_icon || fail "the second start showed no tray icon"
# The prewarm of code previews runs 1 s after the start: watch past it.
for _ in $(seq 30); do
  engine_running && fail "the second start ran the highlighter's engine for lines it had stored"
  sleep 0.1
done
xdotool mousemove 600 300
wait_for 30 press_for_panel super+space || fail "Super+Space did not show the panel"
panel_ready || fail "the shown panel did not settle"
import -window root "$artifacts/code-after-restart.png" || fail "no screenshot"
engine_running && fail "the panel's first show ran the highlighter's engine for lines it had stored"
stored_lines_hold grid2_0 preview_0 || fail "the stored lines changed on the second start"
echo "PASS"
