#!/usr/bin/env bash
# Builds the FRETLUMEN standalone app and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${FRETLUMEN_BUILD_DIR:-build}
scripts/install-deps.sh build
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release ${FRETLUMEN_CMAKE_ARGS:-}
cmake --build "$build" --target FRETLUMEN_Standalone -j "${JOBS:-$(nproc)}"
exec "$build/FRETLUMEN_artefacts/Release/Standalone/FRETLUMEN" "$@"
