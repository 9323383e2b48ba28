#!/usr/bin/env bash
# Builds the FRETLUMEN standalone app and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${FRETLUMEN_BUILD_DIR:-build}
scripts/install-deps.sh build
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release ${FRETLUMEN_CMAKE_ARGS:-}
cmake --build "$build" --target FRETLUMEN_Standalone -j "${JOBS:-$(nproc)}"

# The app draws through X11 (XWayland will do); without a display it could only crash.
no_display() {
    echo "run: FRETLUMEN needs a graphical display: $1." >&2
    echo "run: start it from a desktop session (or under xvfb-run to try it without a screen)." >&2
    exit 1
}
[ -n "${DISPLAY:-}" ] || no_display "DISPLAY is not set"
if command -v xdpyinfo > /dev/null; then
    xdpyinfo > /dev/null 2>&1 || no_display "the X display $DISPLAY does not answer"
elif [[ $DISPLAY =~ ^:([0-9]+) ]] && [ ! -S "/tmp/.X11-unix/X${BASH_REMATCH[1]}" ]; then
    no_display "there is no X server for $DISPLAY"
fi
exec "$build/FRETLUMEN_artefacts/Release/Standalone/FRETLUMEN" "$@"
