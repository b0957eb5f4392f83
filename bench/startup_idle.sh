#!/usr/bin/env bash
# Measures the real stovary under a private Xvfb with openbox and a tray host:
#  - the CPU time the whole process spends in its first 0.25 s (median of
#    several starts; from /proc/PID/stat, so in steps of 10 ms),
#  - the cost of an idle minute with the panel hidden, after the start-up
#    work and the models' quiet release are over: CPU time of every thread
#    (/proc/PID/task/*/schedstat) and their context switches
#    (/proc/PID/task/*/status), the main thread's apart,
#  - the copy-to-stored latency of small texts copied with xclip (median and
#    95th percentile). A copy counts as stored when sqlite3 reads its row from
#    the history store; that reader polls, adding a few milliseconds.
# The machine's load changes every figure: give `uptime` beside them.
# Usage: bench/startup_idle.sh <path to stovary> [starts] [copies] [idle seconds] [settle seconds]
set -euo pipefail

stovary=$1
starts=${2:-9}
copies=${3:-100}
idle_seconds=${4:-60}
settle_seconds=${5:-40}
for tool in Xvfb openbox trayer xclip sqlite3; do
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

export HOME=$work/home
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
export XDG_RUNTIME_DIR=$work/run
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS QT_QPA_PLATFORM WAYLAND_DISPLAY
store=$XDG_DATA_HOME/Stovary/default.store

Xvfb -displayfd 3 -noreset -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(head -n1 "$work/display")
openbox >/dev/null 2>&1 &
pids+=($!)
trayer --edge top --align right --widthtype request --height 24 >/dev/null 2>&1 &
pids+=($!)
sleep 1

now_ms() { echo $(($(date +%s%N) / 1000000)); }
stored() { [ "$(sqlite3 "file:$store?mode=ro" "SELECT count(*) FROM ClipboardItem WHERE textContent = '$1'" 2>/dev/null || echo 0)" -ge 1 ]; }
# utime + stime of the whole process, in clock ticks.
process_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
start_program() {
  "$stovary" >/dev/null 2>&1 &
  pid=$!
  pids+=("$pid")
}
stop_program() { kill -TERM "$pid"; wait "$pid" || true; }

# A first run creates the store and settings and copies a few texts, so the
# measured starts are normal ones with a small history on disk.
start_program
for _ in $(seq 100); do [ -e "$store" ] && break; sleep 0.1; done
sleep 1
for i in 1 2 3; do printf 'history entry %s' "$i" | xclip -selection clipboard; sleep 0.4; done
printf 'def greet(name):\n    return "hello " + name\n' | xclip -selection clipboard
sleep 1
stop_program

# --- CPU in the first 0.25 s ----------------------------------------------------
ticks_per_second=$(getconf CLK_TCK)
samples=()
for _ in $(seq "$starts"); do
  start_program
  sleep 0.25
  samples+=($(process_ticks "$pid"))
  sleep 1
  stop_program
done
sorted=$(printf '%s\n' "${samples[@]}" | sort -n | tr '\n' ' ')
echo "CPU in the first 0.25 s over $starts starts: median $(( $(median "${samples[@]}") * 1000 / ticks_per_second )) ms" \
  "(ticks of $(( 1000 / ticks_per_second )) ms: $sorted)"

# --- an idle minute -----------------------------------------------------------------
# Sums nanoseconds of CPU and context switches over the threads alive now.
thread_cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { print s + 0 }'; }
thread_switches() {
  cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^(non)?voluntary_ctxt_switches/ { s += $2 } END { print s + 0 }'
}
main_cpu_ns() { awk '{ print $1 }' "/proc/$1/task/$1/schedstat"; }
main_switches() { awk '/^(non)?voluntary_ctxt_switches/ { s += $2 } END { print s + 0 }' "/proc/$1/task/$1/status"; }
start_program
sleep "$settle_seconds"
cpu0=$(thread_cpu_ns "$pid") cs0=$(thread_switches "$pid") mcpu0=$(main_cpu_ns "$pid") mcs0=$(main_switches "$pid")
threads0=$(ls /proc/"$pid"/task | wc -l)
sleep "$idle_seconds"
cpu1=$(thread_cpu_ns "$pid") cs1=$(thread_switches "$pid") mcpu1=$(main_cpu_ns "$pid") mcs1=$(main_switches "$pid")
threads1=$(ls /proc/"$pid"/task | wc -l)
echo "idle ${idle_seconds} s after ${settle_seconds} s, panel hidden: CPU $(( (cpu1 - cpu0) / 1000 )) us," \
  "context switches $((cs1 - cs0)) (main thread: $(( (mcpu1 - mcpu0) / 1000 )) us, $((mcs1 - mcs0)));" \
  "threads $threads0 -> $threads1"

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
p95=${sorted[$(( (count * 95 + 99) / 100 - 1 ))]}
echo "copy to stored over $count copies: median $(median "${latencies[@]}") ms, 95th percentile ${p95} ms," \
  "min ${sorted[0]} ms, max ${sorted[$((count - 1))]} ms"
stop_program
