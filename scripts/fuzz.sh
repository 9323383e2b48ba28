#!/usr/bin/env bash
# Builds the two libFuzzer targets (saved state, MIDI) with clang, AddressSanitizer
# and UndefinedBehaviorSanitizer in build-fuzz/, and runs each for a bounded time
# from the committed seed corpus and regression inputs. Any finding fails the run;
# the input that caused it is kept in build-fuzz/findings/.
#   FUZZ_SECONDS  time per target (default 60)
#   FUZZ_WORKERS  parallel fuzzing processes per target (default 1)
#   JOBS          compile jobs (default: all cores)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-60}
workers=${FUZZ_WORKERS:-1}
jobs=${JOBS:-$(nproc)}
build=build-fuzz

scripts/install-deps.sh test

# -O1 keeps the instrumented JUCE modules quick to compile; no plug-in format is built.
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG" \
    -DFRETLUMEN_TESTS=OFF -DFRETLUMEN_BENCH=OFF -DFRETLUMEN_FUZZ=ON \
    -DFRETLUMEN_SANITIZE=fuzzer-no-link,address,undefined > /dev/null
cmake --build "$build" -j "$jobs" --target fretlumen_fuzz_state fretlumen_fuzz_midi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
findings="$build/findings"
mkdir -p "$findings"

failed=0
for target in state midi; do
    corpus="$scratch/$target"
    mkdir -p "$corpus"
    for dir in tests/fuzz/corpus/"$target" tests/fuzz/regressions/"$target"; do
        [ -d "$dir" ] && find "$dir" -type f -exec cp {} "$corpus"/ \;
    done

    options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
             -artifact_prefix="$findings/$target-")
    [ -f tests/fuzz/"$target".dict ] && options+=(-dict=tests/fuzz/"$target".dict)
    [ "$workers" -gt 1 ] && options+=(-fork="$workers")

    echo "Fuzzing $target for ${seconds} s"
    if ! "$build/tests/fuzz/fretlumen_fuzz_$target" "${options[@]}" "$corpus" > "$scratch/$target.log" 2>&1; then
        tail -n 60 "$scratch/$target.log"
        echo "fuzz: the $target target found a fault; its input is in $findings/" >&2
        failed=1
    else
        grep -E '^(#[0-9]+.*DONE|stat::)' "$scratch/$target.log" || true
    fi
done

[ "$failed" -eq 0 ] && echo "Fuzzing: clean"
exit "$failed"
