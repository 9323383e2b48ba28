#include "editor/TabHistory.h"

#include <algorithm>
#include <iterator>

namespace fretlumen
{

void TabHistory::record (double now, const std::vector<int>& notes, const std::vector<int>& before, const Shape& shape,
                         const Tuning& tuning, bool flats)
{
    static constexpr size_t mostColumns = 10000; // a long session's worth; the oldest go first

    Column column;
    column.time = now;
    column.notes = notes;
    std::set_difference (notes.begin(), notes.end(), before.begin(), before.end(), std::back_inserter (column.starts));
    column.shape = shape;
    column.chords = chords (notes, flats);

    // A shape of the user's own may leave held notes without a string.
    for (const int note : notes)
    {
        bool onAString = false;

        for (size_t s = 0; s < shape.frets.size(); ++s)
            onAString = onAString || (shape.frets[s] >= 0 && tuning[s] + shape.frets[s] == note);

        if (!onAString)
            column.dropped.push_back (note);
    }

    if (played.size() >= mostColumns)
        played.erase (played.begin());

    played.push_back (std::move (column));
}

void TabHistory::reshape (const std::vector<int>& heldNotes, const Shape& shape)
{
    if (!played.empty() && played.back().notes == heldNotes)
    {
        played.back().shape = shape;
        played.back().dropped.clear();
    }
}

} // namespace fretlumen
