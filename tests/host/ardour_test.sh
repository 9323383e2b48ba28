#!/usr/bin/env bash
# FRETLUMEN in Ardour 7 without its GUI: Ardour's Lua session tool builds a session
# with a MIDI track per plug-in format (LV2 and VST3), each with a MIDI region and
# FRETLUMEN as its instrument, saves it, opens it again and reads the plug-ins'
# state and parameters back (tests/host/ardour_session.lua says what it checks).
# Then a take (tests/host/ardour_take.lua): a region at bar 3 of a 3/4 session at 90
# a minute, played through the VST3, whose last take the plug-in writes to a file when
# the transport stops (FRETLUMEN_TEST_TAKE_FILE); MuseScore's engine (webmscore) reads
# it back and every note must be at the region's bar and beat.
# Ardour runs on its dummy audio backend with a home of its own, and finds only the
# build's plug-ins. Skipped, with a line saying so, where Ardour is not installed.
# Usage: tests/host/ardour_test.sh BUILD_DIR   (the plug-ins must be built)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:?usage: ardour_test.sh BUILD_DIR}
case "$build" in /*) ;; *) build="$PWD/$build" ;; esac

lua_tool=$(command -v ardour7-lua || true)
if [ -z "$lua_tool" ]; then
    echo "ardour: SKIPPED: ardour7-lua not found (Debian package ardour)"
    exit 0
fi

release="$build/FRETLUMEN_artefacts/Release"
[ -d "$release/LV2/FRETLUMEN.lv2" ] && [ -d "$release/VST3/FRETLUMEN.vst3" ] \
    || { echo "ardour: FAIL: no LV2 or VST3 bundle in $release" >&2; exit 1; }

work="$build/e2e-ardour"
rm -rf "$work"
mkdir -p "$work/home/.vst3"
export HOME="$work/home"
unset DISPLAY # nothing here needs a window
export LV2_PATH="$release/LV2"
ln -s "$release/VST3/FRETLUMEN.vst3" "$HOME/.vst3/FRETLUMEN.vst3"

# The session tool takes VST3 plug-ins from Ardour's scan cache only; Ardour's own
# scanner fills it, as the GUI does when it scans.
ardour_libs=$(sed -n 's/^export ARDOUR_DLL_PATH=//p' "$lua_tool")
scanner="${ardour_libs:-/usr/lib/ardour7}/ardour-vst3-scanner"
# Ardour takes a cache entry only when it is from a later second than the plug-in's
# file, so a bundle built just now has to be a second old first.
newest=$(find -L "$HOME/.vst3/FRETLUMEN.vst3" -type f -printf '%T@\n' | sort -n | tail -n 1)
while [ "$(date +%s)" -le "${newest%.*}" ]; do sleep 0.2; done
LD_LIBRARY_PATH="${ardour_libs:-/usr/lib/ardour7}" timeout 60 "$scanner" -q "$HOME/.vst3/FRETLUMEN.vst3" \
    > "$work/scan.log" 2>&1 || { cat "$work/scan.log"; echo "ardour: FAIL: Ardour's VST3 scanner refused the bundle" >&2; exit 1; }

version=$("$lua_tool" --version 2>&1 | head -n 1 || true)
echo "ardour: $version"

# run STEP: one run of the session tool; its checks go to the output, Ardour's chatter to STEP.log.
run() {
    local status=0
    timeout 120 "$lua_tool" "$here/ardour_session.lua" "$1" "$work/session" > "$work/$1.out" 2> "$work/$1.log" || status=$?
    sed 's/^/ardour: /' "$work/$1.out" | grep -E '^ardour: (ok|FAIL|usage)'
    if [ "$status" -ne 0 ] || ! grep -q '^ok' "$work/$1.out" || grep -q '^FAIL' "$work/$1.out"; then
        echo "--- Ardour's output ($1, last lines) ---"
        tail -n 20 "$work/$1.log"
        echo "ardour: FAIL: the session tool's $1 step failed (status $status); files in $work" >&2
        exit 1
    fi
}

run create
run check

# The take, read back by MuseScore's engine.
take="$work/take.musicxml"
status=0
FRETLUMEN_TEST_TAKE_FILE="$take" timeout 120 "$lua_tool" "$here/ardour_take.lua" "$work/take-session" \
    > "$work/take.out" 2> "$work/take.log" || status=$?
sed 's/^/ardour: /' "$work/take.out" | grep -E '^ardour: (ok|FAIL)'
if [ "$status" -ne 0 ] || grep -q '^FAIL' "$work/take.out" || [ ! -f "$take" ]; then
    tail -n 20 "$work/take.log"
    echo "ardour: FAIL: no take written (status $status); files in $work" >&2
    exit 1
fi
readers="$build/readers"
if ! "$here/../../scripts/install-readers.sh" "$readers" > "$work/readers.log" 2>&1; then
    echo "ardour: take written; webmscore SKIPPED: the npm readers could not be installed ($work/readers.log)"
else
    back="$work/take.webmscore.musicxml"
    NODE_PATH="$readers/node_modules" node "$here/../tab/readers/webmscore.cjs" "$take" "$back" > "$work/webmscore.log" 2>&1 \
        || { cat "$work/webmscore.log"; echo "ardour: FAIL: webmscore did not read the take" >&2; exit 1; }
    grep '^note ' "$work/take.out" | sort > "$work/take.played"
    node "$here/take_notes.cjs" "$back" | sort > "$work/take.read"
    if [ ! -s "$work/take.played" ] || ! diff "$work/take.played" "$work/take.read" > "$work/take.diff"; then
        cat "$work/take.diff"
        echo "ardour: FAIL: webmscore reads the take's notes elsewhere than the region has them (< played, > read)" >&2
        exit 1
    fi
    grep -q '<beats>3</beats>' "$back" && grep -q 'tempo="90"' "$back" \
        || { echo "ardour: FAIL: webmscore reads no 3/4 or no tempo of 90 in the take" >&2; exit 1; }
    echo "ardour: ok webmscore reads the take's $(wc -l < "$work/take.read") notes at the region's bars and beats, in 3/4 at 90"
fi
echo "ardour: passed"
