#!/usr/bin/env bash
# The Windows stage of the test command: cross-builds FRETLUMEN for Windows
# (scripts/build-windows.sh), runs every test of that build under wine, on a
# private Xvfb display and in the build's own wine prefix, then builds the
# installer and the zip and installs and uninstalls them there.
# Usage: scripts/test-windows.sh [BUILD_DIR]   (default: $FRETLUMEN_WINDOWS_BUILD_DIR or build-windows)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-${FRETLUMEN_WINDOWS_BUILD_DIR:-build-windows}}
case "$build" in /*) ;; *) build="$root/$build" ;; esac
jobs=${JOBS:-$(nproc)}

"$root/scripts/build-windows.sh" "$build"

work="$build/wine-session"
rm -rf "$work"
mkdir -p "$work"
Xvfb -displayfd 9 -screen 0 1920x1200x24 -nolisten tcp 9> "$work/display" 2> "$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "test-windows: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"

# The prefix and the environment the build's emulator uses (cmake/WindowsToolchain.cmake).
WINEPREFIX=$(sed -n 's/^FRETLUMEN_WINEPREFIX:PATH=//p' "$build/CMakeCache.txt")
IFS=';' read -r -a wine_environment < <(sed -n 's/^FRETLUMEN_WINE_ENVIRONMENT:INTERNAL=//p' "$build/CMakeCache.txt")
export WINEPREFIX "${wine_environment[@]}"

# wine's server, its services and its desktop process start once, here, and stay
# for the whole run. Started by a test instead, they would keep that test's
# output open, and ctest would wait for them to end.
# (It fails when a server already runs in the prefix, which serves as well.)
wineserver -p > "$work/wineserver.log" 2>&1 < /dev/null || true
trap 'wineserver -k 2> /dev/null || true; kill "$xvfb" 2> /dev/null || true' EXIT
wine wineboot > "$work/wineboot.log" 2>&1 < /dev/null
# wine closes the desktop a second after its last other user ends, and a desktop
# that starts again empties the clipboard, under a test that has just copied.
# A console waiting on input that this script holds open stays a user to the end.
mkfifo "$work/desktop-keeper"
wine cmd.exe < "$work/desktop-keeper" > "$work/desktop-keeper.log" 2>&1 &
exec 8> "$work/desktop-keeper"

ctest --test-dir "$build" --output-on-failure -j "$jobs"
"$root/tests/host/windows_installer_test.sh" "$build"
echo "test-windows: every test of the Windows build and the installer passed under wine"
