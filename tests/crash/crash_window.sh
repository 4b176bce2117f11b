#!/usr/bin/env bash
# The game started with -crash on a virtual X server: the crash window comes up drawn and waits for
# the user; closing it ends the program with the fault's signal, and the report is in the player's
# data folder.
#
# usage: crash_window.sh <program> <window checker> [screenshot.ppm]
set -uo pipefail

program=$1
checker=$2
screenshot=${3:-}
source "$(dirname "$0")/../support/game-under-xvfb.sh"
start_xvfb
disown "$xvfb_pid"

# The sanitizers of a test build would take the fault themselves; the crash reporter must.
mkdir -p "$work/config" "$work/data"
DISPLAY=":$display" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" VORN_BACKEND=sdl \
    SDL_AUDIODRIVER=dummy ASAN_OPTIONS="handle_segv=0:detect_leaks=0" UBSAN_OPTIONS=print_stacktrace=1 \
    "$program" -crash >"$work/game.log" 2>&1 &
game_pid=$!

DISPLAY=":$display" ASAN_OPTIONS="detect_leaks=0" "$checker" 120 $screenshot || fail "crash window"

wait "$game_pid"
status=$?
game_pid=
[ "$status" -eq $((128 + 11)) ] || fail "the program ended with status $status, not by its access violation"

report=$(find "$work/data" -name crash.txt -print -quit)
[ -n "$report" ] || fail "no crash.txt in the data folder"
head -n 1 "$report" | grep -q "^Exception: Access Violation (code 0xc0000005) at address " ||
    fail "report starts with: $(head -n 1 "$report")"
grep -q "Vorn::VornAppBase::Init()+0x" "$report" || fail "the stack does not name the start-up that read the switch"
grep -q "^Product: " "$report" || fail "the report lacks the game's header lines"
echo "crash window shown and closed; report in ${report#"$work/"}"
