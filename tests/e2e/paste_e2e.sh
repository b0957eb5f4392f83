#!/usr/bin/env bash
# Pasting into other programs on a real X server: a private Xvfb with
# openbox, a plain Qt text window, xterm (Shift+Insert, PRIMARY) and st
# (Ctrl+Shift+V). The driver chooses items from a stand-in panel and checks
# that each text arrives and the clipboard is restored; it prints the median
# time from the choice to the text's arrival.
# Usage: paste_e2e.sh <driver> <target window> [runs]. Exits 77 without the tools.
set -uo pipefail

e2e_args=(driver target_window runs)
e2e_tools=(xclip xprop)
source "$(dirname "$0")/e2e_prologue.sh"
runs=${runs:-20}

terminals=()
command -v xterm >/dev/null 2>&1 && terminals+=("xterm=xterm")
command -v st >/dev/null 2>&1 && terminals+=("st=st")
[ ${#terminals[@]} -gt 0 ] || echo "note: no terminal installed (xterm, st); only the plain window is tried"

# The driver's own errors are checked like the program's.
program_errors+=("$work/driver.err")
"$driver" "$runs" "$target_window" "${terminals[@]}" 2>"$work/driver.err" || fail "the paste driver failed"
