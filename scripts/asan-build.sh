#!/usr/bin/env bash
# Configures and builds the instrumented build in build-asan/: clang with
# AddressSanitizer, UndefinedBehaviorSanitizer and libFuzzer's coverage hooks.
# The same build serves the sanitized unit tests and the fuzz targets, so the
# instrumented JUCE modules are compiled once.
# Usage: scripts/asan-build.sh <target>...
set -euo pipefail
cd "$(dirname "$0")/.."

# -O0 -g1: instrumented JUCE modules compile in about a third of the time they take at
# -O1 (juce_gui_basics: 62 s against 219 s on one core), which outweighs the slower tests.
CC=clang CXX=clang++ cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DFRETLUMEN_BENCH=OFF -DFRETLUMEN_FUZZ=ON \
    -DFRETLUMEN_SANITIZE=fuzzer-no-link,address,undefined \
    -DCMAKE_CXX_FLAGS="-fno-sanitize-recover=all" -DCMAKE_C_FLAGS="-fno-sanitize-recover=all" \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O0 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O0 -g1 -DNDEBUG" \
    ${FRETLUMEN_CMAKE_ARGS:-} > /dev/null
cmake --build build-asan -j "${JOBS:-$(nproc)}" --target "$@"
