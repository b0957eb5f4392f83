# Shared by the end-to-end scripts, the benchmarks and the figure scripts
# that run stovary on a desktop of their own (sourced, not run): a private
# HOME and XDG tree, and an Xvfb server.

# HOME, the XDG folders and the runtime folder under $1; no session bus, so
# the program starts none; $store and $defaults name the program's files.
use_private_home() { # $1: folder
  export HOME=$1/home
  export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
  export XDG_RUNTIME_DIR=$1/run
  mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
  unset DBUS_SESSION_BUS_ADDRESS QT_QPA_PLATFORM WAYLAND_DISPLAY
  store=$XDG_DATA_HOME/Stovary/default.store
  defaults=$XDG_CONFIG_HOME/Stovary/defaults.json
}

# The shown windows that match the xdotool search in the arguments, one id a
# line; fails when none does. xdotool quits on the X error (BadWindow) of a
# window that goes away while it walks the window tree, with no list or only
# part of it: the walk is then made again, so a window closing meanwhile,
# ours or any program's, never reads as every window gone.
shown_windows() {
  local found
  for _ in $(seq 20); do
    found=$(xdotool search --onlyvisible "$@" 2>&1)
    [[ $found == *"X Error of failed request"* ]] || { grep -E '^[0-9]+$' <<<"$found"; return; }
  done
  echo "xdotool search $*: a window went away during each of 20 walks" >&2
  return 2
}
window_shown() { shown_windows "$@" >/dev/null; }
window_gone() { ! window_shown "$@"; }
# The window tree as `xwininfo -root -tree` prints it. xwininfo stops at the
# X error of a window that goes away while it walks the tree: the walk is
# then made again, as for shown_windows.
window_tree() {
  local tree
  for _ in $(seq 20); do
    tree=$(xwininfo -root -tree 2>/dev/null) && { printf '%s\n' "$tree"; return; }
  done
  echo "xwininfo -root -tree: a window went away during each of 20 walks" >&2
  return 2
}

# Waits up to $1 tenths of a second for the command after it to succeed.
wait_for() {
  local tries=$1; shift
  for _ in $(seq "$tries"); do "$@" && return 0; sleep 0.1; done
  return 1
}

# Starts Xvfb and exports DISPLAY once it takes connections; its pid is
# $xvfb_pid, its messages go to $2 (default: nowhere). With -displayfd the
# server takes the first display number whose sockets it can bind, which is
# one claim no other server can share however many start at once, and writes
# the number to $1/display. The "server already running" lines it logs are
# the numbers it passed over. Fails when no number came within 5 s.
start_xvfb() { # $1: folder, $2: log file
  Xvfb -displayfd 3 -noreset -screen 0 1280x800x24 -nolisten tcp 3>"$1/display" >"${2:-/dev/null}" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do
    [ -s "$1/display" ] && { export DISPLAY=:$(head -n1 "$1/display"); return 0; }
    sleep 0.1
  done
  return 1
}

# Xvfb with openbox, their messages in $1/xvfb.log and $1/openbox.log, their
# pids added to pids; returns once openbox has taken over the screen (it
# tells the desktops' number then): until it has, a window is never made
# active and the keys typed go to the window under the pointer. Fails when
# Xvfb did not start or openbox did not take over within 10 s.
start_desktop() { # $1: folder
  start_xvfb "$1" "$1/xvfb.log" || return 1
  pids+=("$xvfb_pid")
  openbox >"$1/openbox.log" 2>&1 &
  pids+=($!)
  wait_for 100 sh -c 'xdotool get_num_desktops >/dev/null 2>&1'
}
