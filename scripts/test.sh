#!/usr/bin/env bash
# Builds everything and runs every test, then fuzzes the state restore under
# the sanitizers. Installs what it needs first. The host-level tests load the
# built VST3 and LV2 plug-ins as a host would; the editor test brings up a
# virtual display of its own when there is none.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh

jobs=$(nproc)
export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=1

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

# The state restore takes bytes from hosts and files: fuzz it built with the
# address and undefined-behaviour sanitizers. MORVANE_FUZZ_SECONDS sets the
# run time; a failure prints the seed that reproduces it (MORVANE_FUZZ_SEED).
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Release -DMORVANE_SANITIZER=address \
    -DMORVANE_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build-asan -j "$jobs" --target morvane_state_fuzz
UBSAN_OPTIONS=print_stacktrace=1 MORVANE_FUZZ_SECONDS="${MORVANE_FUZZ_SECONDS:-60}" \
    ctest --test-dir build-asan -L fuzz --output-on-failure

# Builds the DSP tests with one sanitizer (address or thread) in a build
# directory of their own and runs the tests whose names match a ctest
# regular expression. Any report fails the run.
run_sanitizer() {
    local sanitizer=$1 filter=$2
    local dir="build-${sanitizer:0:1}san-dsp"

    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMORVANE_SANITIZER="$sanitizer" \
        -DMORVANE_BUILD_PLUGIN=OFF -DMORVANE_BUILD_BENCHMARKS=OFF >/dev/null
    cmake --build "$dir" -j "$jobs" --target morvane_dsp_tests
    TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
        UBSAN_OPTIONS=print_stacktrace=1 \
        ctest --test-dir "$dir" -R "$filter" --output-on-failure
}

# The compressor engine takes parameter and oversampling changes from other
# threads while blocks run.
run_sanitizer thread 'SubProcessorThreads'
