#!/usr/bin/env bash
# The tests that start the real program on a virtual X server of their own need the window library's
# X11 driver, whatever the caller's environment asks of it: many headless set-ups export
# SDL_VIDEODRIVER=dummy (or another driver, renderer or audio device) for their own tests, and a
# program started with that shows no window on the server.
#
# Sourced: use_x11_environment clears every inherited SDL_ variable and Wayland's display, then asks
# for X11 and the silent audio device.
# Run:     x11-environment.sh COMMAND [ARG...] runs the command in that environment.

use_x11_environment() {
    local name
    for name in ${!SDL_*}; do
        unset "$name"
    done
    unset WAYLAND_DISPLAY
    export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    use_x11_environment
    exec "$@"
fi
