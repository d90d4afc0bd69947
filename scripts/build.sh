#!/usr/bin/env bash
# Builds the plug-in, installs its LV2 and VST3 bundles into the user's
# plug-in folders (~/.lv2, ~/.vst3) and starts the standalone application.
# Installs the Debian packages it needs first.
#
# With a display the application runs until its window is closed. Without
# one it is started on a virtual display, checked to be running and stopped
# again; MORVANE_KEEP_RUNNING=1 keeps it running there until Ctrl-C.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh

export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=1

products=build/processor/Morvane_artefacts/Release
app="$products/Standalone/Morvane"

build() {
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build build -j "$(nproc)" --target Morvane_LV2 Morvane_VST3 Morvane_Standalone
    echo "build: built the LV2 and VST3 plug-ins and the standalone application in $products"
}

# Copies a bundle into a folder, replacing an older copy whole: the new copy
# is made beside it first, so a failed copy leaves the old one in place.
install_bundle() {
    local bundle=$1 folder=$2
    local target="$folder/$(basename "$bundle")"
    local staging="$target.new.$$"

    mkdir -p "$folder"
    rm -rf "$staging"
    cp -R "$bundle" "$staging"

    if [[ -e "$target" ]]; then
        rm -rf "$target"
        echo "install: replaced $target"
    else
        echo "install: installed $target"
    fi
    mv "$staging" "$target"
}

# Waits a few seconds and reports whether the process is still running.
came_up() {
    local pid=$1
    sleep 5
    kill -0 "$pid" 2>/dev/null
}

# Asks the application to quit as Ctrl-C would, and ends it if it does not
# within a few seconds.
stop() {
    local pid=$1
    kill -INT "$pid" 2>/dev/null || return 0
    for _ in $(seq 20); do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.25
    done
    kill -TERM "$pid" 2>/dev/null || true
}

run_with_display() {
    echo "run: starting $app on display $DISPLAY; close its window to finish"
    exec "$app"
}

run_on_virtual_display() {
    local pid_file
    pid_file=$(mktemp)
    # The application writes its own process id, so it can be stopped by id
    # without touching the virtual display around it.
    xvfb-run -a -s "-screen 0 1280x800x24" \
        bash -c 'echo $$ > "$1"; exec "$2"' _ "$pid_file" "$app" &
    local wrapper=$!

    if ! came_up "$wrapper" || [[ ! -s "$pid_file" ]]; then
        rm -f "$pid_file"
        wait "$wrapper" || true
        echo "run: the standalone application did not start" >&2
        return 1
    fi

    local pid
    pid=$(cat "$pid_file")
    rm -f "$pid_file"
    echo "run: no display, so started $app on a virtual display: it is running (process $pid)"

    if [[ "${MORVANE_KEEP_RUNNING:-0}" == 1 ]]; then
        trap 'stop "$pid"' INT TERM
        echo "run: MORVANE_KEEP_RUNNING=1: keeps running until Ctrl-C"
        wait "$wrapper" || true
        echo "run: stopped"
        return 0
    fi

    stop "$pid"
    wait "$wrapper" || true
    echo "run: stopped it again (MORVANE_KEEP_RUNNING=1 keeps it running)"
}

build

: "${HOME:?HOME must name a home folder}"
install_bundle "$products/LV2/Morvane.lv2" "$HOME/.lv2"
install_bundle "$products/VST3/Morvane.vst3" "$HOME/.vst3"

if [[ -n "${DISPLAY:-}" ]]; then
    run_with_display
else
    run_on_virtual_display
fi
