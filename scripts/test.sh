#!/usr/bin/env bash
# Builds everything and runs every test, then fuzzes the state restore and the
# favourites' settings file and runs the tests of names that are not UTF-8 and
# the host-level tests under the address sanitizer, and runs the DSP,
# processor and file-unit tests under the thread sanitizer.
# Installs what it needs first.
# The host-level tests load the built VST3 and LV2 plug-ins as a host would;
# the editor tests bring up a virtual display of their own when there is none.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh

jobs=$(nproc)
export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=1

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

# The state restore takes bytes from hosts and files, the favourites come
# from a file anything may have written: fuzz both built with the address and
# undefined-behaviour sanitizers. MORVANE_FUZZ_SECONDS sets the run time of
# each; a failure prints the seed that reproduces it (MORVANE_FUZZ_SEED).
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Release -DMORVANE_SANITIZER=address \
    -DMORVANE_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build-asan -j "$jobs" --target morvane_fuzz morvane_host_tests morvane_files_tests \
    morvane_processor_tests morvane_presets_tests
UBSAN_OPTIONS=print_stacktrace=1 MORVANE_FUZZ_SECONDS="${MORVANE_FUZZ_SECONDS:-60}" \
    ctest --test-dir build-asan -L fuzz --output-on-failure

# Names and paths that are not UTF-8 (listed, dropped in from a file manager,
# read from the environment or through a link): the framework writes past the
# end of the strings it makes of some, which only the sanitizer sees at once.
for binary in files processor presets; do
    UBSAN_OPTIONS=print_stacktrace=1 "build-asan/tests/morvane_${binary}_tests" --gtest_filter='*NotUtf8*'
done

# The plug-ins built with the same sanitizers and loaded as hosts load them,
# through the whole life of a session twice over (tests/host). Leaks of the
# framework's own LV2 hosting are suppressed. The leak check leaves the loaded
# plug-ins' thread-local blocks alone: GCC 12's sanitizer takes any such block
# that starts 16 bytes into a page for one with an older glibc's header in
# front and reads bounds from it, which crashes the check wherever the heap
# happens to put one there; the plug-ins keep no pointers in them.
UBSAN_OPTIONS=print_stacktrace=1 \
    LSAN_OPTIONS="suppressions=$PWD/tests/support/lsan-host.supp:intercept_tls_get_addr=0" \
    ctest --test-dir build-asan -L host --output-on-failure -j "$jobs"

# Thread checks: the compressor engine and the processor take parameter,
# oversampling and state changes and meter reads on other threads while
# blocks run, and the folders' lock is taken from several threads. Any report
# fails the run.
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Release -DMORVANE_SANITIZER=thread \
    -DMORVANE_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build-tsan -j "$jobs" --target morvane_dsp_tests morvane_processor_tests \
    morvane_files_tests
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
build-tsan/tests/morvane_dsp_tests
build-tsan/tests/morvane_processor_tests
build-tsan/tests/morvane_files_tests
