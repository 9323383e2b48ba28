#include "core/MusicTheory.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace fretlumen;

// Six strings tuned alike (or within a semitone) and six notes within four frets: every one of the
// 6! assignments is a voicing, the most a search can return.
constexpr Tuning unison{ 40, 40, 40, 40, 40, 40 };
constexpr Tuning nearUnison{ 70, 70, 70, 69, 69, 70 };

const std::vector<int> sixDistinctOnUnison{ 40, 41, 42, 43, 44, 45 };
const std::vector<int> sixEqualOnUnison{ 40, 40, 40, 40, 40, 40 };
const std::vector<int> sixNearUnison{ 74, 71, 74, 73, 72, 70 };

// The note lists with the most voicings found for each preset by a random hill-climbing search.
const std::vector<int> standardRepeated{ 45, 50, 50, 59, 64, 64 };
const std::vector<int> standardDistinct{ 40, 50, 55, 59, 64, 69 };
const std::vector<int> dropDRepeated{ 45, 45, 57, 64, 64, 64 };
const std::vector<int> dadgadRepeated{ 43, 50, 50, 62, 62, 62 };
const std::vector<int> dadgadDistinct{ 38, 50, 55, 57, 62, 65 };

void shapesBench (benchmark::State& state, const std::vector<int>& notes, const Tuning& tuning, bool withPrevious)
{
    Shape previous;
    previous.frets = { 5, 4, 3, 2, 1, 0 };
    for (auto _ : state)
        benchmark::DoNotOptimize (shapes (notes, tuning, withPrevious ? &previous : nullptr));
    state.counters["shapes"] = (double)shapes (notes, tuning, nullptr).size();
}

BENCHMARK_CAPTURE (shapesBench, unisonSixDistinct, sixDistinctOnUnison, unison, false);
BENCHMARK_CAPTURE (shapesBench, unisonSixDistinctWithPrevious, sixDistinctOnUnison, unison, true);
BENCHMARK_CAPTURE (shapesBench, unisonSixEqual, sixEqualOnUnison, unison, false);
BENCHMARK_CAPTURE (shapesBench, nearUnisonSix, sixNearUnison, nearUnison, true);
BENCHMARK_CAPTURE (shapesBench, standardRepeated, standardRepeated, standard, true);
BENCHMARK_CAPTURE (shapesBench, standardDistinct, standardDistinct, standard, true);
BENCHMARK_CAPTURE (shapesBench, dropDRepeated, dropDRepeated, dropD, true);
BENCHMARK_CAPTURE (shapesBench, dadgadRepeated, dadgadRepeated, dadgad, true);
BENCHMARK_CAPTURE (shapesBench, dadgadDistinct, dadgadDistinct, dadgad, true);

void chordsBench (benchmark::State& state, const std::vector<int>& notes)
{
    for (auto _ : state)
        benchmark::DoNotOptimize (chords (notes, false));
}

// Two readings (C 6 and A minor 7/C) and one that matches nothing: every root and pattern is tried.
BENCHMARK_CAPTURE (chordsBench, fourNotesTwoNames, std::vector<int>{ 48, 52, 55, 57 });
BENCHMARK_CAPTURE (chordsBench, fourNotesDiminished7, std::vector<int>{ 48, 51, 54, 57 });
BENCHMARK_CAPTURE (chordsBench, fourNotesNoMatch, std::vector<int>{ 48, 49, 55, 58 });
} // namespace
