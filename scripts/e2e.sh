#!/usr/bin/env bash
# End-to-end test in real hosts: Xvfb, a private JACK server on the dummy backend,
# LV2 hosts running FRETLUMEN's LV2 bundle with its editor, and the project's own
# JACK MIDI client holding a C major chord (48 52 55). Screenshots of the editor,
# as far as it shows in the host's window, must show the suggested voicing
# "x 3 2 0 x x" and the lit keys while the chord is held, and an empty neck before
# and after it. The hosts: jalv.gtk3 as it opens (its message dump must hold no MIDI
# from the plug-in), jalv.gtk3 with its window sized to other proportions than the
# editor's (the whole picture, scaled and centred), and jalv.qt5. Then jalv.gtk3 with
# "String channels" set to channels 1-6, and C major played as a MIDI guitar plays the
# barre x 3 5 5 5 3, a string on each channel: the neck must show that shape, and the
# editor must say that string mode is on. Then a bass in jalv.gtk3 with E1 A1 D2 G2 held:
# the four open strings.
# Then the standalone app, played with the pointer alone (no MIDI, no audio device
# needed): three clicks on the keys of the same chord must show it in the same way,
# and three more must empty the neck again; then the A key held down plays middle C.
# Last, Ardour without its GUI: tests/host/ardour_test.sh.
# Usage: scripts/e2e.sh [BUILD_DIR]   (default: $FRETLUMEN_BUILD_DIR or build)
# Builds what it needs. Leaves the screenshots of the held chord in BUILD_DIR/e2e/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-${FRETLUMEN_BUILD_DIR:-build}}
case "$build" in /*) ;; *) build="$root/$build" ;; esac

"$root/scripts/install-deps.sh" test
if [ -f "$build/CMakeCache.txt" ]; then
    # Configuring again is quick and finds libjack when it came after the first run.
    cmake -S "$root" -B "$build" > /dev/null
else
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release ${FRETLUMEN_CMAKE_ARGS:-}
fi
cmake --build "$build" --target FRETLUMEN_LV2 FRETLUMEN_VST3 FRETLUMEN_Standalone fretlumen_chord fretlumen_pixel_check -j "${JOBS:-$(nproc)}"

now_ms() { date +%s%3N; }
started=$(now_ms)
uri=https://tamberlune.audio/plugins/fretlumen
lv2_dir=$(dirname "$(find "$build/FRETLUMEN_artefacts" -maxdepth 3 -name FRETLUMEN.lv2 -type d 2> /dev/null | head -n 1 || true)")
app_bin=$(find "$build/FRETLUMEN_artefacts" -maxdepth 3 -path '*/Standalone/FRETLUMEN' -type f 2> /dev/null | head -n 1 || true)
chord_bin="$build/tests/host/fretlumen_chord"
check_bin="$build/tests/host/fretlumen_pixel_check"
[ -f "$lv2_dir/FRETLUMEN.lv2/manifest.ttl" ] || { echo "e2e: FAIL: no LV2 bundle in $lv2_dir" >&2; exit 1; }
[ -x "$app_bin" ] || { echo "e2e: FAIL: no standalone app in $build/FRETLUMEN_artefacts" >&2; exit 1; }
[ -x "$chord_bin" ] && [ -x "$check_bin" ] || { echo "e2e: FAIL: test helpers missing in $build/tests/host" >&2; exit 1; }

# The chord, its first voicing in standard tuning (lowest string first) and an
# empty neck, as the pixel check takes them.
chord=(48 52 55)
voicing=x,3,2,0,x,x
empty=x,x,x,x,x,x

work="$build/e2e"
rm -rf "$work"
mkdir -p "$work"
artefact="$work/fretlumen-e2e.png"
app_artefact="$work/fretlumen-e2e-standalone.png"

# ---------------------------------------------------------------------------
# Every process this test starts, stopped in reverse order at exit.

pids=()
names=()
log_names=() # the hosts' logs, shown on a failure

# alive PID: the process runs and is not a zombie waiting to be reaped.
alive() {
    local stat
    stat=$(cat "/proc/$1/stat" 2> /dev/null) || return 1
    stat=${stat##*) } # the state follows the command name in parentheses
    [[ $stat != Z* ]]
}

stop() {
    local pid=$1 i
    kill -TERM "$pid" 2> /dev/null || true
    for ((i = 0; i < 50; i++)); do # 5 s
        alive "$pid" || break
        sleep 0.1
    done
    alive "$pid" && kill -KILL "$pid" 2> /dev/null
    wait "$pid" 2> /dev/null || true
}

# stop_named NAME: stops every process of that name this test started.
stop_named() {
    local i
    for ((i = 0; i < ${#names[@]}; i++)); do
        if [ "${names[$i]}" = "$1" ] && [ -n "${pids[$i]}" ]; then
            stop "${pids[$i]}"
            pids[i]="" # reaped: the number may belong to someone else now
        fi
    done
}

# The hosts go first and the JACK server next: a client that closes while the
# server waits for it in synchronous mode stalls the server for seconds (the MIDI
# monitor does), and a server stopped by force leaves its entry in JACK's registry
# of servers, which holds only a few. At most one host runs at a time, so their
# order does not matter; the rest go in reverse order of their start.
cleanup() {
    local name i
    for name in "${log_names[@]}" app jackd; do stop_named "$name"; done
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        if [ -n "${pids[$i]}" ]; then stop "${pids[$i]}"; fi
    done
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# start NAME COMMAND...: runs COMMAND in the background, output in $work/NAME.log.
start() {
    local name=$1
    shift
    "$@" > "$work/$name.log" 2>&1 < /dev/null &
    pids+=($!)
    names+=("$name")
}

pid_of() {
    local i
    for ((i = 0; i < ${#names[@]}; i++)); do
        if [ "${names[$i]}" = "$1" ]; then echo "${pids[$i]}"; fi
    done
}

show_log() {
    [ -s "$work/$1.log" ] || return 0
    echo "--- $1 log (last lines) ---"
    tail -n "${2:-25}" "$work/$1.log"
}

# keep NAME: the last screenshot NAME.ppm as NAME.png, for people to look at.
keep() {
    [ -f "$work/$1.ppm" ] && timeout 30 convert "$work/$1.ppm" "$work/$1.png" && rm -f "$work/$1.ppm"
}

fail() {
    echo "e2e: FAIL: $*" >&2
    local name shot
    for name in "${log_names[@]}"; do show_log "$name"; done
    show_log chord
    show_log app
    if [ -f "$work/midi_dump.log" ]; then
        echo "--- MIDI the chord client delivered (jack_midi_dump) ---"
        cat "$work/midi_dump.log"
    fi
    [ -f "$work/check.txt" ] && { echo "--- last pixel check ---"; grep -v '^FAIL' "$work/check.txt" || true; grep '^FAIL' "$work/check.txt" | head -n 20; }
    for shot in "$work"/*.ppm; do [ -f "$shot" ] && { keep "$(basename "$shot" .ppm)" || true; }; done
    echo "e2e: logs and screenshots in $work" >&2
    exit 1
}

# wait_for SECONDS COMMAND...: retries COMMAND every 0.1 s until it succeeds or
# SECONDS have passed.
wait_for() {
    local deadline=$(($(now_ms) + $1 * 1000))
    shift
    until "$@"; do
        [ "$(now_ms)" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

# ---------------------------------------------------------------------------
# X display. Xvfb picks a free display number and writes it once it is ready.
# Without auto-repeat ("-r"): a key the test holds down for as long as a loaded
# machine takes to check the screen would repeat, and those releases and presses
# racing xdotool's release now and then left the note held. The test holds keys;
# it does not test repeats.

start xvfb Xvfb -displayfd 9 -screen 0 1920x1200x24 -nolisten tcp -r 9> "$work/display"
wait_for 10 test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(head -n 1 "$work/display")"
echo "e2e: X display $DISPLAY"

# ---------------------------------------------------------------------------
# JACK: a private server, no real-time, and no client may start another one.

export JACK_DEFAULT_SERVER="fretlumen-e2e-$$"
export JACK_NO_START_SERVER=1
start jackd jackd --name "$JACK_DEFAULT_SERVER" --no-realtime --sync -d dummy -r 48000 -p 1024
wait_for 15 timeout 5 jack_lsp > /dev/null 2>&1 \
    || { show_log jackd; fail "the JACK server did not start"; }
echo "e2e: JACK server $JACK_DEFAULT_SERVER"

# ---------------------------------------------------------------------------
# The LV2 bundle's presets, as a host lists them: the one program, by its name.

presets=$(LV2_PATH="$lv2_dir" timeout 20 lv2info "$uri" 2> /dev/null | sed -n '/^[[:space:]]*Presets:/,/^$/p' \
    | sed '1d;$d' | sed 's/^[[:space:]]*//;s/[[:space:]]*$//' || true)
[ "$presets" = Default ] || fail "the LV2 bundle's presets are not the one named \"Default\": '${presets//$'\n'/' '}'"
echo "e2e: LV2 presets: $presets"

# ---------------------------------------------------------------------------
# Pixel checks on screenshots of the editor, as far as it shows inside its host's
# window. $host_window is the host's outermost window, $window the editor's; with $crop
# set (WxH+X+Y) the editor is that part of $window instead.

# geometry WINDOW: "X Y W H", its place on the screen and its size.
geometry() {
    timeout 5 xwininfo -id "$1" 2> /dev/null | awk '
        /Absolute upper-left X:/ { x = $NF } /Absolute upper-left Y:/ { y = $NF }
        /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h }'
}

# top_window WINDOW: the window on the root that holds WINDOW.
top_window() {
    local id=$1 parent root
    root=$(timeout 5 xwininfo -root | awk '/Window id:/ { print $4 }')
    for _ in 1 2 3 4 5 6 7 8 9 10; do
        parent=$(timeout 5 xwininfo -id "$id" -children | awk '/Parent window id:/ { print $4 }')
        [ -z "$parent" ] || [ "$parent" = "$root" ] && break
        id=$parent
    done
    echo "$id"
}

# visible_crop: the part of the screen where the editor shows inside its host's
# window ("WxH+X+Y" of the screen); an editor larger than the window shows only
# that much of itself.
visible_crop() {
    local ex ey ew eh tx ty tw th x0 y0 x1 y1
    read -r ex ey ew eh < <(geometry "$window")
    read -r tx ty tw th < <(geometry "$host_window")
    x0=$((ex > tx ? ex : tx)) y0=$((ey > ty ? ey : ty))
    x1=$((ex + ew < tx + tw ? ex + ew : tx + tw)) y1=$((ey + eh < ty + th ? ey + eh : ty + th))
    echo "$((x1 - x0))x$((y1 - y0))+$x0+$y0"
}

# shot NAME SHAPE [NOTE...]: screenshot into NAME.ppm, then the pixel check.
crop=""
string_mode="" # set: the editor must say that it shows string channels
shot() {
    local name=$1
    shift
    if [ -n "$crop" ]; then
        timeout 10 import -window "$window" -depth 8 "miff:$work/window.miff" 2> "$work/import.log" || return 1
        timeout 10 convert "$work/window.miff" -crop "$crop" +repage "ppm:$work/$name.ppm" 2>> "$work/import.log" || return 1
    else
        timeout 10 import -window root -crop "$(visible_crop)" +repage -depth 8 "ppm:$work/$name.ppm" \
            2> "$work/import.log" || return 1
    fi
    "$check_bin" ${string_mode:+--string-mode} "$work/$name.ppm" "$@" > "$work/check.txt" 2>&1
}

# The editor is the innermost window at least as large as its minimum size.
editor_window() {
    timeout 5 xwininfo -root -tree 2> /dev/null | awk '
        match($0, /^ *0x[0-9a-f]+/) {
            depth = index($0, "0x")
            id = substr($0, depth, RLENGTH - depth + 1)
            if (match($0, / [0-9]+x[0-9]+\+/)) {
                split(substr($0, RSTART + 1, RLENGTH - 2), size, "x")
                if (size[1] >= 900 && size[2] >= 620 && depth > best) { best = depth; found = id }
            }
        }
        END { if (found != "") print found }'
}

# ---------------------------------------------------------------------------
# The LV2 hosts, each with only the build's LV2 folder on its search path and a
# home of its own, holding the chord from the JACK MIDI client.

# The MIDI monitor listens to everything the chord client sends, for the report.
start midi_dump jack_midi_dump fretlumen_e2e_dump
wait_for 10 sh -c 'timeout 5 jack_lsp 2> /dev/null | grep -q "^fretlumen_e2e_dump:"' \
    || fail "jack_midi_dump did not register"

# midi_input CLIENT: the first MIDI input port of that JACK client.
midi_input() {
    timeout 5 jack_lsp -p -t 2> /dev/null | awk -v client="$1:" '
        index($0, client) == 1 { port = $0; next }
        /properties:/ { input = /input/; next }
        /midi/ && port != "" && input { print port; exit }
        { port = "" }'
}

# host_run LABEL CLIENT SIZE COMMAND...: starts the host (whose JACK client is
# CLIENT), sizes its window to SIZE (WxH; "-" leaves it as the host made it),
# and checks an empty neck, the held chord and the empty neck after the release.
# The host's output stays in LABEL.log, the held chord in LABEL-held.png.
host_run() {
    local label=$1 host_client=$2 size=$3 host_pid port chord_pid pressed_at released_at
    shift 3
    mkdir -p "$work/home-$label"
    start "$label" env HOME="$work/home-$label" LV2_PATH="$lv2_dir" "$@"
    host_pid=$(pid_of "$label")
    log_names+=("$label")

    host_up() { alive "$host_pid" || return 0; [ -n "$(midi_input "$host_client")" ]; }
    wait_for 30 host_up || fail "$label registered no MIDI input in 30 s"
    alive "$host_pid" || fail "$label could not load $uri from $lv2_dir (it exited)"
    port=$(midi_input "$host_client")

    window_up() { alive "$host_pid" || return 0; [ -n "$(editor_window)" ]; }
    wait_for 30 window_up || fail "$label: the editor window never appeared"
    alive "$host_pid" || fail "$label exited while opening the editor"
    window=$(editor_window)
    host_window=$(top_window "$window")
    if [ "$size" != - ]; then
        timeout 5 xdotool windowsize "$host_window" "${size%x*}" "${size#*x}" || fail "$label: xdotool could not size the window"
        # Wait until the host's window has the size and the editor has followed it.
        sized() { [ "$(geometry "$host_window" | awk '{ print $3 "x" $4 }')" = "$size" ]; }
        wait_for 10 sized || fail "$label: the host's window did not take the size $size"
        sleep 0.5
        window=$(editor_window)
    fi
    echo "e2e: $label: MIDI input $port, window $(geometry "$host_window" | awk '{ print $3 "x" $4 }'), editor $(geometry "$window" | awk '{ print $3 "x" $4 }'), shown $(visible_crop)"

    wait_for 15 shot "$label-before" "$empty" || fail "$label: the editor never showed an empty neck"
    echo "e2e: $label: empty neck before the chord: $(tail -n 1 "$work/check.txt")"

    start chord "$chord_bin" --connect "$port" --connect fretlumen_e2e_dump:input "${chord[@]}"
    chord_pid=$(pid_of chord | tail -n 1)
    chord_pressed() { grep -q '^pressed' "$work/chord.log" || ! alive "$chord_pid"; }
    wait_for 15 chord_pressed && grep -q '^pressed' "$work/chord.log" \
        || fail "$label: the chord client did not connect to $port and press the chord"
    pressed_at=$(now_ms)

    local keys
    mapfile -t keys < <(for n in "${chord[@]}"; do echo "${n#*:}"; done) # CHANNEL:NOTE lights NOTE
    wait_for 10 shot "$label-held" "$voicing" "${keys[@]}" \
        || fail "$label: the held chord ${chord[*]} is not drawn as $voicing with its keys lit"
    keep "$label-held"
    echo "e2e: $label: held chord drawn $(($(now_ms) - pressed_at)) ms after the press: $(tail -n 1 "$work/check.txt")"

    kill -USR1 "$chord_pid"
    wait_for 10 grep -q '^released' "$work/chord.log" || fail "$label: the chord client did not release the chord"
    released_at=$(now_ms)
    # The fade lasts 0.5 s; allow the host's idle timer and a loaded machine 1.5 s more.
    sleep 0.7
    wait_for 2 shot "$label-after" "$empty" || fail "$label: the neck is not empty after the release fade"
    echo "e2e: $label: empty neck $(($(now_ms) - released_at)) ms after the release: $(tail -n 1 "$work/check.txt")"

    alive "$host_pid" || fail "$label died during the test"
    stop_named chord
    stop_named "$label"
}

# jalv.gtk3 with its message dump: whatever the plug-in sends out is printed, and
# it must be no MIDI (FRETLUMEN passes none on).
host_run jalv-gtk3 fretlumen_e2e - jalv.gtk3 --dump --jack-name fretlumen_e2e --exact-jack-name "$uri"
grep -q 'UI => Plugin' "$work/jalv-gtk3.log" || fail "jalv.gtk3 dumped no messages at all (is --dump still its option?)"
if grep -q -i 'MidiEvent' "$work/jalv-gtk3.log"; then
    grep -i -m 3 -B 2 -A 4 'MidiEvent' "$work/jalv-gtk3.log"
    fail "the plug-in sent MIDI out (jalv.gtk3's dump above)"
fi
echo "e2e: jalv-gtk3: the plug-in's messages hold no MIDI"
cp "$work/jalv-gtk3-held.png" "$artefact"

# Windows of other proportions than the editor's: the whole picture, scaled and centred.
for size in 1500x1000 1600x875; do
    host_run "jalv-gtk3-$size" fretlumen_e2e "$size" jalv.gtk3 --jack-name fretlumen_e2e --exact-jack-name "$uri"
done

# jalv.qt5 takes no options; its JACK client has the plug-in's name.
host_run jalv-qt5 FRETLUMEN - jalv.qt5 "$uri"

# A MIDI guitar: string 1 (high E) on channel 1 ... string 6 on channel 6, the parameter
# set as jalv sets a control. C major as the barre x 3 5 5 5 3, each string on its own
# channel; the same notes on one channel would show a suggested voicing instead.
keyboard_chord=("${chord[@]}")
keyboard_voicing=$voicing
chord=(1:67 2:64 3:60 4:55 5:48)
voicing=x,3,5,5,5,3
string_mode=1
# jalv names a parameter by its URI's last part, the ':' made '_'; 1 is "Channels 1-6".
host_run jalv-strings fretlumen_e2e_strings - jalv.gtk3 -c fretlumen_stringChannels=1 \
    --jack-name fretlumen_e2e_strings --exact-jack-name "$uri"
grep -q 'unknown control' "$work/jalv-strings.log" && fail "jalv.gtk3 did not take the String channels control"
string_mode=""

# A bass: the instrument and its four open strings set as jalv sets controls (the editor's
# menu sets both at once; a host sets each parameter on its own). E1 A1 D2 G2 held are
# its open strings, drawn on four strings spread over the neck's height.
chord=(28 33 38 43)
voicing=0,0,0,0
empty=x,x,x,x
host_run jalv-bass fretlumen_e2e_bass - jalv.gtk3 -c fretlumen_instrument=4 -c fretlumen_string0=28 \
    -c fretlumen_string1=33 -c fretlumen_string2=38 -c fretlumen_string3=43 \
    --jack-name fretlumen_e2e_bass --exact-jack-name "$uri"
grep -q 'unknown control' "$work/jalv-bass.log" && fail "jalv.gtk3 did not take the Instrument and String controls"
empty=x,x,x,x,x,x
chord=("${keyboard_chord[@]}")
voicing=$keyboard_voicing

mkdir -p "$work/home"
start app env HOME="$work/home" "$app_bin"
app_pid=$(pid_of app)
app_up() {
    alive "$app_pid" || return 0
    [ -n "$(editor_window)" ]
}
wait_for 30 app_up || fail "the standalone app's window never appeared"
alive "$app_pid" || fail "the standalone app exited at start"
window=$(editor_window)
read -r window_w window_h < <(timeout 5 xwininfo -id "$window" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')

# The app's window frames the editor (1120 x 760 at first) with a border of one
# width left, right and below, and its title bar above.
editor_w=1120
editor_h=760
left=$(((window_w - editor_w) / 2))
top=$((window_h - editor_h - left))
[ "$left" -ge 0 ] && [ "$top" -ge 0 ] || fail "the app's window ($window_w x $window_h) is smaller than its editor"
crop="${editor_w}x${editor_h}+${left}+${top}"
echo "e2e: standalone window $window (${window_w}x${window_h}), editor at +$left+$top"

wait_for 15 shot app-before "$empty" || fail "the standalone app never showed an empty neck"

# click_key NOTE: one click of the pointer on that key of the keyboard strip.
click_key() {
    local xy
    xy=($("$check_bin" --key "$1" "$editor_w" "$editor_h")) || return 1
    timeout 5 xdotool mousemove --window "$window" $((left + xy[0])) $((top + xy[1])) click 1
}

for note in "${chord[@]}"; do click_key "$note" || fail "xdotool could not click key $note"; done
clicked_at=$(now_ms)
wait_for 10 shot app-held "$voicing" "${chord[@]}" \
    || fail "the clicked chord ${chord[*]} is not drawn as $voicing with its keys lit"
keep app-held && mv "$work/app-held.png" "$app_artefact"
echo "e2e: clicked chord drawn $(($(now_ms) - clicked_at)) ms after the clicks: $(tail -n 1 "$work/check.txt")"

for note in "${chord[@]}"; do click_key "$note" || fail "xdotool could not click key $note"; done
released_at=$(now_ms)
sleep 0.7
wait_for 2 shot app-after "$empty" || fail "the neck is not empty after clicking the keys again"
echo "e2e: empty neck $(($(now_ms) - released_at)) ms after the second clicks: $(tail -n 1 "$work/check.txt")"

# The clicks gave the editor the keyboard focus: A plays middle C while it is held.
timeout 5 xdotool keydown a || fail "xdotool could not press A"
wait_for 10 shot app-typed x,x,x,x,1,x 60 || fail "typing A does not show middle C"
echo "e2e: typed middle C drawn: $(tail -n 1 "$work/check.txt")"
timeout 5 xdotool keyup a || fail "xdotool could not release A"
sleep 0.7
wait_for 2 shot app-after "$empty" || fail "the neck is not empty after letting go of A"

alive "$app_pid" || fail "the standalone app died during the test"
stop_named app

"$root/tests/host/ardour_test.sh" "$build" || fail "the Ardour session test failed"
echo "e2e: passed in $((($(now_ms) - started + 500) / 1000)) s; screenshots of the held chord: $artefact, $app_artefact"
