#include "core/Arranger.h"
#include "tab/MidiParts.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

namespace
{
using namespace fretlumen;

constexpr int tenThousand = 10000;

// A part with 10,000 onsets: a bass note and a triad held for four onsets at a time, moving
// through a random walk of chords, under a melody note on every onset.
std::vector<TimedNote> songPart()
{
    std::mt19937 random (3);
    std::uniform_int_distribution<int> step (-2, 2);
    static constexpr int major[]{ 0, 4, 7 };
    static constexpr int minor[]{ 0, 3, 7 };
    std::vector<TimedNote> notes;
    int root = 45;
    int melody = 67;
    for (int onset = 0; onset < tenThousand; ++onset)
    {
        const double t = onset;
        if (onset % 4 == 0)
        {
            root = 40 + (root - 40 + 5 * step (random) + 24) % 12;
            const int* quality = step (random) > 0 ? minor : major;
            notes.push_back ({ t, t + 4, root });
            for (int i = 0; i < 3; ++i)
                notes.push_back ({ t, t + 4, root + 12 + quality[i] });
        }
        melody = std::clamp (melody + step (random), 62, 81);
        notes.push_back ({ t, t + 1, melody });
    }
    return notes;
}

// 10,000 onsets of one to four random notes each, struck and released before the next: few
// sets repeat, so every column searches its own voicings.
std::vector<TimedNote> randomPart()
{
    std::mt19937 random (5);
    std::uniform_int_distribution<int> count (1, 4);
    std::uniform_int_distribution<int> pitch (40, 84);
    std::vector<TimedNote> notes;
    for (int onset = 0; onset < tenThousand; ++onset)
        for (int k = count (random); k > 0; --k)
            notes.push_back ({ (double)onset, onset + 1.0, pitch (random) });
    return notes;
}

// The most voicings there are: six strings tuned alike and six notes on frets 0 to 5, in every
// one of 720 orders, struck at every onset.
constexpr Tuning unison{ 52, 52, 52, 52, 52, 52 };

std::vector<TimedNote> unisonPart()
{
    std::vector<TimedNote> notes;
    for (int onset = 0; onset < tenThousand; ++onset)
        for (int fret = 0; fret < 6; ++fret)
            notes.push_back ({ (double)onset, onset + 1.0, unison[0] + fret });
    return notes;
}

/** Arranges the part in the fingering and checks that every column was voiced: each one plays
    its notes that are not dropped. */
void arrangeColumns (benchmark::State& state, const std::vector<TimedNote>& notes, const Tuning& tuning,
                     Fingering fingering)
{
    size_t columns = 0, voiced = 0;
    for (auto _ : state)
    {
        const Arrangement arranged = arrange (notes, tuning, fingering);
        columns = arranged.columns.size();
        voiced = 0;
        for (const Column& column : arranged.columns)
        {
            const auto played = (size_t)std::count_if (column.shape.frets.begin(), column.shape.frets.end(),
                                                       [] (int fret) { return fret >= 0; });
            voiced += played == column.notes.size() - column.dropped.size() ? 1 : 0;
        }
        benchmark::DoNotOptimize (arranged.movement);
    }
    if (columns != (size_t)tenThousand)
        state.SkipWithError ("the part did not give 10,000 columns");
    else if (voiced != columns)
        state.SkipWithError ("a column was left without its voicing");
    state.counters["columns"] = (double)columns;
}

BENCHMARK_CAPTURE (arrangeColumns, song10000natural, songPart(), standard, Fingering::natural)
    ->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (arrangeColumns, random10000natural, randomPart(), standard, Fingering::natural)
    ->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (arrangeColumns, unison720Voicings10000natural, unisonPart(), unison, Fingering::natural)
    ->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (arrangeColumns, song10000leastMovement, songPart(), standard, Fingering::leastMovement)
    ->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (arrangeColumns, random10000leastMovement, randomPart(), standard, Fingering::leastMovement)
    ->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (arrangeColumns, unison720Voicings10000leastMovement, unisonPart(), unison, Fingering::leastMovement)
    ->Unit (benchmark::kMillisecond);

// The longest file of Debian's openttd-openmsx (scripts/install-deps.sh test), every part.
void arrangeOpenMsxFile (benchmark::State& state)
{
    const auto read = tab::readMidiFile ("/usr/share/games/openttd/baseset/openmsx/keep_on_rolling.mid");
    if (!read.score)
    {
        state.SkipWithError ("openttd-openmsx is not installed");
        for (auto _ : state)
        {
        }
        return;
    }

    size_t columns = 0;
    for (auto _ : state)
    {
        const auto arranged = tab::arrangeParts (read.score->parts, standard);
        columns = 0;
        for (const auto& part : arranged)
            columns += part.arrangement.columns.size();
        benchmark::DoNotOptimize (columns);
    }
    if (columns == 0)
        state.SkipWithError ("no columns arranged");
    state.counters["columns"] = (double)columns;
    state.counters["parts"] = (double)read.score->parts.size();
}

BENCHMARK (arrangeOpenMsxFile)->Unit (benchmark::kMillisecond);
} // namespace
