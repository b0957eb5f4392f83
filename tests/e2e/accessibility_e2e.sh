#!/usr/bin/env bash
# The panel as a screen reader sees it, in the real stovary under a private
# Xvfb with openbox, a private D-Bus session and its accessibility bus, read
# through AT-SPI (pyatspi) with "exposeAccessibilityTree" set:
#  - each column header is a group named by its column, its painted controls
#    buttons ("Clear", "Show as Grid");
#  - the rows are list items named by what they show;
#  - pressing "Show as Grid" through AT-SPI turns the Colors column into a
#    grid, whose tiles are list items named by their captions;
#  - the search bar's icon buttons are named by what they do ("Actions",
#    "Clear Search" while there is text, "Unpin" while the panel is pinned).
# Usage: accessibility_e2e.sh <path to stovary>. Exits 77 (skipped) without the tools.
set -uo pipefail

# A session bus of its own, on which the accessibility bus starts when asked for.
if [ -z "${STOVARY_E2E_OWN_BUS:-}" ] && command -v dbus-run-session >/dev/null 2>&1; then
  STOVARY_E2E_OWN_BUS=1 exec dbus-run-session -- "$0" "$@"
fi
bus=${DBUS_SESSION_BUS_ADDRESS:-}
e2e_args=(stovary)
e2e_tools=(xclip sqlite3 dbus-run-session)
source "$(dirname "$0")/e2e_prologue.sh"
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || skip "python3-pyatspi is not installed"
[ -n "$bus" ] || skip "no private session bus"
export DBUS_SESSION_BUS_ADDRESS=$bus QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
mkdir -p "$(dirname "$defaults")"
printf '{\n    "exposeAccessibilityTree": true\n}\n' >"$defaults"

# The accessible tree of stovary, one "role|name" line a node on the screen
# (a hidden one is not read out), or with $1 the press of the button of that name.
atspi() {
  /usr/bin/python3 - "$@" <<'EOF'
import sys, pyatspi
def nodes(node):
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from nodes(child)
desktop = pyatspi.Registry.getDesktop(0)
for app in (desktop.getChildAtIndex(i) for i in range(desktop.childCount)):
    if app is None or app.name != "Stovary":
        continue
    for node in nodes(app):
        if len(sys.argv) > 1:
            if node.getRoleName() == "push button" and node.name == sys.argv[1]:
                node.queryAction().doAction(0)
                sys.exit(0)
        elif node.getState().contains(pyatspi.STATE_SHOWING):
            print(f"{node.getRoleName()}|{node.name}")
sys.exit(1 if len(sys.argv) > 1 else 0)
EOF
}
# The whole tree is read before it is searched: a search that stops early
# would cut the reader off.
tree_has_all() {
  local tree line
  tree=$(atspi 2>/dev/null)
  for line in "$@"; do grep -qxF "$line" <<<"$tree" || return 1; done
}

start_stovary first
app=$last_pid
finish_onboarding || fail "the first launch showed no first-run window, or stepping through it did not close it"
wait_for 50 test -e "$store" || fail "no history store at $store"
for text in "#ff0000" "#00ff00" "e2e spoken text"; do
  n=$(( $(count) + 1 ))
  copy_text "$text"
  wait_for 50 count_is "$n" || fail "\"$text\" was not stored: $(count) items"
done

xdotool mousemove 640 700 key super+space
wait_for 50 panel_shown || fail "Super+Space did not show the panel"
wait_for 100 tree_has_all "panel|History" "panel|Colors" "push button|Clear" "push button|Show as Grid" \
  "list item|e2e spoken text" "list item|#00ff00" \
  || fail "a screen reader does not see the headers' controls and the rows: $(atspi | sort -u | tr '\n' ';')"
atspi "Show as Grid" || fail "no \"Show as Grid\" button to press"
wait_for 50 tree_has_all "push button|Show as List" || fail "pressing \"Show as Grid\" did not turn Colors into a grid"
tree_has_all "list item|#00ff00" "list item|#ff0000" || fail "the grid's tiles are no named list items"

# The panel took the keyboard when it showed: typing fills the search field.
search_buttons() { atspi | grep 'push button' | sort -u | tr '\n' ';'; }
atspi | grep -qxF "push button|Clear Search" && fail "the clear button is read out while the field is empty"
xdotool type "e2e"
wait_for 50 tree_has_all "push button|Actions" "push button|Clear Search" \
  || fail "the search bar's buttons are not named by what they do: $(search_buttons)"
atspi | grep -qxF "push button|Unpin" && fail "the pin indicator is read out while the panel is not pinned"
atspi | grep -qxF "push button|" && fail "a button without a name is read out: $(search_buttons)"

kill -TERM "$app"
wait "$app" || fail "stovary did not quit cleanly"
echo "PASS"
