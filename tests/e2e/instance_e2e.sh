#!/usr/bin/env bash
# The real stovary under a private Xvfb with openbox, against the other copy
# and the lock folder:
#  - a running copy that is stopped (SIGSTOP) and whose socket queue is full
#    of idle connections: a new copy gives up within its deadline, says why
#    in a dialog and in its log, and exits once the dialog is closed; the
#    stopped copy, resumed, still captures and still answers a quit request
#    that waits behind eight idle connections; the new copy writes nothing,
#    not even a settings file it finds missing, since the lock is not its own;
#  - without XDG_RUNTIME_DIR, a lock folder under the temporary folder that
#    another user made (mode 0777): stovary starts with a private folder of
#    its own under XDG_CACHE_HOME, created 0700, and its log names it.
# Usage: instance_e2e.sh <path to stovary>. Exits 77 (skipped) without the tools.
set -uo pipefail

stovary=$1
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; dump_logs; exit 1; }

for tool in Xvfb openbox xclip xdotool xprop sqlite3 stat python3; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done
[ -x "$stovary" ] || fail "no stovary at $stovary"

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -CONT "$pid" 2>/dev/null; kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
dump_logs() { for f in "$work"/*.log; do echo "--- $f"; tail -n 30 "$f"; done; }

source "$(dirname "$0")/private_desktop.sh"
use_private_home "$work"
socket=$XDG_RUNTIME_DIR/stovary/stovary.socket

start_desktop "$work" || skip "Xvfb or openbox did not start"

count() { sqlite3 "file:$store?mode=ro" "SELECT count(*) FROM ClipboardItem${1:+ WHERE $1}" 2>/dev/null || echo 0; }
is_stored() { [ "$(count "textContent = '$1'")" -ge 1 ]; }
copy_text() { printf '%s' "$1" | xclip -selection clipboard 2>/dev/null; }
is_running() { kill -0 "$1" 2>/dev/null; }
has_quit() { ! kill -0 "$1" 2>/dev/null; }
# A dialog window of the process $1.
dialog_of() {
  local window
  for window in $(shown_windows --pid "$1"); do
    xprop -id "$window" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_DIALOG && { echo "$window"; return 0; }
  done
  return 1
}
dialog_shown() { dialog_of "$1" >/dev/null; }
# Holds $2 idle connections to the socket $1 open until the file $3 appears.
hold_idle_connections() {
  python3 - "$1" "$2" "$3" <<'EOF' &
import os, socket, sys, time
path, n, stop = sys.argv[1], int(sys.argv[2]), sys.argv[3]
held = []
for _ in range(n):
    s = socket.socket(socket.AF_UNIX)
    s.setblocking(False)
    try:
        s.connect(path)
    except BlockingIOError:
        pass
    held.append(s)
while not os.path.exists(stop):
    time.sleep(0.05)
EOF
  pids+=($!)
}
# Asks the copy on the socket $1 to quit; true when it answered within $2
# seconds. A full queue refuses a connection at once: try again until then.
ask_to_quit() {
  python3 - "$1" "$2" <<'EOF' 2>/dev/null
import socket, sys, time
path, patience = sys.argv[1], float(sys.argv[2])
deadline = time.monotonic() + patience
while True:
    s = socket.socket(socket.AF_UNIX)
    s.settimeout(max(0.01, deadline - time.monotonic()))
    try:
        s.connect(path)
        break
    except BlockingIOError:
        s.close()
        if time.monotonic() > deadline:
            sys.exit(1)
        time.sleep(0.02)
s.sendall(b"quit\n")
sys.exit(0 if s.recv(8) == b"ok\n" else 1)
EOF
}

# --- a stopped copy with a full socket queue ------------------------------------
"$stovary" >"$work/running.log" 2>&1 &
running=$!
pids+=("$running")
wait_for 100 test -S "$socket" || fail "the first copy did not start"
copy_text "before the stop"
wait_for 50 is_stored "before the stop" || fail "the first copy does not capture"
# The first-run window of the first start is no dialog; close nothing.
kill -STOP "$running"
hold_idle_connections "$socket" 20 "$work/release-stopped"
# The settings file gone under the running copy: a copy that restored it
# from its last-good copy now would write beside the one that holds the lock.
settings=$XDG_CONFIG_HOME/Stovary/defaults.json
[ -f "$settings" ] || fail "the first copy wrote no settings"
rm "$settings"
touch "$work/before-second"

"$stovary" >"$work/second.log" 2>&1 &
second=$!
pids+=("$second")
# The deadline is 10 s; a copy that hangs in connect() shows nothing at 20 s.
wait_for 200 dialog_shown "$second" || fail "the second copy showed no dialog while the first is stopped"
written=$(find "$HOME" -type f -newer "$work/before-second" | sed "s|^$HOME/||")
[ -z "$written" ] || fail "the second copy wrote while the first held the lock: $written"
grep -q "does not answer" "$work/second.log" || fail "the second copy's log does not say why it stops"
is_running "$running" || fail "the stopped copy is gone"
xdotool windowactivate --sync "$(dialog_of "$second")" key Return 2>/dev/null
wait_for 50 has_quit "$second" || fail "the second copy did not exit after its dialog"
wait "$second" && fail "the second copy exited as if it had started"
touch "$work/release-stopped"

# Resumed, the first copy goes on capturing, and a quit request behind eight
# idle connections is answered at once: none of them holds its main thread.
kill -CONT "$running"
copy_text "after the stop"
wait_for 150 is_stored "after the stop" || fail "the resumed copy does not capture: $(count) items"
hold_idle_connections "$socket" 8 "$work/release-idle"
sleep 0.5 # the idle connections are queued before the request
ask_to_quit "$socket" 2 || fail "the running copy did not answer a quit request behind idle connections"
touch "$work/release-idle"
wait_for 100 has_quit "$running" || fail "the running copy did not quit when asked"
wait "$running" || fail "the running copy did not quit cleanly"

# --- another user's lock folder under the temporary folder -----------------------
unset XDG_RUNTIME_DIR
export TMPDIR=$work/tmp
squatted=$TMPDIR/stovary-$(id -u)
mkdir -p "$squatted"
chmod 0777 "$squatted"
if [ "$(id -u)" -eq 0 ]; then
  chown nobody "$squatted" || skip "cannot give the lock folder to another user"
else
  # Without root no folder of another user can be made; a link stands for one.
  rmdir "$squatted" && ln -s "$work" "$squatted"
fi
"$stovary" >"$work/squatted.log" 2>&1 &
fallback_copy=$!
pids+=("$fallback_copy")
fallback=$XDG_CACHE_HOME/stovary-runtime
wait_for 100 test -S "$fallback/stovary.socket" || fail "stovary did not start beside the squatted lock folder"
[ "$(stat -c %a "$fallback")" = 700 ] || fail "$fallback is $(stat -c %a "$fallback"), not 700"
grep -q "$fallback" "$work/squatted.log" || fail "the log does not name the folder used"
copy_text "beside a squatted folder"
wait_for 50 is_stored "beside a squatted folder" || fail "stovary does not capture with the private folder"
[ -z "$(ls -A "$squatted" 2>/dev/null)" ] || [ -L "$squatted" ] || fail "stovary wrote into the squatted folder"
# A second start finds the first through the same private folder.
"$stovary" >"$work/squatted-second.log" 2>&1 &
squatted_second=$!
pids+=("$squatted_second")
wait_for 150 has_quit "$fallback_copy" || fail "the later copy did not take over through the private folder"
wait_for 100 test -S "$fallback/stovary.socket" || fail "the later copy did not start"
kill -TERM "$squatted_second"
wait "$squatted_second" || fail "the later copy did not quit cleanly"
echo "PASS"
