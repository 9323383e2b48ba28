#include "core/Choice.h"

#include <algorithm>
#include <cstddef>

namespace fretlumen::arranging
{

/** A guitarist's fingering over the whole piece (core/Fingering.h), on the columns' ranked
    voicings. Where unison strings give more than the usual few, the best-ranked take part, with
    the best-ranked one of each way to hold the sustained notes that a voicing before offers, so
    that a held note moves only where no voicing keeps it. */
Choice chooseNaturally (const std::vector<Step>& steps, const Tuning& tuning, const FingeringSearch& search)
{
    const size_t n = steps.size();
    std::vector<std::vector<Shape>> taking (n);
    std::vector<FingeringColumn> columns (n);
    std::vector<HeldStrings> candidateHeldStrings;
    for (size_t i = 0; i < n; ++i)
    {
        const auto& all = *steps[i].candidates;
        const Notes& held = steps[i].held;
        FingeringColumn& column = columns[i];
        column.struck = steps[i].moment->starts;
        column.struckEnds = steps[i].moment->ends;
        column.time = steps[i].moment->time;
        if (i > 0)
            for (const Shape& shape : *columns[i - 1].voicings)
                column.heldStringsBefore.push_back (heldStringsOf (shape, held, tuning));

        // Where the candidates hold the sustained notes, worked out once: the best-ranked that
        // take part, or all of them where a hold kept from before is looked for among the rest.
        const bool capped = all.size() > mostCandidates;
        const bool searching = capped && i > 0 && !held.empty();
        const size_t keyed = searching ? all.size() : std::min (all.size(), mostCandidates);
        candidateHeldStrings.clear();
        for (size_t k = 0; k < keyed; ++k)
            candidateHeldStrings.push_back (heldStringsOf (all[k], held, tuning));

        column.voicings = &all;
        if (!capped)
        {
            column.heldStrings = candidateHeldStrings;
            continue;
        }

        std::vector<Shape>& some = taking[i];
        some.assign (all.begin(), all.begin() + (std::ptrdiff_t)mostCandidates);
        column.heldStrings.assign (candidateHeldStrings.begin(),
                                   candidateHeldStrings.begin() + (std::ptrdiff_t)mostCandidates);
        if (searching)
            for (const HeldStrings wanted : column.heldStringsBefore)
            {
                // The first voicing of all that holds the notes as this earlier one does.
                const auto keeps = std::find (candidateHeldStrings.begin(), candidateHeldStrings.end(), wanted);
                if (keeps == candidateHeldStrings.end())
                    continue;
                const Shape& keeping = all[(size_t)(keeps - candidateHeldStrings.begin())];
                if (std::find (some.begin(), some.end(), keeping) == some.end())
                {
                    some.push_back (keeping);
                    column.heldStrings.push_back (*keeps);
                }
            }
        column.voicings = &some;
    }

    const std::vector<size_t> chosen = search (columns, tuning);
    Choice choice;
    for (size_t i = 0; i < n; ++i)
    {
        const bool moved = i > 0 && columns[i].heldStrings[chosen[i]] != columns[i].heldStringsBefore[chosen[i - 1]];
        choice.shapes.push_back ((*columns[i].voicings)[chosen[i]]);
        choice.refretted.push_back (moved);
    }
    return choice;
}

} // namespace fretlumen::arranging
