#!/usr/bin/env bash
# Builds the libFuzzer targets (saved state, MIDI, tab file) with clang, AddressSanitizer
# and UndefinedBehaviorSanitizer in build-asan/ (shared with the sanitized unit
# tests), and runs them side by side for a bounded time from the committed seed
# corpus and regression inputs. Any finding fails the run; the input that caused it is kept
# in build-asan/findings/. Each target may try inputs up to the longest it is built for
# (see longest below), with no slow growth towards it; the seeds include ones near each limit.
#   FUZZ_SECONDS  time per target (default 60)
#   FUZZ_WORKERS  parallel fuzzing processes per target (default 1)
#   JOBS          compile jobs (default: all cores)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-60}
workers=${FUZZ_WORKERS:-1}
build=build-asan

scripts/install-deps.sh test

scripts/asan-build.sh fretlumen_fuzz_state fretlumen_fuzz_midi fretlumen_fuzz_tab

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
findings="$build/findings"
mkdir -p "$findings"

# The longest input each target is given. The state: one byte past the largest block the
# processor takes (65,536 bytes; largestTried in tests/fuzz/FuzzChecks.h). MIDI: a stream
# of many times the snapshot ring's 1,024 changes; the check's note history makes a unit's
# time grow with the square of its length (16 KiB about 2 s, 64 KiB 17 s in this build), so
# longer would hit the timeout. The tab: MIDI files of a few thousand notes (16 KiB, under
# a second).
declare -A longest=([state]=65537 [midi]=16384 [tab]=16384)

# fuzz TARGET: one target's bounded run on a fresh copy of its seeds and regressions.
fuzz() {
    local target=$1 corpus="$scratch/$1"
    mkdir -p "$corpus"
    for dir in tests/fuzz/corpus/"$target" tests/fuzz/regressions/"$target"; do
        [ -d "$dir" ] && find "$dir" -type f -exec cp {} "$corpus"/ \;
    done

    # -len_control=0: libFuzzer would otherwise grow its inputs slowly from the shortest and
    # never reach the longest within a run; max_len is then each target's own.
    local options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
                   -len_control=0 -max_len="${longest[$target]}"
                   -artifact_prefix="$findings/$target-")
    [ -f tests/fuzz/"$target".dict ] && options+=(-dict=tests/fuzz/"$target".dict)
    [ "$workers" -gt 1 ] && options+=(-fork="$workers")

    "$build/tests/fuzz/fretlumen_fuzz_$target" "${options[@]}" "$corpus" > "$scratch/$target.log" 2>&1
}

# The targets run side by side, so that the stage takes one target's time, not three.
targets=(state midi tab)
pids=()
echo "Fuzzing ${targets[*]} for ${seconds} s, side by side"
for target in "${targets[@]}"; do
    fuzz "$target" &
    pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
    target=${targets[$i]}
    if ! wait "${pids[$i]}"; then
        tail -n 60 "$scratch/$target.log"
        echo "fuzz: the $target target found a fault; its input is in $findings/" >&2
        failed=1
    else
        echo "$target:"
        grep -E '^(#[0-9]+.*DONE|stat::)' "$scratch/$target.log" || true
    fi
done

[ "$failed" -eq 0 ] && echo "Fuzzing: clean"
exit "$failed"
