#!/usr/bin/env bash
# Builds the libFuzzer targets (saved state, MIDI, tab file) with clang, AddressSanitizer
# and UndefinedBehaviorSanitizer in build-asan/ (shared with the sanitized unit
# tests), and runs them side by side for a bounded time from the committed seed
# corpus and regression inputs. Any finding fails the run; the input that caused it is kept
# in build-asan/findings/.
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

# fuzz TARGET: one target's bounded run on a fresh copy of its seeds and regressions.
fuzz() {
    local target=$1 corpus="$scratch/$1"
    mkdir -p "$corpus"
    for dir in tests/fuzz/corpus/"$target" tests/fuzz/regressions/"$target"; do
        [ -d "$dir" ] && find "$dir" -type f -exec cp {} "$corpus"/ \;
    done

    local options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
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
