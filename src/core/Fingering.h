#pragma once

// How a guitarist fingers a whole part: for every column one of its voicings,
// chosen together with where the hand sits (the fret under the index finger),
// so that the hand stays in one position while it can, shifts seldom and not
// far, plays open strings where they belong and keeps a chord's form when the
// chord moves. Plain C++17, no JUCE; pure functions.

#include "core/MusicTheory.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fretlumen
{

/** The costs a guitarist weighs, in one common unit. The defaults are the ones the program
    uses; each says what it discourages. */
struct FingeringWeights
{
    /** The highest index-finger fret of the hand's home ground, the lower middle of the neck. */
    int homeFret = 8;

    /** Each fret the hand sits above its home ground, per column. */
    int height = 8;

    /** Moving the hand to a new position. */
    int shift = 12;

    /** A chord spread over five frets, which needs a stretch beyond one finger per fret. */
    int stretch = 24;

    /** An open string struck where the note could be fretted, per fret the hand sits above the
        first position: open strings belong to the first position, and in the middle of a
        fretted line higher up a guitarist frets the note. One that rings on costs nothing. */
    int openAway = 6;

    /** An unstruck string between two struck together: it has to be damped inside a strum. */
    int gap = 24;

    /** Each string the lowest note of a chord lies above the A string: chords and power chords
        are rooted on the two bass strings. */
    int rootString = 12;

    /** A chord repeated, or moved up or down as a whole, that does not keep its form on the
        same strings. */
    int form = 16;
};

/** How a part's voicings are chosen. */
enum class Fingering
{
    natural,      // as a guitarist fingers it (fingerNaturally)
    leastMovement // the least total movement
};

/** The strings on which a shape plays the held notes (the notes sustained into a column from
    the one before), a digit each with one value above every string for a note not played
    (three bits up to seven strings, four for eight): two shapes agree on the held notes exactly
    when these are equal, since a string and a pitch fix the fret. */
using HeldStrings = std::uint32_t;

/** One column as the fingering sees it. `heldStrings` and `heldStringsBefore` say which voicings
    may follow which: voicing k of this column may follow voicing j of the column before when
    heldStrings[k] == heldStringsBefore[j] (they hold the sustained notes alike); when no voicing
    of this column holds them so, every one may. */
struct FingeringColumn
{
    /** The voicings the column may take, best-ranked first; at least one. */
    const std::vector<Shape>* voicings = nullptr;

    /** Where each voicing holds the notes sustained into this column. */
    std::vector<HeldStrings> heldStrings;

    /** The same for each voicing of the column before (empty for the first column). */
    std::vector<HeldStrings> heldStringsBefore;

    /** The notes struck here, ascending; the others sound on from before. */
    std::vector<int> struck;
};

/** The index of the voicing chosen in each column: the least total cost over the part. */
std::vector<size_t> fingerNaturally (const std::vector<FingeringColumn>& columns, const Tuning& tuning,
                                     const FingeringWeights& weights = {});

} // namespace fretlumen
