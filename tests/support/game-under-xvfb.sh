# Sourced by the tests that run the game on a virtual X server of their own. Gives them:
#   work        a private folder (kept when KEEP_WORK is set), with the game's output in work/game.log
#   game_pid    to be set by the test to the game it starts; the game and the server are killed on exit
#   fail TEXT   prints TEXT and the game's output, and ends the test
#   start_xvfb  starts the server on a display number it picks itself; sets display and xvfb_pid
# and leaves the environment asking the window library for X11 (x11-environment.sh).
source "$(dirname "${BASH_SOURCE[0]}")/x11-environment.sh"
use_x11_environment
work=$(mktemp -d)
xvfb_pid=
game_pid=
cleanup() {
    [ -n "$game_pid" ] && kill -KILL "$game_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill -KILL "$xvfb_pid" 2>/dev/null
    [ -n "${KEEP_WORK:-}" ] || rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    echo "--- program output ---"
    cat "$work/game.log" 2>/dev/null
    exit 1
}

start_xvfb() {
    # A display number nobody uses, chosen by the server itself. Servers started at the same moment by
    # tests running side by side can pick the same number, and all but one fail: try again.
    display=
    local attempt
    for attempt in 1 2 3 4 5; do
        exec {display_fd}<> <(:)
        # -noreset: a server resets itself whenever its last client goes, and refuses connections
        # meanwhile; the tests start and end programs, and ask about windows, one after the other.
        Xvfb -displayfd "$display_fd" -screen 0 1024x768x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
        xvfb_pid=$!
        for _ in $(seq 1 100); do
            if read -r -t 0.1 display <&"$display_fd" && [ -n "$display" ]; then
                return 0
            fi
            kill -0 "$xvfb_pid" 2>/dev/null || break
        done
        kill -KILL "$xvfb_pid" 2>/dev/null
        xvfb_pid=
        sleep "0.$((RANDOM % 5 + 1))"
    done
    fail "Xvfb did not start: $(cat "$work/xvfb.log")"
}
