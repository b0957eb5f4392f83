# Shared by the end-to-end scripts (sourced, not run): a private HOME and
# XDG tree, Xvfb with openbox and a tray host, and the tray menu.
# Before sourcing: the list of tools the script needs in e2e_tools.

# Under CI (STOVARY_E2E_REQUIRED set) a missing tool fails the run instead of skipping it.
skip() {
  [ -z "${STOVARY_E2E_REQUIRED:-}" ] || fail "cannot run: $*"
  echo "SKIP: $*"
  exit 77
}
fail() { echo "FAIL: $*"; dump_logs; exit 1; }

for tool in Xvfb openbox trayer xdotool xwininfo "${e2e_tools[@]}"; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done

work=$(mktemp -d)
pids=()
cleanup() {
  local status=$? unexpected
  # Read before anything is stopped: a program that loses its display at the
  # end says so, and that is no fault of the run.
  unexpected=$(unexpected_log_lines)
  if [ "$status" -eq 0 ] && [ -n "$unexpected" ]; then
    echo "FAIL: the program logged warnings or errors this run does not expect:"
    printf '%s\n' "$unexpected"
    status=1
  fi
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT
dump_logs() {
  for f in "$work"/*.log "$work"/*.err; do [ -f "$f" ] && { echo "--- $f"; cat "$f"; }; done
  [ -f "$defaults" ] && { echo "--- $defaults"; cat "$defaults"; }
}

source "$(dirname "${BASH_SOURCE[0]}")/private_desktop.sh"
use_private_home "$work"

start_desktop "$work" || skip "Xvfb or openbox did not start"
trayer --edge top --align right --widthtype request --height 24 >"$work/trayer.log" 2>&1 &
pids+=($!)
wait_for 50 sh -c 'xwininfo -root -tree | grep -q "\"panel\": (\"panel\" \"trayer\")"' || skip "the tray host did not start"

# The program's warnings and errors: Qt's (marked by the message pattern) and
# the lines it writes to its standard error. Each must match one of the run's
# own e2e_expected_log patterns (extended regular expressions, set by the
# script) or the desktop's harmless ones below; any other fails the run.
e2e_harmless_log=(
  '^qt-(debug|info): '
)
program_errors=()
declare -p e2e_expected_log >/dev/null 2>&1 || e2e_expected_log=()
export QT_MESSAGE_PATTERN='%{if-debug}qt-debug: %{endif}%{if-info}qt-info: %{endif}%{if-warning}qt-warning: %{endif}%{if-critical}qt-critical: %{endif}%{if-fatal}qt-fatal: %{endif}%{message}'
unexpected_log_lines() {
  local file line pattern known
  for file in "${program_errors[@]}"; do
    [ -f "$file" ] || continue
    while IFS= read -r line; do
      [ -n "$line" ] || continue
      known=
      for pattern in "${e2e_expected_log[@]}" "${e2e_harmless_log[@]}"; do
        if [[ $line =~ $pattern ]]; then known=1; break; fi
      done
      [ -n "$known" ] || printf '  %s: %s\n' "$(basename "$file")" "$line"
    done <"$file"
  done
}
# Starts the program with its output in $work/$1.log and its errors in $work/$1.err.
start_stovary() { # $1: log name
  "$stovary" >"$work/$1.log" 2>"$work/$1.err" &
  last_pid=$!
  pids+=("$last_pid")
  program_errors+=("$work/$1.err")
}
# Stops the copy start_stovary started last and waits until it has quit.
stop_stovary() {
  kill -TERM "$last_pid"
  wait "$last_pid" || fail "stovary did not quit cleanly"
}
# Waits until stovary has handled every event it was sent so far (keys,
# pointer, its windows mapped), asked through its window $1, or without one
# through the first of its shown windows that still exists.
# ctest names the build's helper for it in STOVARY_E2E_EVENT_BARRIER.
caught_up() {
  local window status
  [ -x "${STOVARY_E2E_EVENT_BARRIER:-}" ] || fail "no event barrier: set STOVARY_E2E_EVENT_BARRIER to stovary_event_barrier"
  for window in ${1:-$(visible_stovary_window_ids)}; do
    "$STOVARY_E2E_EVENT_BARRIER" "$window"; status=$?
    [ "$status" -eq 3 ] || return "$status" # 3: the window is gone
  done
  return 1
}
# True while the window $1 has the keyboard (the window manager's active window).
window_active() { [ -n "$1" ] && [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }
# The tray icon is the window of ours about 22 pixels square: the first-run
# window, the panel and the settings window have the same class and name.
tray_icon_geometry() { window_tree | grep '("stovary" "Stovary")  2[0-9]x2[0-9]+' | grep -oE '[0-9]+x[0-9]+\+-?[0-9]+\+-?[0-9]+ +\+[0-9]+\+[0-9]+' | tail -1; }
wait_for_tray_icon() {
  wait_for 100 sh -c 'xwininfo -root -tree | grep -q "(\"stovary\" \"Stovary\")  2[0-9]x2[0-9]"'
}
open_tray_menu() {
  local geometry x y before attempt
  for attempt in 1 2 3; do
    geometry=$(tray_icon_geometry)
    [ -n "$geometry" ] || fail "cannot find the tray icon"
    x=$(echo "$geometry" | sed -E 's/.*\+([0-9]+)\+([0-9]+)$/\1/')
    y=$(echo "$geometry" | sed -E 's/.*\+([0-9]+)\+([0-9]+)$/\2/')
    before=$(visible_stovary_window_ids)
    xdotool mousemove $((x + 10)) $((y + 10)) click 3
    # The menu is a window of ours that was not shown before (another one,
    # the panel, may hide meanwhile); a busy machine may take a while.
    if wait_for 50 new_stovary_window_since "$before"; then
      tray_menu=$(comm -13 <(echo "$before") <(visible_stovary_window_ids) | head -n1)
      # The menu takes the keyboard in the turn that shows it.
      caught_up "$tray_menu" || fail "stovary did not answer once the tray menu showed"
      return 0
    fi
    xdotool key Escape
  done
  fail "the tray menu did not open"
}
# Closes the menu open_tray_menu opened. An Escape that came before the menu
# took the keyboard went elsewhere and left it open: press it again until
# the menu is gone.
tray_menu_gone() { ! xwininfo -id "$tray_menu" 2>/dev/null | grep -q IsViewable; }
close_tray_menu() {
  for _ in 1 2 3 4 5; do
    xdotool key Escape
    wait_for 10 tray_menu_gone && return 0
  done
  fail "Escape did not close the tray menu"
}
# A first launch shows the first-run window; Return steps through its six
# pages, the last of which closes it.
onboarding_window() { shown_windows --name '^Welcome to Stovary$' | head -n1; }
finish_onboarding() {
  local id
  wait_for 150 window_shown --name '^Welcome to Stovary$' || return 1
  id=$(onboarding_window)
  for _ in 1 2 3 4 5 6; do
    xdotool windowactivate --sync "$id" key Return 2>/dev/null
    caught_up
  done
  wait_for 30 window_gone --name '^Welcome to Stovary$'
}
visible_stovary_window_ids() { shown_windows --class stovary | sort; }
new_stovary_window_since() { [ -n "$(comm -13 <(echo "$1") <(visible_stovary_window_ids))" ]; }
# Stored items, optionally those matching an SQL condition of the test's own (needs sqlite3).
count() { sqlite3 "file:$store?mode=ro" "SELECT count(*) FROM ClipboardItem${1:+ WHERE $1}" 2>/dev/null || echo 0; }
count_is() { [ "$(count)" -eq "$1" ]; }
# Puts a text on the clipboard, as plain text or as the type $2 (needs xclip).
offer_text() { printf '%s' "$1" | xclip -selection clipboard ${2:+-t "$2"} 2>/dev/null; }
# Puts a new text (of the type $2) on the clipboard and waits until it is stored (needs
# sqlite3), so the next copy cannot replace it unread. A copy made before
# the capture runs is missed: it is offered again every 2 s, for up to 20 s.
copy_text() {
  local before; before=$(count)
  for _ in $(seq 10); do
    offer_text "$@"
    wait_for 20 count_above "$before" && return 0
  done
  fail "the copy \"${1:0:40}\" was not stored ($(sqlite3 "file:$store?mode=ro" "SELECT count(*) FROM ClipboardItem" 2>&1) items)"
}
count_above() { [ "$(count)" -gt "$1" ]; }
