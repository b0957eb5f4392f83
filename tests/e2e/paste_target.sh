# Shared by the end-to-end scripts that paste into the test's target window
# (PasteTargetWindow, titled "Paste target", which writes its whole text to
# $received after each change). Sourced after e2e_session.sh.
received="$work/received.txt"
# The target's whole text, as it last wrote it.
target_text() { tail -n1 "$received" 2>/dev/null; }
target_text_is() { [ "$(target_text)" = "$1" ]; }
target_id() { xdotool search --onlyvisible --name '^Paste target$' 2>/dev/null | head -n1; }
focus_target() {
  xdotool windowactivate --sync "$(target_id)" 2>/dev/null
  sleep 0.3
}
show_panel() {
  wait_for 30 press_for_panel super+space || fail "Super+Space did not show the panel"
  sleep 0.5
}
