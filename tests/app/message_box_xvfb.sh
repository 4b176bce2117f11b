#!/usr/bin/env bash
# The real program's message boxes on a virtual X server that the test starts itself. The window
# library shows a box from a forked copy of the program: when the program is killed while a box is
# up, that copy must go with it and leave no box and no window of the program on the screen; a
# termination request while a box is up closes the box and ends the program as any ending does.
#
# usage: message_box_xvfb.sh <program>
set -uo pipefail

program=$1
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

has_window() { xwininfo -root -tree 2>/dev/null | grep -q "\"$1\""; }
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
    window=$(xdotool search --name '^Zingaroo$' | head -n 1)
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
echo "boxes closed with the program in every case"
