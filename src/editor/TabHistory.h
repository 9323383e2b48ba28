#pragma once

// The tab of what was played in the editor: a column each time the held notes changed
// to a set that has a shape, with the shape it was shown with. Message thread only.

#include "core/Arranger.h"
#include "core/MusicTheory.h"

#include <vector>

namespace fretlumen
{

class TabHistory final
{
public:
    /** The held notes changed from before to notes, shown with shape: a new column at now. */
    void record (double now, const std::vector<int>& notes, const std::vector<int>& before, const Shape& shape,
                 const Tuning& tuning, bool flats);

    /** The user stepped to another voicing of the notes held: the column just recorded
        for them takes that shape. */
    void reshape (const std::vector<int>& heldNotes, const Shape& shape);

    void clear() { played.clear(); }

    const std::vector<Column>& columns() const { return played; }

private:
    std::vector<Column> played;
};

} // namespace fretlumen
