/*
 * Turns timed notes into one voiced column per moment. Every public overload ends in arrangeWith,
 * which groups the notes into moments, derives a step from each, lets the given rule choose a
 * shape per step, and assembles the columns. The overloads differ just in that rule, so the steps
 * are built the same way for all of them.
 */
#include "core/Arranger.h"

#include "core/Choice.h"
#include "core/FingeringFeatures.h"
#include "core/KeptNotes.h"

#include <algorithm>
#include <utility>

namespace fretlumen
{

using namespace arranging;

namespace
{
/** The note that sounds the pitch at the moment. */
int indexOf (const Moment& moment, int pitch)
{
    // The binary search needs moment.notes ascending and the pitch among them; noteIndices runs
    // parallel to notes.
    const auto at = std::lower_bound (moment.notes.begin(), moment.notes.end(), pitch);
    return moment.noteIndices[(size_t)(at - moment.notes.begin())];
}

Arrangement arrangementOf (const std::vector<Step>& steps, const Choice& choice, const Tuning& tuning,
                           Voicings& voicings)
{
    Arrangement result;
    result.columns.reserve (steps.size());
    for (size_t i = 0; i < steps.size(); ++i)
    {
        const Moment& moment = *steps[i].moment;
        Column column;
        column.time = moment.time;
        column.notes = moment.notes;
        column.starts = moment.starts;
        column.dropped = steps[i].dropped;
        column.shape = choice.shapes[i];
        column.chords = voicings.chordsOf (moment.notes);
        column.refretted = choice.refretted[i];
        column.startIndices = moment.startIndices;
        for (const int note : column.dropped)
            column.droppedIndices.push_back (indexOf (moment, note));
        column.stringIndices = PerString<-1>::withStrings ((int)column.shape.frets.size());
        // A negative fret means the string plays nothing and keeps its -1. Otherwise open pitch
        // plus fret gives the sounding pitch: 40 + 3 looks up note 43.
        for (size_t s = 0; s < column.shape.frets.size(); ++s)
            if (const int fret = column.shape.frets[s]; fret >= 0)
                column.stringIndices[s] = indexOf (moment, tuning[s] + fret);
        // The first column has no predecessor, so n columns add n - 1 movements.
        if (i > 0)
            result.movement += movement (choice.shapes[i - 1], choice.shapes[i]);
        result.columns.push_back (std::move (column));
    }
    return result;
}

template <typename Rule> Arrangement arrangeWith (const std::vector<TimedNote>& notes, const Tuning& tuning, Rule rule)
{
    // The steps point into this vector, so it must stay alive and unchanged until arrangementOf
    // has returned.
    const std::vector<Moment> moments = momentsOf (notes);
    Voicings voicings (tuning);
    const std::vector<Step> steps = stepsOf (moments, tuning, voicings);
    return arrangementOf (steps, rule (steps, tuning), tuning, voicings);
}
} // namespace

Arrangement arrange (const std::vector<TimedNote>& notes, const Tuning& tuning)
{
    return arrangeWith (notes, tuning, chooseWholePiece);
}

Arrangement arrange (const std::vector<TimedNote>& notes, const Tuning& tuning, Fingering fingering)
{
    if (fingering == Fingering::leastMovement)
        return arrange (notes, tuning);
    return arrange (notes, tuning,
                    [] (const std::vector<FingeringColumn>& columns, const Tuning& t)
                    { return fingerAsLearned (columns, t).voicings; });
}

Arrangement arrange (const std::vector<TimedNote>& notes, const Tuning& tuning, const FingeringSearch& search)
{
    // Capturing the search by reference is enough, as the rule runs before this call returns.
    return arrangeWith (notes, tuning,
                        [&search] (const std::vector<Step>& steps, const Tuning& t)
                        { return chooseNaturally (steps, t, search); });
}

Arrangement arrangeColumnByColumn (const std::vector<TimedNote>& notes, const Tuning& tuning)
{
    return arrangeWith (notes, tuning, chooseColumnByColumn);
}

} // namespace fretlumen
