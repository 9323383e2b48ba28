#pragma once

// The choosers of a part's voicings, on the columns' steps (core/KeptNotes.h): over the
// whole piece for the least movement or as a guitarist fingers it, or column by column as
// the editor does. Plain C++17, no JUCE; pure functions.

#include "core/Fingering.h"
#include "core/KeptNotes.h"
#include "core/MusicTheory.h"

#include <cstddef>
#include <vector>

namespace fretlumen::arranging
{

/** The voicing chosen for each step, and whether it moved a held note. */
struct Choice
{
    std::vector<Shape> shapes;
    std::vector<bool> refretted;
};

// The whole-piece choice compares every candidate of a column with every one of the next.
// Preset tunings give at most 28 voicings of distinct notes; tunings with strings in unison
// give up to 720, and there only the best-ranked ones take part, with the voicing the
// column-by-column rule would choose, so that the result never moves more than that rule.
inline constexpr size_t mostCandidates = 32;

/** Where a shape plays the held notes (see HeldStrings). */
HeldStrings heldStringsOf (const Shape& shape, const Notes& held, const Tuning& tuning);

/** Least total movement over the whole piece; among equally short paths the better-ranked
    shape wins, earliest column first. */
Choice chooseWholePiece (const std::vector<Step>& steps, const Tuning& tuning);

/** A guitarist's fingering over the whole piece, chosen by the search (core/Fingering.h). */
Choice chooseNaturally (const std::vector<Step>& steps, const Tuning& tuning, const FingeringSearch& search);

/** The editor's rule: each column takes the best-ranked voicing that keeps the held notes in
    place after the one chosen before it. */
Choice chooseColumnByColumn (const std::vector<Step>& steps, const Tuning& tuning);

} // namespace fretlumen::arranging
