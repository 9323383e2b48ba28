#include "core/Arranger.h"

#include "core/Choice.h"
#include "core/KeptNotes.h"

#include <utility>

namespace fretlumen
{

using namespace arranging;

namespace
{
Arrangement arrangementOf (const std::vector<Step>& steps, const Choice& choice, Voicings& voicings)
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
        if (i > 0)
            result.movement += movement (choice.shapes[i - 1], choice.shapes[i]);
        result.columns.push_back (std::move (column));
    }
    return result;
}

template <typename Rule> Arrangement arrangeWith (const std::vector<TimedNote>& notes, const Tuning& tuning, Rule rule)
{
    const std::vector<Moment> moments = momentsOf (notes);
    Voicings voicings (tuning);
    const std::vector<Step> steps = stepsOf (moments, tuning, voicings);
    return arrangementOf (steps, rule (steps, tuning), voicings);
}
} // namespace

Arrangement arrange (const std::vector<TimedNote>& notes, const Tuning& tuning)
{
    return arrangeWith (notes, tuning, chooseWholePiece);
}

Arrangement arrange (const std::vector<TimedNote>& notes, const Tuning& tuning, Fingering fingering,
                     const FingeringWeights& weights)
{
    if (fingering == Fingering::leastMovement)
        return arrange (notes, tuning);
    return arrangeWith (notes, tuning,
                        [&weights] (const std::vector<Step>& steps, const Tuning& t)
                        { return chooseNaturally (steps, t, weights); });
}

Arrangement arrangeColumnByColumn (const std::vector<TimedNote>& notes, const Tuning& tuning)
{
    return arrangeWith (notes, tuning, chooseColumnByColumn);
}

} // namespace fretlumen
