#!/usr/bin/env bash
# The real program's message boxes on a virtual X server that the test starts itself. The window
# library shows a box from a forked copy of the program: when the program is killed while a box is
# up, that copy must go with it and leave no box and no window of the program on the screen; a
# termination request while a box is up closes the box and ends the program as any ending does, and so
# does a close of the program's window (its close button) while a box is up. A box answered leaves the
# program going.
#
# usage: message_box_xvfb.sh <program> <send_window_close>
set -uo pipefail

program=$1
send_window_close=$2
source "$(dirname "$0")/../support/game-under-xvfb.sh"
start_xvfb
disown "$xvfb_pid"
export DISPLAY=":$display"

run_game() {
    mkdir -p "$work/config" "$work/data"
    XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" VORN_BACKEND=sdl SDL_AUDIODRIVER=dummy \
        ASAN_OPTIONS="detect_leaks=0" "$program" "$@" >>"$work/game.log" 2>&1 &
    game_pid=$!
}

# Readers here read to the end: one that stops at the first match (grep -q, head, awk's exit) kills the
# writer with SIGPIPE, and under pipefail the pipeline then fails although the match was found.
has_window() { xwininfo -root -tree 2>/dev/null | grep "\"$1\"" >/dev/null; }
named_windows() { xwininfo -root -tree 2>/dev/null | grep -c '^ *0x[0-9a-f]* "'; }

wait_for_window() {
    for _ in $(seq 1 1200); do
        has_window "$1" && return 0
        kill -0 "$game_pid" 2>/dev/null || fail "the program ended before its \"$1\" window came"
        sleep 0.1
    done
    fail "no \"$1\" window"
}

wait_until_no_windows() {
    for _ in $(seq 1 300); do
        [ "$(named_windows)" -eq 0 ] && return 0
        sleep 0.1
    done
    fail "$1: windows are left on the screen: $(xwininfo -root -tree | grep '"')"
}

# The statistics box: debug keys on (Ctrl+Alt+D, which toggles them), then F8; tried until it shows,
# as the keys do nothing while the program is still starting.
open_statistics_box() {
    wait_for_window Zingaroo
    local window
    window=$(xdotool search --name '^Zingaroo$' | sed -n 1p)
    for _ in $(seq 1 60); do
        xdotool key --window "$window" ctrl+alt+d 2>/dev/null
        sleep 0.3
        xdotool key --window "$window" F8 2>/dev/null
        for _ in $(seq 1 20); do
            has_window "Video Stats" && return 0
            sleep 0.1
        done
    done
    fail "the statistics box did not show"
}

# Waits for the program to end (a generous deadline) and gives its exit status.
wait_for_end() {
    for _ in $(seq 1 600); do
        kill -0 "$game_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$game_pid" 2>/dev/null && fail "$1: the program did not end"
    wait "$game_pid"
    local status=$?
    game_pid=
    return "$status"
}

box_window() { xwininfo -root -tree | awk -v name="\"$1\"" '!found && index($0, name) { print $1; found = 1 }'; }

# 1. A fatal box (an unknown switch), the program killed: the box goes with it.
run_game -bogus
wait_for_window "FATAL ERROR"
kill -KILL "$game_pid"
wait "$game_pid" 2>/dev/null
game_pid=
wait_until_no_windows "killed during the fatal box"

# 2. The statistics box over the full-screen window, the program killed: neither stays.
run_game
open_statistics_box
kill -KILL "$game_pid"
wait "$game_pid" 2>/dev/null
game_pid=
wait_until_no_windows "killed during the statistics box"

# 3. The statistics box, a termination request (the user logging out): the box closes and the
# program ends normally, its settings saved.
rm -f "$work/config/KESTAL/Zingaroo/settings.txt"
run_game
open_statistics_box
kill -TERM "$game_pid"
wait "$game_pid"
status=$?
game_pid=
[ "$status" -eq 0 ] || fail "ended with status $status after a termination request during the box"
wait_until_no_windows "terminated during the statistics box"
[ -s "$work/config/KESTAL/Zingaroo/settings.txt" ] || fail "the settings were not saved"

# 4. The statistics box, the program's window closed as by its close button: the box closes and the
# program ends as a close ends it, its settings saved.
rm -f "$work/config/KESTAL/Zingaroo/settings.txt"
: >"$work/game.log"
run_game
open_statistics_box
"$send_window_close" "$(xdotool search --name '^Zingaroo$' | sed -n 1p)" || fail "the close was not sent"
wait_for_end "window closed during the statistics box"
status=$?
[ "$status" -eq 0 ] || fail "ended with status $status after its window was closed during the box"
wait_until_no_windows "window closed during the statistics box"
[ -s "$work/config/KESTAL/Zingaroo/settings.txt" ] || fail "the settings were not saved after the close"
grep -q "^Video Stats:" "$work/game.log" && fail "the closed box's text went to the terminal as if no box could show"

# 5. The statistics box answered with its button: the box goes, the program goes on, and a second box
# can be opened and answered too; the text never goes to the terminal.
run_game
for round in 1 2; do
    open_statistics_box
    xdotool key --window "$(box_window "Video Stats")" Return
    for _ in $(seq 1 300); do
        has_window "Video Stats" || break
        sleep 0.1
    done
    has_window "Video Stats" && fail "the statistics box stayed after its button (round $round)"
    kill -0 "$game_pid" 2>/dev/null || fail "the program ended after its box was answered (round $round)"
    has_window Zingaroo || fail "the program's window went after its box was answered (round $round)"
done
kill -TERM "$game_pid"
wait_for_end "terminated after its boxes were answered"
status=$?
[ "$status" -eq 0 ] || fail "ended with status $status after a termination request"
grep -q "^Video Stats:" "$work/game.log" && fail "an answered box's text went to the terminal as if no box could show"

echo "boxes closed with the program in every case"
