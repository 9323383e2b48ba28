#!/usr/bin/env bash
# Runs fretlumen-tab as a process: a good file gives status 0 and the document,
# and every error gives status 2, one line on stderr, nothing on stdout and no
# output file.
# Usage: tests/tab/cli_test.sh [EMULATOR...] PATH/TO/fretlumen-tab
# (a Windows build is run as: cli_test.sh env ... wine PATH/TO/fretlumen-tab.exe)
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: cli_test.sh [EMULATOR...] PATH/TO/fretlumen-tab" >&2; exit 2; }
program=("$@")

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "cli_test: FAIL: $*" >&2; exit 1; }
# The program's output as text with Unix line ends (Windows ends its lines with CRLF).
text() { tr -d '\r' < "$1"; }

# Format 0, one track, 480 ticks a quarter: middle C for a quarter note.
printf 'MThd\0\0\0\6\0\0\0\1\1\340MTrk\0\0\0\15\0\220\74\144\203\140\200\74\0\0\377\57\0' > "$dir/c.mid"
head -c 20 "$dir/c.mid" > "$dir/truncated.mid"
printf 'MThd\0\0\0\6\0\0\0\1\1\340MTrk\0\0\0\15\0\220\74\144\203\140\200\74\0\0\377\57\0\0' > "$dir/trailing.mid"
echo "not music" > "$dir/text.mid"
mkdir "$dir/folder.mid"

"${program[@]}" --format json -o "$dir/c.json" "$dir/c.mid" || fail "a good file failed"
grep -q '"frets":\[-1,-1,-1,-1,1,-1\]' "$dir/c.json" || fail "middle C is not at the B string's first fret: $(text "$dir/c.json")"
grep -q '"fingering":"natural"' "$dir/c.json" || fail "the JSON does not name the natural fingering"
"${program[@]}" --format json --fingering least-movement "$dir/c.mid" | grep -q '"fingering":"least-movement"' ||
    fail "the JSON does not name the least-movement fingering"
"${program[@]}" "$dir/trailing.mid" > /dev/null || fail "a byte after the last track made a good file fail"
[ "$("${program[@]}" --version | tr -d '\r')" = "fretlumen-tab 0.1.0" ] || fail "wrong --version"

expect_error() { # <expected stderr> <arguments>...
    local expected=$1
    shift
    local status=0
    "${program[@]}" -o "$dir/out" "$@" > "$dir/stdout" 2> "$dir/stderr" || status=$?
    [ "$status" -eq 2 ] || fail "exit status $status, not 2, for: $*"
    [ "$(text "$dir/stderr" | wc -l)" -eq 1 ] || fail "not one line on stderr for: $*"
    [ "$(text "$dir/stderr")" = "fretlumen-tab: $expected" ] || fail "stderr '$(text "$dir/stderr")' for: $*"
    [ ! -s "$dir/stdout" ] || fail "output on stdout for: $*"
    [ ! -e "$dir/out" ] || fail "an output file was written for: $*"
}

expect_error "cannot read '$dir/missing.mid': no such file" "$dir/missing.mid"
expect_error "cannot read '$dir/folder.mid': it is a folder" "$dir/folder.mid"
expect_error "'$dir/truncated.mid' is truncated or corrupt" "$dir/truncated.mid"
expect_error "'$dir/text.mid' is not a MIDI file" "$dir/text.mid"
expect_error "unknown option '--fret' (see --help)" --fret "$dir/c.mid"
expect_error "bad tuning 'EADGBE': use standard, dropD, dadgad or four to eight MIDI notes 0-103 such as 40,45,50,55,59,64" \
    --tuning EADGBE "$dir/c.mid"
expect_error "unknown fingering 'easy': use natural or least-movement" --fingering easy "$dir/c.mid"
expect_error "no MIDI file given (see --help)"

# A failed -o leaves what was there: a read-only file as it was, a folder still a folder.
printf 'keep me\n' > "$dir/keep.txt"
chmod 444 "$dir/keep.txt"
mkdir "$dir/emptydir"
for target in keep.txt emptydir; do
    status=0
    "${program[@]}" -o "$dir/$target" "$dir/c.mid" 2> "$dir/stderr" || status=$?
    [ "$status" -eq 2 ] || fail "exit status $status, not 2, for -o $target"
    [ "$(text "$dir/stderr" | wc -l)" -eq 1 ] || fail "not one line on stderr for -o $target"
done
[ "$(cat "$dir/keep.txt")" = "keep me" ] || fail "-o changed a read-only file"
[ -d "$dir/emptydir" ] || fail "-o removed a folder"
[ -z "$(ls -A "$dir/emptydir")" ] || fail "-o wrote into a folder"
[ -z "$(find "$dir" -name '.*.??????')" ] || fail "-o left a temporary file: $(find "$dir" -name '.*')"

echo "cli_test: passed"
