#!/usr/bin/env bash
# Builds FRETLUMEN and runs every test: unit tests, sanitizer builds, fuzzers,
# the end-to-end host test, and the Windows build's tests under wine. Installs
# the Debian packages it needs when missing.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${JOBS:-$(nproc)}
build=${FRETLUMEN_BUILD_DIR:-build}

scripts/install-deps.sh test

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release ${FRETLUMEN_CMAKE_ARGS:-}
cmake --build "$build" -j "$jobs"

# Window-opening tests need an X display; everything else paints into images.
xvfb-run -a -s "-screen 0 1920x1200x24" ctest --test-dir "$build" --output-on-failure -j "$jobs"

# Installs the Debian package, checks it in place and removes it (skipped without root).
tests/host/package_test.sh "$build"

scripts/sanitizers.sh
scripts/fuzz.sh
scripts/e2e.sh "$build"

# The Windows build, its tests under wine and its installer.
scripts/test-windows.sh

echo "All FRETLUMEN tests passed."
