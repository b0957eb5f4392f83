#!/usr/bin/env bash
# The panel's search over large texts in the real stovary under a private
# Xvfb with openbox, pasting into another program's text window. Four texts
# of 150,000 characters are copied (the store keeps the first 100,000 of
# each); one holds a word early, another only past the kept part:
#  - the word typed into the search finds just the text that holds it in its
#    kept part, and Return pastes that text whole;
#  - typing another search over it (the field all selected on the next show)
#    finds a small text again.
# Screenshots go to $3 (a folder, made if needed).
# Usage: panel_search_e2e.sh <path to stovary> <target window> <artifact folder>. Exits 77 without the tools.
set -uo pipefail

e2e_args=(stovary target_window artifacts)
e2e_tools=(xclip xprop sqlite3 import)
source "$(dirname "$0")/e2e_prologue.sh"

# 150,000 characters on one line: filler with the word at character
# $2 (none when empty), ending in "END-$1".
large_text() {
  local filler head tail
  filler=$(printf 'lorem ipsum dolor sit amet %.0s' $(seq 1 5600))
  if [ -n "$2" ]; then
    head=${filler:0:$2}
    tail=${filler:$2}
    filler="$head zanzibar $tail"
  fi
  printf '%s END-%s' "${filler:0:149994}" "$1"
}

start_stovary first
finish_onboarding || fail "the first launch showed no first-run window, or stepping through it did not close it"
wait_for 50 test -e "$store" || fail "no history store at $store"
copy_text "e2e alpha first"
copy_text "$(large_text 1 '')"
copy_text "$(large_text 2 90000)"
copy_text "$(large_text 3 120000)"
copy_text "$(large_text 4 '')"
wait_for 50 count_is 5 || fail "the five copies were not stored: $(count)"

start_target

# --- a word in one large text's kept part ---------------------------------------------
focus_target
show_panel
xdotool type --delay 60 "zanzibar"
panel_ready || fail "the panel did not settle on the search"
import -window root "$artifacts/search-large.png" || fail "no screenshot"
xdotool key Return
wait_for 80 sh -c '[ "$(tail -c 6 "$1")" = "END-2" ]' _ "$received" \
  || fail "Return did not paste the large text holding the word: '$(target_text | tail -c 40)'"
pasted=$(target_text)
[ "$pasted" = "$(large_text 2 90000)" ] || fail "the pasted text is not the whole copy: ${#pasted} characters"
wait_for 30 panel_hidden || fail "the panel stayed after the paste"

# --- another search typed over it -------------------------------------------------------
focus_target
xdotool key ctrl+a BackSpace
wait_for 30 target_text_is "" || fail "the target's text was not emptied"
show_panel
xdotool type --delay 60 "alpha fi"
panel_ready || fail "the panel did not settle on the search"
import -window root "$artifacts/search-small-after-large.png" || fail "no screenshot"
xdotool key Return
wait_for 50 target_text_is "e2e alpha first" || fail "Return did not paste the small text's match: '$(target_text | tail -c 40)'"
echo "PASS"
