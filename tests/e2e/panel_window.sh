# Shared by the end-to-end scripts: the panel window of the running stovary.
# Prints the id of the visible panel (a window named "Stovary" larger than a
# tray icon); fails when none is shown.
panel_window() {
  local id width
  for id in $(shown_windows --name '^Stovary$'); do
    width=$(xwininfo -id "$id" 2>/dev/null | sed -n 's/^ *Width: //p')
    if [ -n "$width" ] && [ "$width" -gt 100 ]; then echo "$id"; return 0; fi
  done
  return 1
}
panel_hidden() { ! panel_window >/dev/null; }
# A checksum of the panel's columns on the screen, below the search bar,
# whose caret blinks (needs import).
panel_columns_picture() {
  local geometry x y w h
  # No panel shown: no picture (a here-string of nothing still reads).
  geometry=$(panel_geometry) || return 1
  read -r x y w h <<<"$geometry"
  import -window root -crop "${w}x$((h - 80))+$x+$((y + 70))" +repage rgb:- 2>/dev/null | md5sum
}
# True when the columns look the same across a fifth of a second: the panel
# has laid out and painted what it shows.
panel_settled() {
  local first
  first=$(panel_columns_picture) || return 1
  sleep 0.2
  [ "$first" = "$(panel_columns_picture)" ]
}
# Waits until the panel has taken up what it was sent and its columns hold still.
panel_ready() { caught_up "$(panel_window)" && wait_for 50 panel_settled; }
# Clicks the button $1 where the pointer is and waits for the menu that
# opens: a new window of ours, its id in $menu, which has the keyboard once
# the program caught up.
click_for_menu() {
  local before
  before=$(visible_stovary_window_ids)
  xdotool click "$1"
  wait_for 30 new_stovary_window_since "$before" || return 1
  menu=$(comm -13 <(echo "$before") <(visible_stovary_window_ids) | head -n1)
  caught_up "$menu"
}
panel_shown() { panel_window >/dev/null; }
# Presses the keys in $1 and waits up to ten seconds for the panel. A caller
# that presses again after a failure would toggle a late show away, so the wait
# outlasts the slowest show of a loaded machine rather than a typical one.
press_for_panel() { xdotool key $1; wait_for 100 panel_shown; } # $1 split: several keys
# The clear confirmation: a dialog window of ours (needs xprop).
alert_window() {
  local window
  for window in $(shown_windows --class stovary); do
    xprop -id "$window" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_DIALOG && { echo "$window"; return 0; }
  done
  return 1
}
alert_gone() { ! alert_window >/dev/null; }
# Waits until the confirmation has the keyboard: the active window, its
# focus taken up by the program.
alert_has_keyboard() {
  local alert
  alert=$(alert_window) && wait_for 50 window_active "$alert" && caught_up "$alert"
}
# The panel's top-left corner on the screen: "x y".
panel_origin() { xwininfo -id "$(panel_window)" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} END{print x, y}'; }
# "x y width height" of the panel; fails when none is shown.
panel_geometry() {
  local id
  id=$(panel_window) || return 1
  xwininfo -id "$id" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} /Width:/{w=$NF} /Height:/{h=$NF} END{print x, y, w, h}'
}
