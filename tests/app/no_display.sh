#!/usr/bin/env bash
# Started where there is no display at all (no X or Wayland display named, no runtime folder for a
# Wayland compositor, as from a bare console or a service), the program says so in one line and ends
# with status 1; nothing from the window library's probing comes before or after that line.
#
# usage: no_display.sh <program>
set -uo pipefail

program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/run"

cd "$work/run" || exit 1
env -i PATH=/usr/bin:/bin HOME="$work" "$program" >"$work/out" 2>"$work/err"
status=$?

expected="Display not available: This program needs a graphical display to run: no display found"
ok=1
[ "$status" -eq 1 ] || { echo "exit status $status, expected 1"; ok=0; }
[ "$(cat "$work/err")" = "$expected" ] && [ "$(wc -l <"$work/err")" -eq 1 ] ||
    { echo "standard error is not just the one line:"; cat "$work/err"; ok=0; }
[ -s "$work/out" ] && { echo "standard output is not empty:"; cat "$work/out"; ok=0; }
[ "$ok" -eq 1 ] && echo "no display: the one line and status 1"
[ "$ok" -eq 1 ]
