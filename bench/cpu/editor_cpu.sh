#!/usr/bin/env bash
# CPU the editor costs while nothing moves, beside a JUCE app that only polls at 60 Hz.
# Under a private Xvfb, each case runs 3 s to settle, then the process's CPU ticks
# (utime + stime in /proc/PID/stat) are counted over SECONDS (default 10), with the X
# server's for the windowed apps:
#   - the standalone app, nothing held; and again with a key's scale shown on the neck
#     (its saved state in a private home's settings, as the app keeps it);
#   - the poll-only reference app (bench/cpu/PollReference.cpp), and the same repainting
#     one solid fill every tick;
#   - jalv.gtk3 hosting the LV2 plug-in with C major held (a private JACK server on the
#     dummy backend and the end-to-end test's chord client), when jackd and jalv are there.
# Usage: bench/cpu/editor_cpu.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
case "$build" in /*) ;; *) build="$PWD/$build" ;; esac
seconds=${2:-10}
settle=3

cmake --build "$build" --target FRETLUMEN_Standalone FRETLUMEN_LV2 fretlumen_poll_reference fretlumen_chord \
    -j "${JOBS:-$(nproc)}" > /dev/null
app=$(find "$build/FRETLUMEN_artefacts" -path '*Standalone/FRETLUMEN' -type f | head -n 1)
reference=$(find "$build/bench/cpu" -name 'FRETLUMEN poll reference' -type f | head -n 1)
lv2_dir=$(dirname "$(find "$build/FRETLUMEN_artefacts" -name FRETLUMEN.lv2 -type d | head -n 1)")
work=$(mktemp -d)
[ -n "${KEEP_WORK:-}" ] && echo "logs in $work"
pids=()
cleanup() {
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[$i]}" 2> /dev/null || true; done
    wait 2> /dev/null || true
    [ -n "${KEEP_WORK:-}" ] || rm -rf "$work"
}
trap cleanup EXIT

ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"; } # utime + stime, after the name
hz=$(getconf CLK_TCK)

# measure LABEL PID [PID...]: CPU as a share of one core of each process over the window.
measure() {
    local label=$1 i
    shift
    sleep "$settle"
    local before=() after=()
    for pid in "$@"; do before+=("$(ticks "$pid")"); done
    sleep "$seconds"
    for pid in "$@"; do after+=("$(ticks "$pid")"); done
    local line total=0
    line=$(printf '%-44s' "$label")
    for ((i = 0; i < $#; i++)); do
        local used=$((after[i] - before[i]))
        total=$((total + used))
        line+=$(awk -v t="$used" -v hz="$hz" -v s="$seconds" 'BEGIN { printf "  %5.1f %%", 100 * t / (hz * s) }')
    done
    [ $# -gt 1 ] && line+=$(awk -v t="$total" -v hz="$hz" -v s="$seconds" 'BEGIN { printf "  (together %5.1f %%)", 100 * t / (hz * s) }')
    echo "$line"
}

# windowed LABEL COMMAND...: runs the app on a fresh X server, measures app and server; with
# SHOT set, then saves the screen there.
windowed() {
    local label=$1
    shift
    Xvfb -displayfd 9 -screen 0 1280x1024x24 -nolisten tcp 9> "$work/display" 2> /dev/null &
    local xvfb=$!
    pids+=("$xvfb")
    for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
    DISPLAY=":$(head -n 1 "$work/display")" "$@" > "$work/app.log" 2>&1 &
    local pid=$!
    pids+=("$pid")
    measure "$label" "$pid" "$xvfb"
    [ -n "${SHOT:-}" ] && DISPLAY=":$(head -n 1 "$work/display")" import -window root "$SHOT"
    kill "$pid" "$xvfb" 2> /dev/null || true
    wait "$pid" "$xvfb" 2> /dev/null || true
    rm -f "$work/display"
}

# standalone_settings FILE PARAM=VALUE...: the standalone app's settings with a saved state of
# those parameters, in JUCE's binary XML inside its own base64 (a length, a dot, then six bits
# a character from the least significant bit up).
standalone_settings() {
    python3 - "$@" << 'PY'
import struct, sys
path, settings = sys.argv[1], sys.argv[2:]
params = "".join('<PARAM id="%s" value="%s"/>' % tuple(s.split("=", 1)) for s in settings)
text = ('<?xml version="1.0" encoding="UTF-8"?>\n<FRETLUMEN>%s</FRETLUMEN>' % params).encode() + b"\0"
data = struct.pack("<II", 0x21324356, len(text)) + text
table = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
bits = int.from_bytes(data, "little")
encoded = "%d." % len(data) + "".join(table[(bits >> (6 * i)) & 63] for i in range((len(data) * 8 + 5) // 6))
with open(path, "w") as f:
    f.write('<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n  <VALUE name="filterState" val="%s"/>\n</PROPERTIES>\n' % encoded)
PY
}

echo "CPU over $seconds s, share of one core:               app      X server"
SHOT="$work/idle.png" windowed "standalone FRETLUMEN, nothing held" "$app"
mkdir -p "$work/home/.config"
standalone_settings "$work/home/.config/FRETLUMEN.settings" key=10 scale=5 # A minor pentatonic
SHOT="$work/scale.png" windowed "standalone FRETLUMEN, a scale shown" env HOME="$work/home" "$app"
# The scale's dots must have been on the screen measured.
if [ "$(compare -metric AE "$work/idle.png" "$work/scale.png" null: 2>&1 || true)" = 0 ]; then
    echo "editor_cpu: FAIL: the standalone app showed no scale" >&2
    exit 1
fi
windowed "JUCE app polling at 60 Hz, painting nothing" "$reference"
windowed "JUCE app repainting one fill at 60 Hz" "$reference" --fill

if command -v jackd > /dev/null && command -v jalv.gtk3 > /dev/null; then
    Xvfb -displayfd 9 -screen 0 1280x1024x24 -nolisten tcp 9> "$work/display" 2> /dev/null &
    pids+=($!)
    for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
    export DISPLAY=":$(head -n 1 "$work/display")"
    export JACK_DEFAULT_SERVER="fretlumen-cpu-$$" JACK_NO_START_SERVER=1
    jackd --name "$JACK_DEFAULT_SERVER" --no-realtime --sync -d dummy -r 48000 -p 1024 > "$work/jackd.log" 2>&1 &
    pids+=($!)
    sleep 2
    LV2_PATH="$lv2_dir" jalv.gtk3 --jack-name fretlumen_cpu --exact-jack-name \
        https://tamberlune.audio/plugins/fretlumen > "$work/jalv.log" 2>&1 &
    jalv=$!
    pids+=("$jalv")
    sleep 4
    port=$(jack_lsp -t 2> /dev/null | awk '/^fretlumen_cpu:/ { p = $0; next } /midi/ && p != "" { print p; exit } { p = "" }')
    "$build/tests/host/fretlumen_chord" --connect "$port" 48 52 55 > "$work/chord.log" 2>&1 &
    pids+=($!)
    measure "jalv.gtk3 with FRETLUMEN, C major held" "$jalv"
fi
