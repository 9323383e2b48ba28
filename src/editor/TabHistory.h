#pragma once

// The tab of what was played in the editor: a column each time notes are pressed, with the
// shape they were shown with; notes pressed within the onset window of a column's first
// press join it, as one strum. Message thread only.

#include "core/Arranger.h"
#include "core/MusicTheory.h"

#include <vector>

namespace fretlumen
{

class TabHistory final
{
public:
    /** Whether going from before to notes at now (milliseconds) presses notes that join the
        last column: within the onset window of its first press, none of its notes let go or
        pressed again since. */
    bool joinsLast (double now, const std::vector<int>& notes, const std::vector<int>& before) const;

    /** The column before the last one, or null: what a press that joins the last column
        keeps in place. */
    const Column* beforeLast() const { return played.size() >= 2 ? &played[played.size() - 2] : nullptr; }

    /** The held notes changed from before to notes at now (milliseconds), shown with shape,
        or with none (nothing to play, or nothing held). A press makes a new column or joins
        the last one; letting go makes one only when a held note moved. */
    void update (double now, const std::vector<int>& notes, const std::vector<int>& before, const Shape* shape,
                 const Tuning& tuning, bool flats);

    /** The user stepped to another voicing of the notes held: the column just recorded
        for them takes that shape. */
    void reshape (const std::vector<int>& heldNotes, const Shape& shape, const Tuning& tuning);

    void clear()
    {
        played.clear();
        strumOver = false;
    }

    const std::vector<Column>& columns() const { return played; }

private:
    void fill (Column& column, const Shape& shape, const Tuning& tuning, bool flats) const;

    std::vector<Column> played;
    bool strumOver = false; // a note the last column struck was let go
};

} // namespace fretlumen
