#!/usr/bin/env bash
# Pastes whose target is slow, whose clipboard owner hangs, or whose program
# is killed, in the real stovary under a private Xvfb with openbox and a tray
# host, with another program's text window as the target:
#  - the target is stopped (SIGSTOP) for 0.1 to 1 s right after Return: the
#    chosen item arrives all the same, and the clipboard holds its earlier
#    content afterwards; prints how many of the runs delivered the item;
#  - a clipboard owner that never answers: the panel still shows at once, the
#    paste arrives, and the clipboard is not left empty;
#  - stovary killed (SIGKILL) right after a paste: the next start puts the
#    earlier clipboard back.
# Usage: paste_delivery_e2e.sh <path to stovary> <target window> <silent owner> [runs]. Exits 77 without the tools.
set -uo pipefail

e2e_args=(stovary target_window silent_owner runs)
e2e_tools=(xclip xprop sqlite3 import)
source "$(dirname "$0")/e2e_prologue.sh"
runs=${runs:-20}

clipboard_text() { timeout 3 xclip -selection clipboard -o 2>/dev/null; }
clipboard_is() { [ "$(clipboard_text)" = "$1" ]; }
empty_target() {
  focus_target
  xdotool key ctrl+a BackSpace
  wait_for 30 target_text_is "" || fail "the target's text was not emptied: '$(target_text)'"
}
# Chooses the stored "e2e chosen item" in the panel opened over the target.
choose_item() {
  show_panel
  xdotool type --delay 30 "chosen"
  panel_ready || fail "the panel did not settle on the search"
  xdotool key Return
}
now_ms() { date +%s%3N; }

start_stovary first
stovary_pid=$last_pid
finish_onboarding || fail "the first launch showed no first-run window, or stepping through it did not close it"
wait_for 50 test -e "$store" || fail "no history store at $store"
copy_text "e2e chosen item"
wait_for 30 count_is 1 || fail "the copy was not stored: $(count)"
start_target
target_pid=${pids[-1]}

# --- a target that reads late --------------------------------------------------------
delivered=0
for run in $(seq "$runs"); do
  # 0.1 s to 1 s, spread over the runs.
  late=$(awk -v r="$run" -v n="$runs" 'BEGIN { printf "%.2f", 0.1 + 0.9 * (r - 1) / (n > 1 ? n - 1 : 1) }')
  earlier="e2e earlier $run"
  copy_text "$earlier"
  empty_target
  choose_item
  kill -STOP "$target_pid"
  sleep "$late"
  kill -CONT "$target_pid"
  wait_for 50 sh -c "[ -n \"\$(tail -n1 '$received')\" ]"
  if target_text_is "e2e chosen item"; then
    delivered=$((delivered + 1))
  else
    echo "run $run (target $late s late): received '$(target_text)'"
  fi
  wait_for 80 clipboard_is "$earlier" || fail "run $run: the clipboard holds '$(clipboard_text)' afterwards, not '$earlier'"
done
echo "slow target: the chosen item arrived in $delivered of $runs pastes (the target 0.1 to 1 s late)"
[ "$delivered" -eq "$runs" ] || fail "a target that reads late was pasted something else in $((runs - delivered)) of $runs pastes"

# --- a clipboard owner that never answers ---------------------------------------------
empty_target
"$silent_owner" >"$work/silent.log" 2>&1 &
silent_pid=$!
pids+=($silent_pid)
wait_for 30 grep -q owner "$work/silent.log" || fail "the silent owner did not take the clipboard"
started=$(now_ms)
wait_for 30 press_for_panel super+space || fail "Super+Space did not show the panel while the clipboard owner hangs"
shown_after=$(( $(now_ms) - started ))
[ "$shown_after" -lt 2000 ] || fail "the panel took $shown_after ms to show while the clipboard owner hangs"
panel_ready || fail "the shown panel did not settle"
xdotool type --delay 30 "chosen"
panel_ready || fail "the panel did not settle on the search"
started=$(now_ms)
xdotool key Return
wait_for 50 target_text_is "e2e chosen item" || fail "the paste did not arrive while the clipboard owner hangs: '$(target_text)'"
echo "hung clipboard owner: the panel showed after $shown_after ms, the paste arrived after $(( $(now_ms) - started )) ms"
wait_for 50 grep -q "no answer" "$work/first.log" || fail "the unanswered read left no line in the log"
caught_up || fail "stovary did not answer after the paste"
clipboard_is "e2e chosen item" || fail "a paste over a hung clipboard owner left '$(clipboard_text)' on the clipboard"
kill "$silent_pid" 2>/dev/null

# --- killed right after a paste -------------------------------------------------------
copy_text "e2e before the kill"
empty_target
choose_item
wait_for 30 target_text_is "e2e chosen item" || fail "the paste before the kill did not arrive: '$(target_text)'"
kill -KILL "$stovary_pid"
wait "$stovary_pid" 2>/dev/null
start_stovary second
wait_for_tray_icon || fail "the second start showed no tray icon"
wait_for 50 clipboard_is "e2e before the kill" \
  || fail "after a kill during a paste the clipboard holds '$(clipboard_text)', not what it held before the paste"
echo "PASS"
