#!/usr/bin/env bash
# The X server going away under a running game (a display server crash, the end of an xvfb-run session)
# must end the program the way a closed window does: settings saved with the run marked as ended, a
# non-zero exit status, and no crash or sanitizer report on the way out. That holds wherever the loss
# lands: here at the program's first GL context (the probe of the GL driver, which the window asks for
# before it chooses how to show frames, and the 3D self test starts with) and while the game runs. A clean
# ending (a termination request) is the reference: exit status 0.
#
# usage: display_loss.sh <program> <self-test pause library>
#        (LOSS_DELAY: seconds between start-up and the loss while running, default 3)
set -uo pipefail

program=$1
pause_library=$2
source "$(dirname "$0")/../support/game-under-xvfb.sh"

# Starts the game on a fresh server with fresh settings; extra environment words come as arguments.
start_game() {
    start_xvfb
    rm -rf "$work/config" "$work/data"
    mkdir -p "$work/config" "$work/data"
    settings="$work/config/KESTAL/Zingaroo/settings.txt"
    env DISPLAY=":$display" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" VORN_BACKEND=sdl \
        SDL_AUDIODRIVER=dummy UBSAN_OPTIONS=print_stacktrace=1 "$@" \
        "$program" >"$work/game.log" 2>&1 &
    game_pid=$!
}

# Waits until the file exists, while the game runs (two minutes at most).
wait_for_file() {
    for _ in $(seq 1 1200); do
        [ -e "$1" ] && return 0
        kill -0 "$game_pid" 2>/dev/null || fail "the program ended early ($2)"
        sleep 0.1
    done
    fail "the program did not get there within two minutes ($2)"
}

# The run marks itself in progress once its settings are read.
wait_until_running() {
    for _ in $(seq 1 1200); do
        grep -q "^InProgress=dword:1" "$settings" 2>/dev/null && return 0
        kill -0 "$game_pid" 2>/dev/null || fail "the program ended before the display was lost"
        sleep 0.1
    done
    fail "the program did not start within two minutes"
}

lose_display() {
    kill -KILL "$xvfb_pid"
    wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=
}

# Waits for the game to end (a minute at most); sets status.
wait_for_end() {
    status=
    for _ in $(seq 1 600); do
        if ! kill -0 "$game_pid" 2>/dev/null; then
            wait "$game_pid"
            status=$?
            break
        fi
        sleep 0.1
    done
    [ -n "$status" ] || fail "the program did not end within a minute ($1)"
    game_pid=
    if grep -q "Sanitizer\|runtime error" "$work/game.log"; then
        fail "sanitizer report on the way out ($1)"
    fi
    grep -q "^InProgress=dword:0" "$settings" || fail "settings not saved ($1): $(grep InProgress "$settings")"
}

expect_lost_display_ending() {
    [ "$status" -ne 0 ] || fail "exit status 0 after losing the display ($1)"
    [ "$status" -lt 128 ] || fail "the program died from signal $((status - 128)) ($1)"
}

# 1. A termination request ends the game cleanly: status 0, in the sanitizer build with the leak check
# on (what system libraries keep until exit is suppressed by the program itself, by library name).
start_game
wait_until_running
sleep 2
kill -TERM "$game_pid"
wait_for_end "clean ending"
[ "$status" -eq 0 ] || fail "exit status $status after a clean ending"
kill -KILL "$xvfb_pid" 2>/dev/null
wait "$xvfb_pid" 2>/dev/null
xvfb_pid=
echo "clean ending: exit status 0"

# 2. The server goes while the program makes its first GL context (the GL driver probe).
marker="$work/self-test-paused"
rm -f "$marker"
start_game LD_PRELOAD="$pause_library" SELF_TEST_PAUSE_MARKER="$marker" \
    ASAN_OPTIONS="verify_asan_link_order=0:detect_leaks=0"
wait_for_file "$marker" "the GL driver probe"
lose_display
rm -f "$marker"
wait_for_end "loss during the GL driver probe"
expect_lost_display_ending "loss during the GL driver probe"
echo "loss during the GL driver probe: exit status $status, settings saved"

# 3. The server goes while the game runs.
start_game ASAN_OPTIONS="detect_leaks=0"
wait_until_running
sleep "${LOSS_DELAY:-3}"
lose_display
wait_for_end "loss while running"
expect_lost_display_ending "loss while running"
echo "PASS: exit status $status, settings saved"
