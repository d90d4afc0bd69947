#!/usr/bin/env bash
# Runs a command with an X display: the caller's when DISPLAY is set, else a
# private virtual one that lives as long as the command.
set -euo pipefail

if [[ -n "${DISPLAY:-}" ]]; then
    exec "$@"
fi

exec xvfb-run -a -s "-screen 0 1280x800x24" "$@"
