#!/usr/bin/env bash
# The Windows standalone app under wine, played with the pointer alone: on a
# private Xvfb display and in a wine desktop of its own (on a bare Xvfb screen
# wine places the window partly off the screen), three clicks on the keys of
# C major (48 52 55) must show the voicing x 3 2 0 x x with the keys lit, and
# three more an empty neck. Before each screenshot the window is asked for a
# repaint from outside (see WindowRequest.cpp). Keeps the picture of the chord
# as WORK_DIR/windows-app-held.png.
# Usage: tests/host/windows_app_test.sh WORK_DIR APP.exe WINDOW_REQUEST.exe PIXEL_CHECK.exe EMULATOR...
set -euo pipefail
[ $# -ge 5 ] || { echo "usage: windows_app_test.sh WORK_DIR APP.exe WINDOW_REQUEST.exe PIXEL_CHECK.exe EMULATOR..." >&2; exit 2; }
work=$1 app=$2 request=$3 check=$4
shift 4
wine=("$@")

chord=(48 52 55)
voicing=x,3,2,0,x,x
empty=x,x,x,x,x,x
title=FRETLUMEN
# The app's first window frames the editor (1120 x 760) as on Linux.
editor_w=1120
editor_h=760
desktop=(explorer "/desktop=fretlumen-test,1280x1000")

rm -rf "$work"
mkdir -p "$work"
pids=()
app_started=false
cleanup() {
    local i
    if $app_started; then
        # Asked to close, the app ends and its desktop with it.
        in_desktop "$request" close "$title" > /dev/null 2>&1 || true
        for ((i = 0; i < 50; i++)); do kill -0 "${pids[1]}" 2> /dev/null || break; sleep 0.1; done
    fi
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[$i]}" 2> /dev/null || true; done
    wait 2> /dev/null || true
}
trap cleanup EXIT

fail() {
    echo "windows_app_test: FAIL: $*" >&2
    [ -f "$work/check.txt" ] && grep '^FAIL' "$work/check.txt" | head -n 10 >&2
    echo "windows_app_test: logs and screenshots in $work" >&2
    exit 1
}
wait_for() { # SECONDS COMMAND...
    local i
    for ((i = 0; i < $1 * 10; i++)); do "${@:2}" && return 0; sleep 0.1; done
    return 1
}

Xvfb -displayfd 9 -screen 0 1280x1024x24 -nolisten tcp 9> "$work/display" 2> "$work/xvfb.log" &
pids+=($!)
wait_for 10 test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(head -n 1 "$work/display")"

# Every request runs in the app's desktop: Windows finds windows by title in one desktop only.
in_desktop() { "${wine[@]}" "${desktop[@]}" "$@" < /dev/null; }

in_desktop "$app" > "$work/app.log" 2>&1 &
pids+=($!)
app_started=true

app_window() { # once it has its full size
    timeout 5 xwininfo -root -tree 2> /dev/null |
        awk -v title="\"$title\":" -v w="$editor_w" -v h="$editor_h" '
            $2 == title && $3 ~ /fretlumen\.exe/ && match($0, / [0-9]+x[0-9]+\+/) {
                split(substr($0, RSTART + 1, RLENGTH - 2), size, "x")
                if (size[1] >= w && size[2] >= h) { print $1; exit }
            }'
}
have_window() { [ -n "$(app_window)" ]; }
wait_for 60 have_window || fail "the app's window never appeared"
window=$(app_window)
read -r window_w window_h < <(timeout 5 xwininfo -id "$window" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')
left=$(((window_w - editor_w) / 2))
top=$((window_h - editor_h - left))
[ "$left" -ge 0 ] && [ "$top" -ge 0 ] || fail "the app's window ($window_w x $window_h) is smaller than its editor"

shot() { # NAME SHAPE [NOTE...]
    local name=$1
    shift
    in_desktop "$request" repaint "$title" > /dev/null 2>&1 || return 1
    sleep 0.3
    timeout 10 import -window "$window" -depth 8 "miff:$work/window.miff" 2> "$work/import.log" || return 1
    timeout 10 convert "$work/window.miff" -crop "${editor_w}x${editor_h}+${left}+${top}" +repage "ppm:$work/$name.ppm" || return 1
    "${wine[@]}" "$check" "$work/$name.ppm" "$@" < /dev/null 2>&1 | tr -d '\r' > "$work/check.txt"
    [ "${PIPESTATUS[0]}" -eq 0 ]
}
click_key() { # NOTE
    local xy
    xy=($("${wine[@]}" "$check" --key "$1" "$editor_w" "$editor_h" < /dev/null | tr -d '\r')) || return 1
    timeout 5 xdotool mousemove --window "$window" $((left + xy[0])) $((top + xy[1])) click 1
}

wait_for 20 shot before "$empty" || fail "the app never showed an empty neck"
for note in "${chord[@]}"; do click_key "$note" || fail "could not click key $note"; done
wait_for 15 shot held "$voicing" "${chord[@]}" || fail "the clicked chord ${chord[*]} is not drawn as $voicing with its keys lit"
convert "$work/held.ppm" "$work/windows-app-held.png"
echo "windows_app_test: chord drawn: $(tail -n 1 "$work/check.txt")"

for note in "${chord[@]}"; do click_key "$note" || fail "could not click key $note"; done
sleep 0.7 # the release fade
wait_for 10 shot after "$empty" || fail "the neck is not empty after clicking the keys again"

echo "windows_app_test: passed; the chord: $work/windows-app-held.png"
