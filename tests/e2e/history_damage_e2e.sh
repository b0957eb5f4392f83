#!/usr/bin/env bash
# The real stovary under a private Xvfb with openbox, against damaged files:
#  - a history of 120 items survives a settings file that does not parse
#    (a trailing comma: the last-good copy stands in, and without it the
#    largest limit keeps everything), and stored limits of 4294967297 and -5:
#    after one copy 121 items remain each time;
#  - a store with a damaged index page, and one with another database's
#    write-ahead log beside it: the first copy after start is stored in a
#    recovered store, the kept copy is byte-identical to what was on disk,
#    and the recovery alert is shown;
#  - a store restored with cp (folder 0755, files 0644) is the owner's alone
#    (0700 and 0600, the log and its index included) after one start;
#  - a store damaged under the running program: the copy that finds it hands
#    over to a new one, which recovers the store, and capture goes on.
# Usage: history_damage_e2e.sh <path to stovary>. Exits 77 (skipped) without the tools.
set -uo pipefail

e2e_args=(stovary)
e2e_tools=(xclip xprop sqlite3 stat cmp python3)
# What the damage makes the program say.
e2e_expected_log=(
  '^\[settings\] .*defaults\.json could not be read, went back to the last settings saved$'
  '^\[settings\] Could not read .*defaults\.json nor its last-good copy, the default settings apply$'
  '^\[store\] Could not open .*default\.store: .*The store could not be opened'
  '^Page 3: btreeInitPage\(\) returns error code 11"\)$'
  '^\[store\] Copied [0-9]+ readable items of the old history into the new one$'
  '^\[store\] The history store is damaged; starting again to recover it\.$'
)
source "$(dirname "$0")/e2e_prologue.sh"

folder=$XDG_DATA_HOME/Stovary

run=0
start_run() {
  run=$((run + 1))
  start_stovary "run$run"
  current=$last_pid
  wait_for 100 test -S "$XDG_RUNTIME_DIR/stovary/stovary.socket" || fail "run $run: stovary did not start"
  sleep 1
}
run_log() { cat "$work/run$run.log" "$work/run$run.err"; }
stop_run() {
  kill -TERM "$current"
  wait "$current" || fail "run $run: stovary did not quit cleanly"
}
is_stored() { [ "$(count "textContent = '$1'")" -ge 1 ]; }
copy_text() { printf '%s' "$1" | xclip -selection clipboard 2>/dev/null; }
# A dialog window of stovary: the only ones at start are its alerts.
alert_shown() {
  local window
  for window in $(shown_windows --class stovary); do
    xprop -id "$window" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_DIALOG && return 0
  done
  return 1
}
copy_and_expect() { # $1: text, $2: items expected afterwards
  copy_text "$1"
  wait_for 50 is_stored "$1" || fail "run $run: \"$1\" was not stored"
  sleep 1.5 # the start-up prune and the capture trim have run
  [ "$(count)" -eq "$2" ] || fail "run $run: $(count) items after copying \"$1\", expected $2"
}

# --- a history of 120 items, with the user's limit of 200 --------------------
start_run
copy_text "seed"
wait_for 50 is_stored "seed" || fail "the seed copy was not stored"
stop_run
grep -q '"activationMode"' "$defaults" || fail "no settings file at $defaults"
sed -i 's/^{/{\n    "historyLimit": 200,/' "$defaults"
columns=$(sqlite3 "$store" "SELECT group_concat(name, ', ') FROM pragma_table_info('ClipboardItem') WHERE name NOT IN ('Z_PK', 'id', 'textContent', 'timestamp')")
sqlite3 "$store" "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 119),
  r AS (SELECT i, lower(hex(randomblob(16))) AS h FROM n)
  INSERT INTO ClipboardItem (id, textContent, timestamp, $columns)
  SELECT substr(h, 1, 8) || '-' || substr(h, 9, 4) || '-4' || substr(h, 14, 3) || '-8' || substr(h, 18, 3) || '-' || substr(h, 21, 12),
         'seeded ' || i, t.timestamp - i * 1000, $columns
  FROM r, (SELECT * FROM ClipboardItem LIMIT 1) AS t" || fail "cannot seed the history"
[ "$(count)" -eq 120 ] || fail "the seeded history holds $(count) items"
# One start with the limit, so that the settings' last-good copy holds it.
start_run
stop_run
grep -q '"historyLimit": 200' "$defaults.last-good" || fail "no last-good copy of the settings"

# --- damaged settings never cost history ------------------------------------
sed -i 's/^}/    ,\n}/' "$defaults" # a trailing comma
start_run
copy_and_expect "after a trailing comma" 121
ls "$defaults".damaged-* >/dev/null 2>&1 || fail "the damaged settings file was not kept"
run_log | grep -q "first launch" && fail "damaged settings ran the first-launch steps again"
wait_for 50 alert_shown || fail "the user was not told of the damaged settings"
stop_run
sqlite3 "$store" "DELETE FROM ClipboardItem WHERE textContent = 'after a trailing comma'"

for limit in 4294967297 -5; do
  sed -i "s/\"historyLimit\": [-0-9]*/\"historyLimit\": $limit/" "$defaults"
  grep -q "\"historyLimit\": $limit" "$defaults" || fail "cannot store the limit $limit"
  start_run
  copy_and_expect "with the limit $limit" 121
  stop_run
  sqlite3 "$store" "DELETE FROM ClipboardItem WHERE textContent = 'with the limit $limit'"
done

# Neither the file nor its last-good copy readable: the defaults keep everything.
printf '{ "historyLimit": 200, }' >"$defaults"
printf 'not json' >"$defaults.last-good"
start_run
copy_and_expect "without readable settings" 121
run_log | grep -q "first launch" && fail "lost settings ran the first-launch steps again"
stop_run

# --- a store restored with cp is tightened ------------------------------------
chmod 755 "$folder"
chmod 644 "$store"
start_run
copy_text "after the restore"
wait_for 50 is_stored "after the restore" || fail "the copy after the restore was not stored"
for path in "$store" "$store-wal" "$store-shm"; do
  [ "$(stat -c %a "$path")" = 600 ] || fail "$path is $(stat -c %a "$path"), not 600"
done
[ "$(stat -c %a "$folder")" = 700 ] || fail "$folder is $(stat -c %a "$folder"), not 700"
stop_run

# --- store damage: recovered, kept as it was, and told -------------------------
kept_copy_is() { # $1: the bytes on disk before the start, $2: the file name
  local kept
  kept=$(ls -d "$folder/Unreadable Stores"/*/ 2>/dev/null | tail -n1)
  [ -n "$kept" ] || fail "run $run: nothing was kept in Unreadable Stores"
  cmp -s "$1" "$kept$2" || fail "run $run: the kept $2 differs from what was on disk"
}
expect_recovery() { # $1: text to copy
  wait_for 50 alert_shown || fail "run $run: no recovery alert"
  run_log | grep -q "\[store\] Could not open" || fail "run $run: the damage went unnoticed"
  copy_text "$1"
  wait_for 50 is_stored "$1" || fail "run $run: \"$1\" was not stored in the recovered store"
}

page_size=$(sqlite3 "$store" "PRAGMA page_size")
index_page=$(sqlite3 "$store" "SELECT rootpage FROM sqlite_master WHERE type = 'index' LIMIT 1")
[ "$index_page" -gt 1 ] || fail "the store has no index to damage"
head -c "$page_size" /dev/zero | tr '\0' 'Z' | dd of="$store" bs="$page_size" seek=$((index_page - 1)) conv=notrunc status=none
cp "$store" "$work/damaged.store"
start_run
expect_recovery "after a damaged index"
kept_copy_is "$work/damaged.store" default.store
stop_run

sleep 1 # the next recovery gets a folder of its own
sqlite3 "$work/other.db" -cmd ".dbconfig no_ckpt_on_close on" \
  "PRAGMA journal_mode=WAL; CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('one'), ('two');" >/dev/null
[ -s "$work/other.db-wal" ] || fail "cannot make another database's log"
cp "$work/other.db-wal" "$store-wal"
cp "$store" "$work/store-before"
start_run
expect_recovery "after a foreign log"
kept_copy_is "$work/store-before" default.store
kept_copy_is "$work/other.db-wal" default.store-wal
stop_run
# --- damage found while running: a new copy takes over and recovers it ---------
sleep 1 # a recovery folder of its own
socket=$XDG_RUNTIME_DIR/stovary/stovary.socket
start_run
damaged_copy=$current
copy_text "before the damage"
wait_for 50 is_stored "before the damage" || fail "run $run: the copy before the damage was not stored"
sqlite3 "$store" "PRAGMA writable_schema=ON; UPDATE sqlite_master SET rootpage = 100000 WHERE name = 'ClipboardItem';
  PRAGMA writable_schema=OFF; CREATE TABLE bump (x); DROP TABLE bump;" || fail "cannot damage the running store"
copy_text "finds the damage"
wait_for 100 sh -c "! kill -0 $damaged_copy 2>/dev/null" || fail "the copy that found the damage did not hand over"
wait "$damaged_copy" || fail "the copy that found the damage did not quit cleanly"
wait_for 100 test -S "$socket" || fail "no copy took over after the damage"
wait_for 50 alert_shown || fail "no recovery alert after the damage"
copy_text "after the runtime damage"
wait_for 50 is_stored "after the runtime damage" || fail "capture did not go on after the damage"
# The new copy was started by stovary itself: ask it to quit through its socket.
python3 -c 'import socket, sys; s = socket.socket(socket.AF_UNIX); s.connect(sys.argv[1]); s.sendall(b"quit\n"); s.recv(8)' "$socket" \
  || fail "cannot ask the recovering copy to quit"
wait_for 100 sh -c "! test -S '$socket'" || fail "the recovering copy did not quit"
echo "PASS"
