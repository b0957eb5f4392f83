#!/usr/bin/env bash
# Measures the real stovary under a private Xvfb: the time from launch until
# a copy is captured (start to first capture ready), and the copy-to-stored
# latency over 50 copies (median and 95th percentile). A copy counts as
# stored when its row can be read from the history store with sqlite3, so
# the figures include the reader's own polling (about 5 ms).
# Usage: bench/tray_latency.sh <path to stovary> [copies]
set -euo pipefail

stovary=$1
copies=${2:-50}
for tool in Xvfb xclip sqlite3; do
  command -v "$tool" >/dev/null 2>&1 || { echo "$tool is not installed"; exit 1; }
done

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "$0")/../tests/e2e/private_desktop.sh"
use_private_home "$work"

start_xvfb "$work" || { echo "Xvfb did not start"; exit 1; }
pids+=("$xvfb_pid")

now_ms() { echo $(($(date +%s%N) / 1000000)); }
stored() { [ -e "$store" ] && [ "$(sqlite3 "file:$store?mode=ro" "SELECT count(*) FROM ClipboardItem WHERE textContent = '$1'" 2>/dev/null || echo 0)" -ge 1 ]; }

# A first run creates the store and settings, so the measured start is a
# normal one (no first-launch work, store already on disk).
"$stovary" >/dev/null 2>&1 &
pid=$!
pids+=("$pid")
for _ in $(seq 100); do [ -e "$store" ] && break; sleep 0.1; done
sleep 1
kill -TERM "$pid"; wait "$pid" || true

# --- start to first capture ready ----------------------------------------------
start=$(now_ms)
"$stovary" >/dev/null 2>&1 &
pid=$!
pids+=("$pid")
declare -a probe_time
ready=
for i in $(seq 1 200); do
  probe_time[$i]=$(( $(now_ms) - start ))
  printf 'probe %s' "$i" | xclip -selection clipboard 2>/dev/null
  sleep 0.02
  for j in $(seq 1 "$i"); do
    if stored "probe $j"; then ready=${probe_time[$j]}; break 2; fi
  done
done
[ -n "$ready" ] || { echo "no probe was captured"; exit 1; }
echo "start to first capture ready: <= ${ready} ms (first captured probe copied ${ready} ms after launch)"
sleep 0.5

# --- copy to stored -------------------------------------------------------------
latencies=()
for i in $(seq 1 "$copies"); do
  text="latency sample $i"
  t0=$(now_ms)
  printf '%s' "$text" | xclip -selection clipboard 2>/dev/null
  until stored "$text"; do
    if [ $(( $(now_ms) - t0 )) -gt 5000 ]; then echo "copy $i was not stored within 5 s"; exit 1; fi
  done
  latencies+=($(( $(now_ms) - t0 )))
  sleep 0.3 # the monitor takes changes at least 0.25 s apart
done
sorted=($(printf '%s\n' "${latencies[@]}" | sort -n))
count=${#sorted[@]}
median=${sorted[$(( (count - 1) / 2 ))]}
p95=${sorted[$(( (count * 95 + 99) / 100 - 1 ))]}
echo "copy to stored over $count copies: median ${median} ms, 95th percentile ${p95} ms, min ${sorted[0]} ms, max ${sorted[$((count - 1))]} ms"
kill -TERM "$pid"; wait "$pid" || true
