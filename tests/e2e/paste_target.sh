# Shared by the end-to-end scripts that paste into the test's target window
# (PasteTargetWindow, titled "Paste target", which writes its whole text to
# $received after each change). Sourced after e2e_session.sh.
received="$work/received.txt"
# The target's whole text, as it last wrote it.
target_text() { tail -n1 "$received" 2>/dev/null; }
target_text_is() { [ "$(target_text)" = "$1" ]; }
target_id() { shown_windows --name '^Paste target$' | head -n1; }
focus_target() {
  xdotool windowactivate --sync "$(target_id)" 2>/dev/null
  wait_for 30 window_active "$(target_id)" || fail "the target window did not take the keyboard"
}
show_panel() {
  wait_for 30 press_for_panel super+space || fail "Super+Space did not show the panel"
  panel_ready || fail "the shown panel did not settle"
}
# Starts the target window ($target_window) with an empty $received and waits until it shows.
start_target() {
  : >"$received"
  "$target_window" "$received" >"$work/target.log" 2>&1 &
  pids+=($!)
  wait_for 50 window_shown --name '^Paste target$' || fail "the target window did not show"
}
