#pragma once

// What must hold for every arranged part, real music or fuzzed bytes alike:
// every note placed at its start or listed as dropped there, every shape
// exact and within the span rule, held notes in place, both fingerings alike
// in what they drop, and the whole-piece choice moving no more than the
// column-by-column one. Each check returns "" or what went wrong.

#include "notation/Score.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <utility>
#include <string>

namespace fretlumen::tab::test
{

inline std::string describeColumn (const char* what, const Column& column)
{
    return std::string (what) + " at " + std::to_string (column.time) + " s: " + column.shape.tab();
}

/** The column plays exactly its sounding notes that are not dropped, each once, and its fretted
    notes lie within four frets on the neck. */
inline std::string checkColumn (const Column& column, const Tuning& tuning)
{
    std::vector<int> played, placed;
    int lo = highestFret + 1, hi = 0;
    for (size_t s = 0; s < 6; ++s)
    {
        const int fret = column.shape.frets[s];
        if (fret < 0)
            continue;
        if (fret > highestFret)
            return describeColumn ("a fret above the neck", column);
        played.push_back (tuning[s] + fret);
        if (fret >= 1)
        {
            lo = std::min (lo, fret);
            hi = std::max (hi, fret);
        }
    }
    if (hi >= 1 && hi - lo > 4)
        return describeColumn ("a shape wider than four frets", column);

    std::sort (played.begin(), played.end());
    std::set_difference (column.notes.begin(), column.notes.end(), column.dropped.begin(), column.dropped.end(),
                         std::back_inserter (placed));
    if (played != placed)
        return describeColumn ("a shape that does not play exactly the placed notes", column);
    if (!std::includes (column.notes.begin(), column.notes.end(), column.dropped.begin(), column.dropped.end()))
        return describeColumn ("a dropped note that does not sound", column);
    return {};
}

inline std::string checkArrangement (const MidiPart& part, const Arrangement& arranged, const Tuning& tuning)
{
    for (const Column& column : arranged.columns)
        if (auto failure = checkColumn (column, tuning); !failure.empty())
            return failure;

    // Every note starts in exactly one column: the last one at or before its start, within the
    // onset window, which lists its pitch once for every note of that pitch it took.
    std::map<std::pair<size_t, int>, long> taken;
    for (const PartNote& note : part.notes)
    {
        const auto after = std::upper_bound (arranged.columns.begin(), arranged.columns.end(), note.start,
                                             [] (double start, const Column& c) { return start < c.time; });
        if (after == arranged.columns.begin() || !inOnsetWindow (note.start - std::prev (after)->time))
            return "no column where a note starts, at " + std::to_string (note.start) + " s";
        const Column& column = *std::prev (after);
        if (!std::binary_search (column.notes.begin(), column.notes.end(), note.pitch))
            return describeColumn ("a note missing from the column where it starts", column);
        ++taken[{ (size_t)(after - arranged.columns.begin()) - 1, note.pitch }];
    }
    for (size_t c = 0; c < arranged.columns.size(); ++c)
    {
        const auto& starts = arranged.columns[c].starts;
        for (const int pitch : starts)
            if (taken.count ({ c, pitch }) == 0)
                return describeColumn ("a start without a note starting there", arranged.columns[c]);
    }
    for (const auto& [where, count] : taken)
    {
        const auto& starts = arranged.columns[where.first].starts;
        if (std::count (starts.begin(), starts.end(), where.second) != count)
            return describeColumn ("starts that are not the notes starting there", arranged.columns[where.first]);
    }
    return {};
}

/** A note sounding on from the column before keeps its string and fret, unless the column is
    flagged re-fretted, and then no voicing of it could have kept them all. */
inline std::string checkHeldNotes (const Arrangement& arranged, const Tuning& tuning)
{
    const auto placedOf = [] (const Column& column)
    {
        std::vector<int> placed;
        std::set_difference (column.notes.begin(), column.notes.end(), column.dropped.begin(), column.dropped.end(),
                             std::back_inserter (placed));
        return placed;
    };
    for (size_t c = 1; c < arranged.columns.size(); ++c)
    {
        const Column& before = arranged.columns[c - 1];
        const Column& now = arranged.columns[c];
        const std::vector<int> placedBefore = placedOf (before), placed = placedOf (now);
        std::vector<int> held;
        for (const int note : placed)
            if (std::binary_search (placedBefore.begin(), placedBefore.end(), note) &&
                std::find (now.starts.begin(), now.starts.end(), note) == now.starts.end())
                held.push_back (note);

        const auto keeps = [&] (const Shape& shape)
        {
            return std::all_of (held.begin(), held.end(),
                                [&] (int note)
                                { return stringOf (shape, note, tuning) == stringOf (before.shape, note, tuning); });
        };
        if (!now.refretted && !keeps (now.shape))
            return describeColumn ("a held note moved in a column not flagged re-fretted", now);
        if (now.refretted)
        {
            const auto options = shapes (placed, tuning, nullptr);
            if (std::any_of (options.begin(), options.end(), keeps))
                return describeColumn ("a re-fretted column where a voicing keeps the held notes", now);
        }
    }
    return {};
}

/** The checks above in both fingerings, and the movement against the column-by-column rule. */
inline std::string checkPart (const MidiPart& part, const Tuning& tuning)
{
    const auto notes = timedNotes (part);
    const Arrangement whole = arrange (notes, tuning);
    if (auto failure = checkArrangement (part, whole, tuning); !failure.empty())
        return failure;
    if (auto failure = checkHeldNotes (whole, tuning); !failure.empty())
        return failure;

    const Arrangement stepwise = arrangeColumnByColumn (notes, tuning);
    if (whole.movement > stepwise.movement)
        return "the whole-piece choice moves " + std::to_string (whole.movement) + ", more than the column-by-column " +
               std::to_string (stepwise.movement);

    // The natural fingering voices the same columns, dropping the same notes.
    const Arrangement natural = arrange (notes, tuning, Fingering::natural);
    if (auto failure = checkArrangement (part, natural, tuning); !failure.empty())
        return "natural fingering: " + failure;
    if (auto failure = checkHeldNotes (natural, tuning); !failure.empty())
        return "natural fingering: " + failure;
    for (size_t c = 0; c < natural.columns.size() && c < whole.columns.size(); ++c)
        if (natural.columns[c].dropped != whole.columns[c].dropped)
            return describeColumn ("natural fingering: other notes dropped", natural.columns[c]);
    return {};
}

} // namespace fretlumen::tab::test
