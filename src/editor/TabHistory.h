#pragma once

// The tab of what was played in the editor: a column each time notes are pressed, with the
// shape they were shown with; notes pressed within the onset window of a column's first
// press join it, as one strum. Message thread only.

#include "core/Arranger.h"
#include "core/MusicTheory.h"
#include "notation/PlayedTab.h"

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

    /** With string channels on, after update() in each pass: string s (index as in Tuning)
        sounds note, bent by that many semitones, at now (milliseconds); note -1 when it sounds
        nothing. The column that struck the note keeps its curve: the bend it was struck with,
        then each change seen while it is held. */
    void bend (double now, int string, int note, double semitones, const Tuning& tuning);

    void clear()
    {
        played.clear();
        curves.clear();
        bending.clear();
        strumOver = false;
    }

    const std::vector<Column>& columns() const { return played; }
    /** The string channels' bends, one entry per column. */
    const std::vector<tab::StringBends>& bends() const { return curves; }

private:
    void fill (Column& column, const Shape& shape, const Tuning& tuning, bool flats) const;

    /** A string sounds a note struck in a column of the history. */
    struct Bending
    {
        int note = -1; // -1: none, or one that no column struck on the string
        size_t column = 0;
    };

    std::vector<Column> played;
    std::vector<tab::StringBends> curves; // beside played, column by column
    std::vector<Bending> bending;         // per string
    bool strumOver = false;               // a note the last column struck was let go
};

} // namespace fretlumen
