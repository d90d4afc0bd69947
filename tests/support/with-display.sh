#!/usr/bin/env bash
# Runs a command with an X display: the caller's when DISPLAY is set, else a
# private virtual one that lives as long as the command. Virtual displays are
# taken one at a time: xvfb-run's search for a free display number races with
# a parallel one, and two test binaries sharing a display steal each other's
# keyboard focus.
set -euo pipefail

if [[ -n "${DISPLAY:-}" ]]; then
    exec "$@"
fi

lock="${TMPDIR:-/tmp}/morvane-xvfb-$(id -u).lock"
exec flock "$lock" xvfb-run -a -s "-screen 0 1280x800x24" "$@"
