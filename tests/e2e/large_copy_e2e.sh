#!/usr/bin/env bash
# A large copy never holds up the panel, with the real stovary under a
# private Xvfb with openbox and a tray host:
#  - while a 50 MB text is taken from the clipboard (read from its owner in
#    pieces, decoded, filtered and stored), Super+Space shows the panel and
#    Escape hides it every time, one key right after the other, the GUI
#    thread running at most 150 ms for each answer, and the text is then
#    stored whole;
#  - a large copy replaced by a small one while it is on its way is dropped,
#    and the small one is taken;
#  - quitting while a large copy is on its way ends cleanly.
# Prints the times from key press to the panel mapped and unmapped, and the
# GUI thread's CPU time over each.
# Usage: large_copy_e2e.sh <path to stovary> <stovary_key_answer_timer>.
# Exits 77 (skipped) without the tools.
set -uo pipefail

e2e_args=(stovary key_timer)
e2e_tools=(xclip sqlite3 base64)
source "$(dirname "$0")/e2e_prologue.sh"

now_ms() { echo $(($(date +%s%N) / 1000000)); }
# Random text in lines of 76 characters: $1 bytes of randomness give 4/3 as much text.
make_text() { head -c "$1" /dev/urandom | base64 -w 76 >"$2"; }
stored_size() { sqlite3 "file:$store?mode=ro" "SELECT count(*) FROM ClipboardItem WHERE textContent LIKE '$1%'" 2>/dev/null || echo 0; }

start_stovary stovary
stovary_pid=$last_pid
wait_for_tray_icon || fail "the tray icon did not appear"
printf 'e2e small text' | xclip -selection clipboard
wait_for 100 count_is 1 || fail "the first copy was not stored"

# The panel has been shown once, as after any start; it is one window,
# mapped and unmapped.
press_for_panel super+space || fail "Super+Space did not show the panel"
panel=$(panel_window)
wait_for 50 window_active "$panel" || fail "the shown panel did not take the keyboard"
xdotool key Escape
wait_for 30 panel_hidden || fail "Escape did not hide the panel"

# --- the panel answers the shortcut while a 50 MB text is captured ----------------
make_text 37500000 "$work/large.txt"
head=$(head -c 40 "$work/large.txt")
# The CPU time (ns) the program's GUI thread has run: a busy machine stretches
# the time to an answer however little the thread works, and the capture held
# up the thread only when the thread itself did its work.
gui_cpu_ns() { read -r ran _ <"/proc/$stovary_pid/task/$stovary_pid/schedstat" && echo "$ran"; }
limit_ms=150
shown_times=() hidden_times=() gui_times=()
# Adds the GUI thread's CPU time since the last mark to gui_times, in ms; the
# marks follow each other, so no work of the thread goes uncounted.
mark_gui_time() {
  local now
  now=$(gui_cpu_ns) || fail "cannot read the GUI thread's CPU time"
  [ -z "${gui_mark:-}" ] || gui_times+=($(((now - gui_mark) / 1000000)))
  gui_mark=$now
}
xclip -selection clipboard -i "$work/large.txt"
start=$(now_ms)
mark_gui_time
while [ "$(stored_size "$head")" -eq 0 ]; do
  [ $(($(now_ms) - start)) -lt 60000 ] || fail "the 50 MB text was not stored within 60 s"
  shown=$("$key_timer" "$panel" map Super_L space) || fail "Super+Space did not show the panel during the large copy"
  shown_times+=("$shown")
  # The window manager gives the shown panel the keyboard on its own turn: an
  # Escape before that goes to the window that had it.
  wait_for 50 window_active "$panel" || fail "the panel shown during the large copy did not take the keyboard"
  mark_gui_time
  hidden=$("$key_timer" "$panel" unmap Escape) || fail "Escape did not hide the panel during the large copy"
  hidden_times+=("$hidden")
  mark_gui_time
done
echo "during the 50 MB copy, key press to panel shown: ${shown_times[*]} ms; to hidden: ${hidden_times[*]} ms"
echo "the GUI thread's CPU time for each show and hide: ${gui_times[*]} ms"
[ "${#shown_times[@]}" -ge 2 ] || fail "the capture ended before the panel was asked for twice"
for ran in "${gui_times[@]}"; do
  [ "$ran" -le "$limit_ms" ] || fail "the GUI thread ran $ran ms for one show or hide of the panel during the large copy (more than $limit_ms ms)"
done
whole=$(sqlite3 "file:$store?mode=ro" "SELECT count(*) FROM ClipboardItem WHERE textContent LIKE '$head%' AND extendedTextData IS NOT NULL")
[ "$whole" -eq 1 ] || fail "the 50 MB text was not stored with its whole text"

# --- a large copy replaced while on its way is dropped, the newer one taken ----------
make_text 37500000 "$work/replaced.txt"
replaced_head=$(head -c 40 "$work/replaced.txt")
xclip -selection clipboard -i "$work/replaced.txt"
# Sooner than its transfer and filters can end: the poll has taken it, or not yet.
sleep 0.2
printf 'e2e the newer copy' | xclip -selection clipboard
wait_for 200 sh -c "[ \"\$(sqlite3 'file:$store?mode=ro' \"SELECT count(*) FROM ClipboardItem WHERE textContent = 'e2e the newer copy'\")\" -eq 1 ]" \
  || fail "the copy that replaced the large one was not stored"
# Reads run in the order asked, so the replaced copy has been dropped by now.
[ "$(stored_size "$replaced_head")" -eq 0 ] || fail "the large copy replaced while on its way was stored"

# --- quitting while a large copy is on its way ends cleanly ------------------------
# The read and its filters run on a thread of their own; the process's
# statics they use are destroyed after the program quit.
make_text 37500000 "$work/quit.txt"
# The program's CPU time so far, in clock ticks (hundredths of a second).
cpu_ticks() { awk '{print $14 + $15}' "/proc/$stovary_pid/stat"; }
cpu_ticks_reach() { [ "$(cpu_ticks)" -ge "$1" ]; }
ticks=$(cpu_ticks)
xclip -selection clipboard -i "$work/quit.txt"
# A twentieth of a second of work on it: the read is under way, its filters yet to come.
wait_for 100 cpu_ticks_reach $((ticks + 5)) || fail "stovary did not start on the large copy"
kill -TERM "$stovary_pid"
gone() { ! kill -0 "$stovary_pid" 2>/dev/null; }
# The read at work ends first: a few seconds on a busy machine.
wait_for 300 gone || fail "stovary did not quit while a large copy was on its way"
wait "$stovary_pid" || fail "stovary did not quit cleanly while a large copy was on its way"
echo "PASS"
