#!/usr/bin/env bash
# Takes docs/screenshot.png: the editor in a window on a private Xvfb display, with a
# chord held. Usage: scripts/screenshot.sh [build dir] [output png] [WIDTHxHEIGHT|-] [OPTION...]
# With a size, the editor is given it once open (the display grows to hold it). The options
# go to the program: --set ID=VALUE (a parameter), --chord N,N,... (the notes held), --paint.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-${FRETLUMEN_BUILD_DIR:-build}}
output=${2:-docs/screenshot.png}
size=${3:-}
[ "$size" = - ] && size=""
shift $(($# < 3 ? $# : 3))
screen=1200x840
if [ -n "$size" ]; then
    screen="$(( ${size%x*} > 1100 ? ${size%x*} + 100 : 1200 ))x$(( ${size#*x} > 740 ? ${size#*x} + 100 : 840 ))"
fi

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$build" --target fretlumen_screenshot -j "${JOBS:-$(nproc)}"

work=$(mktemp -d)
Xvfb -displayfd 9 -screen 0 "${screen}x24" -nolisten tcp -noreset 9> "$work/display" 2> "$work/xvfb.log" &
xvfb=$!
trap 'kill "$xvfb" 2> /dev/null || true; rm -rf "$work"' EXIT

for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n 1 "$work/display")"

# Without a window manager these atoms do not exist yet, and JUCE 7 would set
# properties named by atom 0 on its window, which X rejects. Naming each one as a
# property value makes it; -noreset keeps it after xprop disconnects.
for atom in WM_PROTOCOLS WM_TAKE_FOCUS WM_DELETE_WINDOW WM_CHANGE_STATE WM_STATE _NET_WM_PING \
    _NET_WM_STATE _NET_WM_STATE_HIDDEN _NET_WM_STATE_FULLSCREEN _NET_WM_WINDOW_TYPE _NET_WM_WINDOW_TYPE_NORMAL; do
    xprop -root -f _FRETLUMEN_ATOM 32a -set _FRETLUMEN_ATOM "$atom"
done

"$build/tests/editor/fretlumen_screenshot" "$output" ${size:+"${size%x*}" "${size#*x}"} "$@"
echo "screenshot: $output"
