#!/usr/bin/env bash
# FRETLUMEN in Ardour 7 without its GUI: Ardour's Lua session tool builds a session
# with a MIDI track per plug-in format (LV2 and VST3), each with a MIDI region and
# FRETLUMEN as its instrument, saves it, opens it again and reads the plug-ins'
# state and parameters back (tests/host/ardour_session.lua says what it checks).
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
echo "ardour: passed"
