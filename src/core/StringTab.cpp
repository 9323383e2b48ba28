/*
 * Sweeps the notes in start order and builds a column for each strum, carrying what every string
 * sounds from one column to the next. A pass first silences the strings whose note has ended, then
 * takes in the onsets that join the column, then reads all strings, so a note still ringing from
 * an earlier column appears again.
 */
#include "core/StringTab.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <utility>

namespace fretlumen
{

namespace
{
struct Sounding
{
    int pitch = -1; // -1: the string is silent
    double end = 0.0;
    int index = -1; // the note's, in the list given
};

struct IndexedNote
{
    double start = 0.0;
    double end = 0.0;
    int pitch = 0;
    int string = 0;
    int index = 0;
};
} // namespace

Arrangement placeOnStrings (const std::vector<StringNote>& input, const Tuning& tuning)
{
    std::vector<IndexedNote> onStrings;
    // The position k is stored before the filtering and reordering, so that the column's indices
    // still point into input. Notes with a string outside the tuning are left out.
    for (size_t k = 0; k < input.size(); ++k)
        if (const StringNote& note = input[k]; note.string >= 0 && note.string < (int)tuning.size())
            onStrings.push_back ({ note.start, note.end, note.pitch, note.string, (int)k });
    const std::vector<IndexedNote> notes = byStart (onStrings);

    Arrangement result;
    std::array<Sounding, maxStrings> strings{};

    for (size_t i = 0; i < notes.size();)
    {
        Column column;
        column.time = notes[i].start;
        column.shape = Shape::unplayed ((int)tuning.size());
        column.stringIndices = PerString<-1>::withStrings ((int)tuning.size());
        std::vector<std::pair<int, int>> starts; // (pitch, index)

        // An end equal to the column's time counts as over: a note from 0 to 1 is silent in a
        // column at 1.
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
            // The first note is taken without the joining test, so each pass of the outer loop
            // consumes at least one note and the loop ends.
            const bool first = starts.empty();

            if (!first && !joinsColumn (note.start - column.time, struck[s], !(note.start < firstEnd)))
                break;

            // A note that ends before it starts gets zero length. It still shows in its own
            // column, because ended strings are silenced only before the onsets are taken in.
            const double end = std::max (note.end, note.start);
            strings[s] = { note.pitch, end, note.index }; // the string's note before this one ends here
            struck[s] = true;
            starts.emplace_back (note.pitch, note.index);
            firstEnd = std::min (firstEnd, end);
        }

        std::vector<std::pair<int, int>> dropped; // (pitch, index)
        for (size_t s = 0; s < tuning.size(); ++s)
        {
            const int pitch = strings[s].pitch;

            if (pitch < 0)
                continue;

            column.notes.push_back (pitch);
            if (const int fret = fretOf (pitch, tuning[s]); fret >= 0)
            {
                column.shape.frets[s] = fret;
                column.stringIndices[s] = strings[s].index;
            }
            else
                dropped.emplace_back (pitch, strings[s].index);
        }

        std::sort (column.notes.begin(), column.notes.end());
        column.notes.erase (std::unique (column.notes.begin(), column.notes.end()), column.notes.end());
        // A pitch off the neck on two strings is listed once, as the lower string's note.
        std::stable_sort (dropped.begin(), dropped.end(),
                          [] (const auto& a, const auto& b) { return a.first < b.first; });
        for (size_t k = 0; k < dropped.size(); ++k)
            if (k == 0 || dropped[k].first != dropped[k - 1].first)
            {
                column.dropped.push_back (dropped[k].first);
                column.droppedIndices.push_back (dropped[k].second);
            }
        // Sorted as pairs, so that starts and startIndices stay in step. A pitch struck on two
        // strings is kept twice here, unlike in notes.
        std::sort (starts.begin(), starts.end());
        for (const auto& [pitch, index] : starts)
        {
            column.starts.push_back (pitch);
            column.startIndices.push_back (index);
        }
        column.chords = chords (column.notes, false);

        // Measured before the push, while back() is still the previous column; the first column
        // adds nothing.
        if (!result.columns.empty())
            result.movement += movement (result.columns.back().shape, column.shape);
        result.columns.push_back (std::move (column));
    }

    return result;
}

} // namespace fretlumen
