#pragma once

// The tab arranger: a part's timed notes in, one playable voicing per moment
// at which a note starts out, with every pitch exact and the voicings chosen
// over the whole piece, as a guitarist fingers it or so that the hand's travel
// is least. Plain C++17, no JUCE; pure functions.

#include "core/Fingering.h"
#include "core/MusicTheory.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fretlumen
{

/** One note of a part. Times are in seconds; a note sounds from its start until
    just before its end, and at least at its start. */
struct TimedNote
{
    double start = 0.0;
    double end = 0.0;
    int pitch = 0;
};

/** How far after a column's first onset a note may start and still belong to it:
    a strum, or a chord played by hand, spreads its notes over 10-40 ms, while the
    quickest notes of a line, 32nds at 160 beats a minute, are 47 ms apart. A note
    inside the window still starts a column of its own when its pitch was already
    struck in the column, or when one of the column's notes has ended by then:
    the notes of one strum ring together. */
inline constexpr double onsetWindowSeconds = 0.04;

/** The notes that have a start, in the order they start (stable, so that notes of one
    instant keep their order); a note with no end ends where it starts. Serves any note
    record with `start` and `end`. */
template <typename Note> std::vector<Note> byStart (const std::vector<Note>& input)
{
    std::vector<Note> notes;
    notes.reserve (input.size());
    for (Note note : input)
    {
        if (!std::isfinite (note.start))
            continue;
        if (std::isnan (note.end))
            note.end = note.start;
        notes.push_back (note);
    }
    std::stable_sort (notes.begin(), notes.end(), [] (const Note& a, const Note& b) { return a.start < b.start; });
    return notes;
}

/** One moment at which at least one note starts: the first onset of a strum. */
struct Column
{
    double time = 0.0;

    /** Every note sounding here, ascending, each pitch once. */
    std::vector<int> notes;

    /** The notes that start (or are struck again) here or within the onset window,
        ascending, one entry per note: a pitch struck twice at one instant is listed twice. */
    std::vector<int> starts;

    /** Sounding notes that have no string here, ascending: outside the neck,
        left out so that a shape exists, or left out earlier and still sounding. */
    std::vector<int> dropped;

    /** Plays every note of `notes` that is not dropped, each at its exact pitch. */
    Shape shape;

    /** Every chord reading of the sounding notes, best first (sharp spelling). */
    std::vector<std::string> chords;

    /** True when no voicing kept the notes held from the previous column on
        their strings and frets, so some of them moved. */
    bool refretted = false;
};

struct Arrangement
{
    std::vector<Column> columns;

    /** Sum of the movement between consecutive columns' shapes. */
    std::int64_t movement = 0;
};

/** How the whole part's voicings are chosen. */
enum class Fingering
{
    natural,      // as a guitarist fingers it (core/Fingering.h)
    leastMovement // the least total movement
};

/** The voicings of the whole part chosen together, so that the total movement
    is least; among equally short paths the better-ranked shape wins, earliest
    column first. */
Arrangement arrange (const std::vector<TimedNote>& notes, const Tuning& tuning);

/** The same columns and dropped notes, the voicings chosen by the given fingering. */
Arrangement arrange (const std::vector<TimedNote>& notes, const Tuning& tuning, Fingering fingering,
                     const FingeringWeights& weights = {});

/** Which voicing follows `previous` when the notes change. */
struct FollowingVoicing
{
    std::size_t index = 0;  // in the ranked list
    bool refretted = false; // no voicing kept the held notes in place
};

/** The first of `ranked` that plays each note of `held` on the string and fret where
    `previous` plays it (notes `previous` does not play are free), or the first of all when
    none does. The editor and the column-by-column rule both follow it. */
FollowingVoicing voicingKeepingHeld (const std::vector<Shape>& ranked, const Shape& previous,
                                     const std::vector<int>& held, const Tuning& tuning);

/** The editor's rule on the same columns and candidates: each column takes the
    best-ranked allowed voicing given the one chosen for the column before. */
Arrangement arrangeColumnByColumn (const std::vector<TimedNote>& notes, const Tuning& tuning);

} // namespace fretlumen
