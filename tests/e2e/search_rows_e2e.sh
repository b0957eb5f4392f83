#!/usr/bin/env bash
# A search typed into the real panel and deleted again, under a private Xvfb
# with openbox, over items of every kind: the rows that stay through the
# search, and those that come back after it, look as they did. Seen as pictures of the columns below the
# search bar: the panel after the search is deleted is the panel before it;
# the same search typed a second time (its rows kept or given back, not made
# anew) looks as it did the first time; a row of the result lights up under
# the pointer and goes back to its look when the pointer leaves.
# Screenshots go to $2 (a folder, made if needed).
# Usage: search_rows_e2e.sh <path to stovary> <artifact folder>. Exits 77 (skipped) without the tools.
set -uo pipefail

e2e_args=(stovary artifacts)
e2e_tools=(xclip sqlite3 import compare convert)
source "$(dirname "$0")/e2e_prologue.sh"

start_stovary first
finish_onboarding || fail "the first launch showed no first-run window, or stepping through it did not close it"
wait_for 50 test -e "$store" || fail "no history store at $store"
copies=0
for n in 1 2 3 4 5 6 7 8; do
  copy_text "alpha note $n"
  copy_text "beta note $n"
  copies=$((copies + 2))
done
copy_text "https://example.org/beta"
copies=$((copies + 1))
# One of every other kind: rows of one kind turn into rows of another as
# the search narrows and widens the columns.
mkdir -p "$artifacts"
convert -size 64x48 xc:'#d04020' "$artifacts/search-picture.png" || fail "no picture made"
printf 'beta report\n' > "$artifacts/beta-notes.txt"
copy_text $'function betaRows(limit) {\n  return db.query("beta", limit);\n}\n'
copy_text "#1E90FF"
copy_text "file://$artifacts/beta-notes.txt" text/uri-list
before_picture=$(count)
for _ in $(seq 10); do
  xclip -selection clipboard -t image/png -i "$artifacts/search-picture.png" 2>/dev/null
  wait_for 20 count_above "$before_picture" && break
done
copies=$((copies + 4))
wait_for 50 count_is "$copies" || fail "the copies were not stored: $(count) of $copies"

# The columns below the search bar, as a picture in $1.
top=110
shoot_columns() {
  import -window root -crop "$((pw - 8))x$((ph - top - 8))+$((px + 4))+$((py + top))" +repage "$1" \
    || fail "no screenshot"
}
differing() { compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1; }
same_as() {
  shoot_columns "$artifacts/search-now.png"
  [ "$(differing "$1" "$artifacts/search-now.png")" = 0 ]
}
changed_from() { ! same_as "$1"; }
# Waits until the columns hold still and keeps that picture in $1.
still() {
  settled() {
    shoot_columns "$1"
    sleep 0.3
    same_as "$1"
  }
  wait_for 30 settled "$1" || fail "the columns did not hold still for $(basename "$1")"
}
type_search() { xdotool type --delay 120 "$1"; }
delete_search() { for _ in $(seq "$1"); do xdotool key --delay 120 BackSpace; done; }

xdotool mousemove 5 795
wait_for 30 press_for_panel super+space || fail "Super+Space did not show the panel"
panel_ready || fail "the shown panel did not settle"
read -r px py <<<"$(panel_origin)"
read -r pw ph <<<"$(xwininfo -id "$(panel_window)" | awk '/^ *Width:/{w=$2} /^ *Height:/{h=$2} END{print w, h}')"
still "$artifacts/search-before.png"

type_search beta
wait_for 30 changed_from "$artifacts/search-before.png" || fail "typing a search changed nothing in the columns"
still "$artifacts/search-first.png"

delete_search 4
still "$artifacts/search-deleted.png"
changed=$(differing "$artifacts/search-before.png" "$artifacts/search-deleted.png")
[ "$changed" = 0 ] || fail "after the search was deleted the columns look otherwise than before it ($changed pixels)"

type_search beta
still "$artifacts/search-again.png"
changed=$(differing "$artifacts/search-first.png" "$artifacts/search-again.png")
[ "$changed" = 0 ] || fail "the same search looks otherwise the second time ($changed pixels)"

# The pointer over the second row of the first column lights it up (and
# takes the selection from the first result); off the rows, the rows below
# the first look as they did.
below_first_row() {
  import -window root -crop "$((pw - 8))x$((ph - top - 76))+$((px + 4))+$((py + top + 68))" +repage "$1" \
    || fail "no screenshot"
}
rows_below_same_as() {
  below_first_row "$artifacts/search-below-now.png"
  [ "$(differing "$1" "$artifacts/search-below-now.png")" = 0 ]
}
rows_below_changed_from() { ! rows_below_same_as "$1"; }
below_first_row "$artifacts/search-below-again.png"
xdotool mousemove $((px + 60)) $((py + top + 68 + 30))
wait_for 30 rows_below_changed_from "$artifacts/search-below-again.png" || fail "the row under the pointer did not light up"
panel_ready || fail "the panel did not settle on the hover"
import -window root "$artifacts/search-hovered.png"
xdotool mousemove 5 795
wait_for 30 rows_below_same_as "$artifacts/search-below-again.png" \
  || fail "the rows look otherwise after the pointer left ($(differing "$artifacts/search-below-again.png" "$artifacts/search-below-now.png") pixels)"
panel_shown || fail "the panel went away"
echo "PASS"
