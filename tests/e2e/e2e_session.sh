# Shared by the end-to-end scripts (sourced, not run): a private HOME and
# XDG tree, Xvfb with openbox and a tray host, and the tray menu.
# Before sourcing: the list of tools the script needs in e2e_tools.

skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; dump_logs; exit 1; }

for tool in Xvfb openbox trayer xdotool xwininfo "${e2e_tools[@]}"; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
dump_logs() {
  for f in "$work"/*.log; do echo "--- $f"; cat "$f"; done
  [ -f "$defaults" ] && { echo "--- $defaults"; cat "$defaults"; }
}

export HOME=$work/home
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
export XDG_RUNTIME_DIR=$work/run
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS QT_QPA_PLATFORM WAYLAND_DISPLAY
store=$XDG_DATA_HOME/Stovary/default.store
defaults=$XDG_CONFIG_HOME/Stovary/defaults.json

# Waits up to $1 tenths of a second for the command after it to succeed.
wait_for() {
  local tries=$1; shift
  for _ in $(seq "$tries"); do "$@" && return 0; sleep 0.1; done
  return 1
}

# Xvfb picks a free display itself and writes its number to fd 3.
Xvfb -displayfd 3 -noreset -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
wait_for 50 test -s "$work/display" || skip "Xvfb did not start"
display=$(head -n1 "$work/display")
export DISPLAY=:$display
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
trayer --edge top --align right --widthtype request --height 24 >"$work/trayer.log" 2>&1 &
pids+=($!)
wait_for 50 sh -c 'xwininfo -root -tree | grep -q "\"panel\": (\"panel\" \"trayer\")"' || skip "the tray host did not start"

start_stovary() { # $1: log name
  "$stovary" >"$work/$1.log" 2>&1 &
  last_pid=$!
  pids+=("$last_pid")
}
# The tray icon is the window of ours about 22 pixels square: the first-run
# window, the panel and the settings window have the same class and name.
tray_icon_geometry() { xwininfo -root -tree | grep '("stovary" "Stovary")  2[0-9]x2[0-9]+' | grep -oE '[0-9]+x[0-9]+\+-?[0-9]+\+-?[0-9]+ +\+[0-9]+\+[0-9]+' | tail -1; }
wait_for_tray_icon() {
  wait_for 100 sh -c 'xwininfo -root -tree | grep -q "(\"stovary\" \"Stovary\")  2[0-9]x2[0-9]"'
}
open_tray_menu() {
  local geometry x y before attempt
  for attempt in 1 2 3; do
    geometry=$(tray_icon_geometry)
    [ -n "$geometry" ] || fail "cannot find the tray icon"
    x=$(echo "$geometry" | sed -E 's/.*\+([0-9]+)\+([0-9]+)$/\1/')
    y=$(echo "$geometry" | sed -E 's/.*\+([0-9]+)\+([0-9]+)$/\2/')
    before=$(visible_stovary_window_ids)
    xdotool mousemove $((x + 10)) $((y + 10)) click 3
    # The menu is a window of ours that was not shown before (another one,
    # the panel, may hide meanwhile); a busy machine may take a while.
    if wait_for 50 new_stovary_window_since "$before"; then
      sleep 0.3
      return 0
    fi
    xdotool key Escape
  done
  fail "the tray menu did not open"
}
# A first launch shows the first-run window; Return steps through its six
# pages, the last of which closes it.
onboarding_window() { xdotool search --onlyvisible --name '^Welcome to Stovary$' 2>/dev/null | head -n1; }
finish_onboarding() {
  local id
  wait_for 50 sh -c "xdotool search --onlyvisible --name '^Welcome to Stovary\$' >/dev/null" || return 1
  id=$(onboarding_window)
  for _ in 1 2 3 4 5 6; do
    xdotool windowactivate --sync "$id" key Return 2>/dev/null
    sleep 0.2
  done
  wait_for 30 sh -c "! xdotool search --onlyvisible --name '^Welcome to Stovary\$' >/dev/null"
}
visible_stovary_window_ids() { xdotool search --onlyvisible --class stovary 2>/dev/null | sort; }
new_stovary_window_since() { [ -n "$(comm -13 <(echo "$1") <(visible_stovary_window_ids))" ]; }
# Stored items, optionally those matching an SQL condition of the test's own (needs sqlite3).
count() { sqlite3 "file:$store?mode=ro" "SELECT count(*) FROM ClipboardItem${1:+ WHERE $1}" 2>/dev/null || echo 0; }
count_is() { [ "$(count)" -eq "$1" ]; }
# Puts a text on the clipboard and gives the capture a moment (needs xclip).
copy_text() { printf '%s' "$1" | xclip -selection clipboard 2>/dev/null; sleep 0.6; }
