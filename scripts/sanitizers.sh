#!/usr/bin/env bash
# Sanitizer runs of the unit tests:
#   build-asan: AddressSanitizer + UndefinedBehaviorSanitizer (clang), processor, theory, notation,
#               editor and fuzz regression tests; the same build makes the fuzz targets;
#   build-tsan: ThreadSanitizer, the snapshot channel's two-thread stress test, on the
#               engine alone (no JUCE to instrument).
# Only the test executables are built (no plug-in formats). Any finding fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${JOBS:-$(nproc)}

# -O1 -g1: instrumented JUCE modules compile in less than half the time of -O2 -g.
configure () { # <build dir> <sanitizers>
    cmake -S . -B "$1" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFRETLUMEN_BENCH=OFF \
        -DFRETLUMEN_SANITIZE="$2" \
        -DCMAKE_CXX_FLAGS="-fno-sanitize-recover=all" -DCMAKE_C_FLAGS="-fno-sanitize-recover=all" \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
        ${FRETLUMEN_CMAKE_ARGS:-} > /dev/null
}

# Tests whose executables these builds leave out, and the setup of the tab
# readers, whose tests are among them.
not_here='_NOT_BUILT$|^install_uninstall$|^fretlumen_readers_install$'

start=$SECONDS
scripts/asan-build.sh \
    fretlumen_processor_tests fretlumen_processor_realtime_tests \
    fretlumen_core_tests fretlumen_core_stress_tests fretlumen_editor_tests fretlumen_fuzz_regression_tests \
    fretlumen_fuzz_state fretlumen_fuzz_midi \
    fretlumen_notation_tests fretlumen_tab_tests fretlumen_fuzz_tab_regression_tests fretlumen-tab fretlumen_fuzz_tab
ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1" \
UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
    xvfb-run -a -s "-screen 0 1920x1200x24" \
    ctest --test-dir build-asan --output-on-failure -j "$jobs" -E "$not_here"
echo "AddressSanitizer + UndefinedBehaviorSanitizer: clean ($((SECONDS - start)) s)"

start=$SECONDS
FRETLUMEN_CMAKE_ARGS="${FRETLUMEN_CMAKE_ARGS:-} -DFRETLUMEN_PLUGIN=OFF" configure build-tsan thread
cmake --build build-tsan -j "$jobs" --target fretlumen_core_stress_tests
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1" \
    ctest --test-dir build-tsan --output-on-failure -R '^SnapshotStress\.'
echo "ThreadSanitizer: clean ($((SECONDS - start)) s)"
