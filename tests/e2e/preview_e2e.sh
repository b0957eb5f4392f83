#!/usr/bin/env bash
# The hover previews and file pictures of the real stovary under a private
# Xvfb with openbox and no desktop icon theme (Qt's theme is "hicolor"):
#  - a PDF, a text file, a folder and a group of files show a picture in
#    their rows, not an empty square;
#  - the preview of a 60-line text, opened from the column's top row, stays
#    on the screen, and no preview covers the row it belongs to;
#  - a one-line text's preview is one line high, and the names of several
#    files are listed 200 wide;
#  - the preview of a PDF shows a picture, not loading dots for ever.
# Screenshots go to $2 (a folder, made if needed).
# Usage: preview_e2e.sh <path to stovary> <artifact folder>. Exits 77 (skipped) without the tools.
set -uo pipefail

e2e_args=(stovary artifacts)
e2e_tools=(xclip xprop sqlite3 import convert)
source "$(dirname "$0")/e2e_prologue.sh"

# The preview window: a visible tooltip-type window of ours.
preview_window() {
  local window
  for window in $(shown_windows --class stovary); do
    xprop -id "$window" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_TOOLTIP && { echo "$window"; return 0; }
  done
  return 1
}
preview_shown() { preview_window >/dev/null; }
# "x y width height" of the preview window.
preview_geometry() {
  xwininfo -id "$(preview_window)" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4}
    /Width:/{w=$2} /Height:/{h=$2} END{print x, y, w, h}'
}
# The window carries a transparent margin of 10 around its visible card.
margin=10
# Rests the pointer on a place of the panel (x y from its top-left corner)
# until the preview of what lies there opens; $3 names the screenshot.
preview_hidden() { ! preview_shown; }
# The preview sizes and places itself once its content is laid out: true
# when its geometry holds for a fifth of a second.
preview_settled() {
  local first; first=$(preview_geometry)
  sleep 0.2
  [ -n "$first" ] && [ "$first" = "$(preview_geometry)" ]
}
preview_of() {
  xdotool mousemove $((px + 150)) $((py + 40))
  wait_for 30 preview_hidden || fail "a preview stayed up away from the rows"
  pointer_x=$((px + $1)) pointer_y=$((py + $2))
  # One rest on the row opens its preview: a row that lost its hover timer
  # while still hovered would open none however the pointer moves within it.
  xdotool mousemove "$pointer_x" "$pointer_y"
  xdotool mousemove $((pointer_x + 2)) "$pointer_y"
  caught_up "$(panel_window)" || fail "stovary did not answer over $3"
  wait_for 60 preview_shown || fail "no preview opened over $3"
  wait_for 10 preview_settled || fail "the preview over $3 did not hold still"
  read -r wx wy ww wh <<<"$(preview_geometry)"
  import -window root "$artifacts/preview-$3.png" || fail "no screenshot"
}
# The share (0 to 1) of a screenshot's rectangle x y w h whose pixels differ
# from the rectangle's top-left pixel: 0 for an empty square.
drawn_share() { # $1 picture, $2 x, $3 y, $4 w, $5 h
  local crop="$work/crop.png"
  convert "$1" -crop "$4x$5+$2+$3" +repage "$crop" || return 1
  local background; background=$(convert "$crop" -format '%[pixel:p{0,0}]' info:)
  convert "$crop" -fuzz 12% -fill black -opaque "$background" -fill white +opaque black -colorspace gray \
    -format '%[fx:mean]' info:
}
at_least() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a >= b) }'; }

files=$work/files
mkdir -p "$files/Folder"
printf '%%PDF-1.4\n%%%%EOF\n' >"$files/report.pdf"
printf 'plain notes\n' >"$files/notes.txt"
copy_uris() { copy_text "$1" text/uri-list; }

start_stovary first
finish_onboarding || fail "the first launch showed no first-run window, or stepping through it did not close it"
wait_for 50 test -e "$store" || fail "no history store at $store"
copy_uris "file://$files/report.pdf"
copy_uris "file://$files/notes.txt"
copy_uris "file://$files/Folder"
copy_uris "$(printf 'file://%s\r\nfile://%s\r\n' "$files/report.pdf" "$files/notes.txt")"
copy_text "a single line that is longer than a narrow card"
copy_text "$(printf 'first line\nsecond line\nthird line')"
copy_text "$(seq -f 'line %g of a tall text' 1 60)"
wait_for 50 count_is 7 || fail "the copies were not stored: $(count)"

xdotool mousemove 5 700
wait_for 30 press_for_panel super+space || fail "Super+Space did not show the panel"
# The rows take the pointer only once they are there: hovering waits for them.
wait_for 50 panel_settled || fail "the shown panel did not settle"
read -r px py <<<"$(panel_origin)"
[ -n "$px" ] && [ -n "$py" ] || fail "no place for the panel window"
read -r screen_w screen_h <<<"$(xwininfo -root | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w, h}')"

# --- every file row shows a picture ------------------------------------------------
# Columns History, Text, Files; the Files column's rows: the group, the folder,
# the text file, the PDF, each with its 32-point square at the leading edge.
import -window root "$artifacts/preview-file-rows.png" || fail "no screenshot"
for row in 0 1 2 3; do
  share=$(drawn_share "$artifacts/preview-file-rows.png" $((px + 338)) $((py + 133 + 63 * row)) 32 32)
  at_least "$share" 0.08 || fail "the picture of file row $row is empty (drawn share $share)"
done

# --- a tall preview stays on the screen and beside its row ----------------------------
preview_of 250 150 tall
[ "$wy" -ge 0 ] && [ $((wy + wh)) -le "$screen_h" ] || fail "the tall preview at y $wy, $wh high, leaves the screen"
[ $((wx + margin)) -gt "$pointer_x" ] || [ $((wx + ww - margin)) -lt "$pointer_x" ] \
  || fail "the preview at x $wx, $ww wide, covers the row under the pointer at $pointer_x"

# --- a one-line text is one line high ----------------------------------------------------
preview_of 250 275 one-line
# One line of text, the card's 12 inside and the window's margin of 10.
[ "$wh" -le 66 ] || fail "the one-line preview is $wh high"
[ $((wx + margin)) -gt "$pointer_x" ] || [ $((wx + ww - margin)) -lt "$pointer_x" ] \
  || fail "the one-line preview covers its row"

# --- several files are listed 200 wide ---------------------------------------------------
preview_of 400 150 several-files
[ "$ww" -ge 242 ] && [ "$ww" -le 246 ] || fail "the list of several files is $ww wide, not 200 and its paddings"

# --- a PDF's preview ends its loading dots with a picture -----------------------------
preview_of 400 338 pdf
share=$(drawn_share "$artifacts/preview-pdf.png" $((wx + margin + 12 + 50)) $((wy + margin + 12 + 50)) 100 100)
at_least "$share" 0.05 || fail "the PDF's preview shows no picture (drawn share $share)"

echo "PASS"
