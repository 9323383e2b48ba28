#pragma once

// The tab arranger: a part's timed notes in, one playable voicing per moment
// at which a note starts out, with every pitch exact and the voicings chosen
// over the whole piece, as a guitarist fingers it or so that the hand's travel
// is least. Plain C++17, no JUCE; pure functions. The work is done in steps, each in a file
// of its own: onsets into columns (core/Onsets.h), the notes each column places
// (core/KeptNotes.h), and the choice of voicings (core/Choice.h).

#include "core/ColumnByColumn.h"
#include "core/Fingering.h"
#include "core/MusicTheory.h"
#include "core/Onsets.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace fretlumen
{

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

    /** Which notes these are, by their index in the list the columns were made from: of each
        entry of `starts` and of `dropped`, and of the note each string of the shape plays (-1
        where it plays none). Empty, and -1, where the notes have no list (the editor's tab). */
    std::vector<int> startIndices;
    std::vector<int> droppedIndices;
    PerString<-1> stringIndices;

    /** The column strikes the note of that index (one of startIndices), rather than holding it
        from before. */
    bool strikes (int index) const
    {
        return std::find (startIndices.begin(), startIndices.end(), index) != startIndices.end();
    }
};

struct Arrangement
{
    std::vector<Column> columns;

    /** Sum of the movement between consecutive columns' shapes. */
    std::int64_t movement = 0;
};

/** The voicings of the whole part chosen together, so that the total movement
    is least; among equally short paths the better-ranked shape wins, earliest
    column first. */
Arrangement arrange (const std::vector<TimedNote>& notes, const Tuning& tuning);

/** The same columns and dropped notes, the voicings chosen by the given fingering. */
Arrangement arrange (const std::vector<TimedNote>& notes, const Tuning& tuning, Fingering fingering);

/** The natural fingering's columns, the voicings chosen by the given search (the fitting program
    looks at the lattice through it). */
Arrangement arrange (const std::vector<TimedNote>& notes, const Tuning& tuning, const FingeringSearch& search);

/** The editor's rule on the same columns and candidates: each column takes the
    best-ranked allowed voicing given the one chosen for the column before. */
Arrangement arrangeColumnByColumn (const std::vector<TimedNote>& notes, const Tuning& tuning);

} // namespace fretlumen
