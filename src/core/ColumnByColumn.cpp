#include "core/ColumnByColumn.h"

#include "core/Choice.h"

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <utility>

namespace fretlumen
{

FollowingVoicing voicingKeepingHeld (const std::vector<Shape>& ranked, const Shape& previous,
                                     const std::vector<int>& held, const Tuning& tuning)
{
    // Where the previous voicing plays each held note; a string and a pitch fix the fret.
    std::vector<size_t> strings;
    for (const int note : held)
        if (const int s = stringOf (previous, note, tuning); s >= 0)
            strings.push_back ((size_t)s);

    for (size_t k = 0; k < ranked.size(); ++k)
        if (std::all_of (strings.begin(), strings.end(),
                         [&] (size_t s) { return ranked[k].frets[s] == previous.frets[s]; }))
            return { k, false };
    return { 0, true };
}

namespace arranging
{

/** The editor's rule: each column's voicings ranked against the one chosen before it, the first
    that keeps the held notes in place (or the first of all when none does). Each step is kept
    by what it depends on, since real music, and the long lists of unison tunings, repeat. */
Choice chooseColumnByColumn (const std::vector<Step>& steps, const Tuning& tuning)
{
    struct Pick
    {
        Shape shape;
        bool refretted = false;
    };
    std::unordered_map<Notes, Pick, NotesHash> picks;

    Choice choice;
    for (size_t i = 0; i < steps.size(); ++i)
    {
        const Step& step = steps[i];
        const Shape previous = i == 0 ? Shape::unplayed ((int)tuning.size()) : choice.shapes.back();

        // The placed notes, the held ones and the previous shape (none for the first column).
        Notes key = step.placed;
        key.push_back (std::numeric_limits<int>::min());
        key.insert (key.end(), step.held.begin(), step.held.end());
        key.push_back (i == 0 ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max());
        key.insert (key.end(), previous.frets.begin(), previous.frets.end());

        auto found = picks.find (key);
        if (found == picks.end())
        {
            const std::vector<Shape> ranked = step.placed.empty()
                                                  ? std::vector<Shape> (1, Shape::unplayed ((int)tuning.size()))
                                                  : shapes (step.placed, tuning, i == 0 ? nullptr : &previous);
            const FollowingVoicing follows = voicingKeepingHeld (ranked, previous, step.held, tuning);
            const Pick pick{ ranked[follows.index], follows.refretted };
            found = picks.emplace (std::move (key), pick).first;
        }

        choice.shapes.push_back (found->second.shape);
        choice.refretted.push_back (found->second.refretted);
    }
    return choice;
}

} // namespace arranging

} // namespace fretlumen
