#include "core/StringTab.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>

namespace fretlumen
{

namespace
{
struct Sounding
{
    int pitch = -1; // -1: the string is silent
    double end = 0.0;
};
} // namespace

Arrangement placeOnStrings (const std::vector<StringNote>& input, const Tuning& tuning)
{
    std::vector<StringNote> onStrings;
    std::copy_if (input.begin(), input.end(), std::back_inserter (onStrings),
                  [&] (const StringNote& note) { return note.string >= 0 && note.string < (int)tuning.size(); });
    const std::vector<StringNote> notes = byStart (onStrings);

    Arrangement result;
    std::array<Sounding, maxStrings> strings{};

    for (size_t i = 0; i < notes.size();)
    {
        Column column;
        column.time = notes[i].start;
        column.shape = Shape::unplayed ((int)tuning.size());

        for (auto& s : strings)
            if (s.end <= column.time)
                s.pitch = -1; // ended before this column

        // The onsets of one strum: each string struck once, while the column's notes all still ring.
        std::array<bool, maxStrings> struck{};
        double firstEnd = HUGE_VAL;

        for (; i < notes.size(); ++i)
        {
            const auto& note = notes[i];
            const auto s = (size_t)note.string;
            const bool first = column.starts.empty();

            if (!first && !joinsColumn (note.start - column.time, struck[s], !(note.start < firstEnd)))
                break;

            const double end = std::max (note.end, note.start);
            strings[s] = { note.pitch, end }; // the string's note before this one ends here
            struck[s] = true;
            column.starts.push_back (note.pitch);
            firstEnd = std::min (firstEnd, end);
        }

        for (size_t s = 0; s < tuning.size(); ++s)
        {
            const int pitch = strings[s].pitch;

            if (pitch < 0)
                continue;

            column.notes.push_back (pitch);
            if (const int fret = fretOf (pitch, tuning[s]); fret >= 0)
                column.shape.frets[s] = fret;
            else
                column.dropped.push_back (pitch);
        }

        for (auto* list : { &column.notes, &column.dropped })
        {
            std::sort (list->begin(), list->end());
            list->erase (std::unique (list->begin(), list->end()), list->end());
        }
        std::sort (column.starts.begin(), column.starts.end());
        column.chords = chords (column.notes, false);

        if (!result.columns.empty())
            result.movement += movement (result.columns.back().shape, column.shape);
        result.columns.push_back (std::move (column));
    }

    return result;
}

} // namespace fretlumen
