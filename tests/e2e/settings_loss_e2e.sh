#!/usr/bin/env bash
# The real stovary under a private Xvfb with openbox: a history of 120 items
# (the user's limit 200) outlives a settings file that is gone or emptied.
# The settings file deleted, deleted with its last-good copy, replaced by {}
# and both replaced by {}: each start keeps every item after a copy, shows no
# first-run window, and takes the user's limit back from the last-good copy
# where there is one.
# Usage: settings_loss_e2e.sh <path to stovary>. Exits 77 (skipped) without the tools.
set -uo pipefail

stovary=$1
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; dump_logs; exit 1; }

for tool in Xvfb openbox xclip xdotool sqlite3; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done
[ -x "$stovary" ] || fail "no stovary at $stovary"

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
dump_logs() { for f in "$work"/*.log; do echo "--- $f"; tail -n 30 "$f"; done; }

source "$(dirname "$0")/private_desktop.sh"
use_private_home "$work"

start_desktop "$work" || skip "Xvfb or openbox did not start"

run=0
start_stovary() {
  run=$((run + 1))
  "$stovary" >"$work/run$run.log" 2>&1 &
  current=$!
  pids+=("$current")
  wait_for 100 test -S "$XDG_RUNTIME_DIR/stovary/stovary.socket" || fail "run $run: stovary did not start"
}
stop_stovary() {
  kill -TERM "$current"
  wait "$current" || fail "run $run: stovary did not quit cleanly"
}
count() { sqlite3 "file:$store?mode=ro" "SELECT count(*) FROM ClipboardItem${1:+ WHERE $1}" 2>/dev/null || echo 0; }
is_stored() { [ "$(count "textContent = '$1'")" -ge 1 ]; }
copy_text() { printf '%s' "$1" | xclip -selection clipboard 2>/dev/null; }
first_run_window_shown() { window_shown --name '^Welcome to Stovary$'; }
copy_and_expect() { # $1: text, $2: items expected afterwards
  copy_text "$1"
  wait_for 50 is_stored "$1" || fail "run $run: \"$1\" was not stored"
  sleep 1.5 # the start-up prune and the capture trim have run
  [ "$(count)" -eq "$2" ] || fail "run $run: $(count) items after copying \"$1\", expected $2"
}

# --- a history of 120 items, with the user's limit of 200 --------------------
start_stovary
copy_text "seed"
wait_for 50 is_stored "seed" || fail "the seed copy was not stored"
wait_for 150 first_run_window_shown || fail "the first start showed no first-run window"
stop_stovary
sed -i 's/^{/{\n    "historyLimit": 200,/' "$defaults"
columns=$(sqlite3 "$store" "SELECT group_concat(name, ', ') FROM pragma_table_info('ClipboardItem') WHERE name NOT IN ('Z_PK', 'id', 'textContent', 'timestamp')")
sqlite3 "$store" "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 119),
  r AS (SELECT i, lower(hex(randomblob(16))) AS h FROM n)
  INSERT INTO ClipboardItem (id, textContent, timestamp, $columns)
  SELECT substr(h, 1, 8) || '-' || substr(h, 9, 4) || '-4' || substr(h, 14, 3) || '-8' || substr(h, 18, 3) || '-' || substr(h, 21, 12),
         'seeded ' || i, t.timestamp - i * 1000, $columns
  FROM r, (SELECT * FROM ClipboardItem LIMIT 1) AS t" || fail "cannot seed the history"
[ "$(count)" -eq 120 ] || fail "the seeded history holds $(count) items"
start_stovary
stop_stovary
grep -q '"historyLimit": 200' "$defaults.last-good" || fail "no last-good copy of the settings"

# --- settings gone or emptied ------------------------------------------------
lose_settings() { # $1: what happens to the file, $2: to its last-good copy
  case $1 in deleted) rm -f "$defaults" ;; emptied) printf '{}' >"$defaults" ;; esac
  case $2 in deleted) rm -f "$defaults.last-good" ;; emptied) printf '{}' >"$defaults.last-good" ;; kept) ;; esac
}
for loss in "deleted kept" "emptied kept" "deleted deleted" "emptied emptied"; do
  # shellcheck disable=SC2086
  lose_settings $loss
  start_stovary
  copy_and_expect "settings $loss" 121
  first_run_window_shown && fail "run $run (settings $loss): the first-run window was shown again"
  case $loss in
    *kept) grep -q '"historyLimit": 200' "$defaults" || fail "run $run (settings $loss): the user's limit was not taken back" ;;
  esac
  stop_stovary
  sqlite3 "$store" "DELETE FROM ClipboardItem WHERE textContent = 'settings $loss'"
  # The next loss starts again from the user's own settings.
  sed -i 's/"historyLimit": [0-9]*/"historyLimit": 200/' "$defaults"
  cp "$defaults" "$defaults.last-good"
done
echo "PASS"
