#!/usr/bin/env bash
# Measures the real stovary under a private Xvfb with openbox and a tray host:
#  - the CPU time it spends in its first 0.25 s (median of several starts):
#    the run time of every thread of its process tree alive at that moment,
#    from /proc/PID/task/*/schedstat (threads that ended before are missed;
#    the whole process's /proc/PID/stat ticks are given beside it),
#  - the cost of an idle minute with the panel hidden, after the start-up
#    work and the models' quiet release are over: CPU time of every thread
#    (schedstat) and their context switches (/proc/PID/task/*/status), the
#    main thread's apart; median of several minutes,
#  - the copy-to-stored latency of small texts copied with xclip (median and
#    95th percentile). A copy counts as stored when sqlite3 reads its row from
#    the history store; that reader polls, adding a few milliseconds. Copies
#    spaced wider than the detection models' quiet times (3 s and 10 s) show
#    what a copy after a pause pays for reading them again.
# With --peer, another clipboard manager (started by the command line given,
# split into words; no shell reads it) is measured the same way under the
# same display and home folder: its starts interleaved with ours, its idle
# minutes beside ours, both running. The machine's load changes every
# figure: give `uptime` beside them.
# Usage: bench/startup_idle.sh [--peer "COMMAND [ARGUMENT...]"] <path to stovary>
#        [starts] [copies] [idle seconds] [settle seconds] [idle rounds] [copy spacing seconds, 0.3]
set -euo pipefail

peer=()
if [ "${1:-}" = --peer ]; then
  [ -n "${2:-}" ] || { echo "--peer needs a command line"; exit 1; }
  read -r -a peer <<<"$2"
  shift 2
fi
stovary=$1
starts=${2:-15}
copies=${3:-100}
idle_seconds=${4:-60}
settle_seconds=${5:-40}
idle_rounds=${6:-3}
copy_spacing=${7:-0.3}
for tool in Xvfb openbox trayer xclip sqlite3 pgrep "${peer[@]:0:1}"; do
  command -v "$tool" >/dev/null 2>&1 || { echo "$tool is not installed"; exit 1; }
done

work=$(mktemp -d)
pids=()
# A process and all its descendants.
tree_pids() {
  local child
  echo "$1"
  for child in $(pgrep -P "$1"); do tree_pids "$child"; done
}
stop_tree() { kill -TERM $(tree_pids "$1") 2>/dev/null || true; wait "$1" 2>/dev/null || true; }
cleanup() {
  for pid in "${pids[@]}"; do [ -e "/proc/$pid" ] && stop_tree "$pid"; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "$0")/../tests/e2e/private_desktop.sh"
use_private_home "$work"

start_xvfb "$work" || { echo "Xvfb did not start"; exit 1; }
pids+=("$xvfb_pid")
openbox >/dev/null 2>&1 &
pids+=($!)
trayer --edge top --align right --widthtype request --height 24 >/dev/null 2>&1 &
pids+=($!)
sleep 1

now_ms() { echo $(($(date +%s%N) / 1000000)); }
stored() { [ "$(sqlite3 "file:$store?mode=ro" "SELECT count(*) FROM ClipboardItem WHERE textContent = '$1'" 2>/dev/null || echo 0)" -ge 1 ]; }
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
# Starts "ours" or "peer" in the background; its process id is in $pid.
start() {
  if [ "$1" = ours ]; then "$stovary" >/dev/null 2>&1 & else "${peer[@]}" >/dev/null 2>&1 & fi
  pid=$!
  pids+=("$pid")
}

# Run time (ns) and context switches summed over the threads alive now in a
# process tree, and the tree's processes' own utime + stime (clock ticks). A
# process or thread that ends while it is read counts nothing.
tree_cpu_ns() {
  local p
  for p in $(tree_pids "$1"); do cat /proc/"$p"/task/*/schedstat 2>/dev/null || true; done | awk '{ s += $1 } END { print s + 0 }'
}
tree_switches() {
  local p
  for p in $(tree_pids "$1"); do cat /proc/"$p"/task/*/status 2>/dev/null || true; done |
    awk '/^(non)?voluntary_ctxt_switches/ { s += $2 } END { print s + 0 }'
}
tree_ticks() {
  local p
  for p in $(tree_pids "$1"); do cat "/proc/$p/stat" 2>/dev/null || true; done | awk '{ s += $14 + $15 } END { print s + 0 }'
}
main_cpu_ns() { awk '{ print $1 }' "/proc/$1/task/$1/schedstat"; }
main_switches() { awk '/^(non)?voluntary_ctxt_switches/ { s += $2 } END { print s + 0 }' "/proc/$1/task/$1/status"; }
# One line per thread of a process: its id, name, run time (ns) and context
# switches. A thread that ends while it is read is left out.
thread_table() {
  local t name
  for t in /proc/"$1"/task/*; do
    name=$(tr -c '[:alnum:]\n' _ <"$t/comm" 2>/dev/null) || continue
    printf '%s %s %s %s\n' "${t##*/}" "$name" "$(awk '{ print $1 }' "$t/schedstat" 2>/dev/null)" \
      "$(awk '/^(non)?voluntary_ctxt_switches/ { s += $2 } END { print s + 0 }' "$t/status" 2>/dev/null)"
  done
}
# The threads that ran between two thread tables (files), busiest first:
# "name µs/switches" each.
thread_wakeups() {
  awk 'NR == FNR { cpu[$1] = $3; cs[$1] = $4; next }
       { d = $4 - ($1 in cs ? cs[$1] : 0); if (d > 0) printf "%d %s %d\n", ($3 - ($1 in cpu ? cpu[$1] : 0)) / 1000, $2, d }' \
    "$1" "$2" | sort -rn | awk '{ printf "%s%s %d us/%d", (NR > 1 ? ", " : ""), $2, $1, $3 } END { if (NR == 0) printf "none" }'
}

# A first run of each creates its store and settings and sees a few copies,
# so the measured starts are normal ones with a small history on disk.
who=(ours)
[ ${#peer[@]} -eq 0 ] || who+=(peer)
for w in "${who[@]}"; do
  start "$w"
  first=$pid
  [ "$w" != ours ] || for _ in $(seq 100); do [ -e "$store" ] && break; sleep 0.1; done
  sleep 1
  for i in 1 2 3; do printf 'history entry %s' "$i" | xclip -selection clipboard; sleep 0.4; done
  printf 'def greet(name):\n    return "hello " + name\n' | xclip -selection clipboard
  sleep 1
  stop_tree "$first"
done

# --- CPU in the first 0.25 s ----------------------------------------------------
ms_per_tick=$((1000 / $(getconf CLK_TCK)))
declare -A first_ms first_ticks
for _ in $(seq "$starts"); do
  for w in "${who[@]}"; do
    start "$w"
    sleep 0.25
    first_ms[$w]+="$(( $(tree_cpu_ns "$pid") / 1000000 )) "
    first_ticks[$w]+="$(( $(tree_ticks "$pid") * ms_per_tick )) "
    sleep 1
    stop_tree "$pid"
  done
done
for w in "${who[@]}"; do
  sorted=$(printf '%s\n' ${first_ms[$w]} | sort -n | tr '\n' ' ')
  echo "$w: CPU in the first 0.25 s over $starts starts: median $(median ${first_ms[$w]}) ms ($sorted);" \
    "whole process from its ticks: median $(median ${first_ticks[$w]}) ms"
done

# --- idle minutes ---------------------------------------------------------------
declare -A idle_us idle_cs idle_main idle_threads running
for w in "${who[@]}"; do
  start "$w"
  running[$w]=$pid
done
sleep "$settle_seconds"
for _ in $(seq "$idle_rounds"); do
  declare -A cpu0 cs0 mcpu0 mcs0
  for w in "${who[@]}"; do
    p=${running[$w]}
    cpu0[$w]=$(tree_cpu_ns "$p") cs0[$w]=$(tree_switches "$p") mcpu0[$w]=$(main_cpu_ns "$p") mcs0[$w]=$(main_switches "$p")
    thread_table "$p" >"$work/threads-$w"
  done
  sleep "$idle_seconds"
  for w in "${who[@]}"; do
    p=${running[$w]}
    idle_us[$w]+="$(( ($(tree_cpu_ns "$p") - ${cpu0[$w]}) / 1000 )) "
    idle_cs[$w]+="$(( $(tree_switches "$p") - ${cs0[$w]} )) "
    idle_main[$w]+="$(( ($(main_cpu_ns "$p") - ${mcpu0[$w]}) / 1000 )) us/$(( $(main_switches "$p") - ${mcs0[$w]} )) "
    thread_table "$p" >"$work/threads-$w-after"
    idle_threads[$w]+="  [$(thread_wakeups "$work/threads-$w" "$work/threads-$w-after")]"$'\n'
  done
done
for w in "${who[@]}"; do
  p=${running[$w]}
  echo "$w: idle ${idle_seconds} s after ${settle_seconds} s, panel hidden, $idle_rounds rounds:" \
    "CPU median $(median ${idle_us[$w]}) us (${idle_us[$w]% }), context switches median $(median ${idle_cs[$w]})" \
    "(${idle_cs[$w]% }); main thread ${idle_main[$w]% }; $(tree_pids "$p" | wc -l) processes," \
    "$(for q in $(tree_pids "$p"); do ls /proc/"$q"/task; done | wc -l) threads;" \
    "threads of its first process that ran, each round:"
  printf '%s' "${idle_threads[$w]}"
done
[ ${#peer[@]} -eq 0 ] || stop_tree "${running[peer]}"

# --- copy to stored -------------------------------------------------------------
pid=${running[ours]}
latencies=()
for i in $(seq 1 "$copies"); do
  text="latency sample $i"
  t0=$(now_ms)
  printf '%s' "$text" | xclip -selection clipboard 2>/dev/null
  until stored "$text"; do
    if [ $(( $(now_ms) - t0 )) -gt 5000 ]; then echo "copy $i was not stored within 5 s"; exit 1; fi
  done
  latencies+=($(( $(now_ms) - t0 )))
  sleep "$copy_spacing" # the monitor takes changes at least 0.25 s apart
done
sorted=($(printf '%s\n' "${latencies[@]}" | sort -n))
count=${#sorted[@]}
p95=${sorted[$(( (count * 95 + 99) / 100 - 1 ))]}
echo "ours: copy to stored over $count copies: median $(median "${latencies[@]}") ms, 95th percentile ${p95} ms," \
  "min ${sorted[0]} ms, max ${sorted[$((count - 1))]} ms"
stop_tree "$pid"
