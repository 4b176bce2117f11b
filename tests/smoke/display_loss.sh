#!/usr/bin/env bash
# The X server going away under a running game (a display server crash, the end of an xvfb-run session)
# must end the program the way a closed window does: settings saved with the run marked as ended, a
# non-zero exit status, and no crash or sanitizer report on the way out.
#
# usage: display_loss.sh <program>   (LOSS_DELAY: seconds between start-up and the loss, default 3)
set -uo pipefail

program=$1
source "$(dirname "$0")/../support/game-under-xvfb.sh"
start_xvfb

settings="$work/config/KESTAL/Zingaroo/settings.txt"
mkdir -p "$work/config" "$work/data"
DISPLAY=":$display" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" VORN_BACKEND=sdl \
    SDL_AUDIODRIVER=dummy ASAN_OPTIONS="detect_leaks=0" UBSAN_OPTIONS=print_stacktrace=1 \
    "$program" >"$work/game.log" 2>&1 &
game_pid=$!

# The run marks itself in progress once its settings are read; give it time to open its window and draw.
started=
for _ in $(seq 1 1200); do
    if grep -q "^InProgress=dword:1" "$settings" 2>/dev/null; then
        started=yes
        break
    fi
    kill -0 "$game_pid" 2>/dev/null || fail "the program ended before the display was lost"
    sleep 0.1
done
[ -n "$started" ] || fail "the program did not start within two minutes"
sleep "${LOSS_DELAY:-3}"

kill -KILL "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null
xvfb_pid=

status=
for _ in $(seq 1 600); do
    if ! kill -0 "$game_pid" 2>/dev/null; then
        wait "$game_pid"
        status=$?
        break
    fi
    sleep 0.1
done
[ -n "$status" ] || fail "the program did not end within a minute of losing its display"
game_pid=

[ "$status" -ne 0 ] || fail "exit status 0 after losing the display"
[ "$status" -lt 128 ] || fail "the program died from signal $((status - 128))"
if grep -q "Sanitizer\|runtime error" "$work/game.log"; then
    fail "sanitizer report on the way out"
fi
grep -q "^InProgress=dword:0" "$settings" || fail "settings not saved: $(grep InProgress "$settings")"
echo "PASS: exit status $status, settings saved"
