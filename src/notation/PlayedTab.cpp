#include "notation/PlayedTab.h"

#include "notation/Score.h"
#include "notation/TabText.h"

#include <algorithm>

namespace fretlumen::tab
{

namespace
{
constexpr double beatsPerSecond = 2.0; // MIDI's default tempo, 120 beats a minute
constexpr double lastNoteSeconds = 1.0; // how long the notes of the last column are taken to sound

bool sounds (const Column& column, int note)
{
    return std::binary_search (column.notes.begin(), column.notes.end(), note);
}
} // namespace

std::string playedTab (const std::vector<Column>& columns, const Tuning& tuning)
{
    if (columns.empty())
        return "Nothing played yet.\n";

    const double origin = columns.front().time;
    const auto seconds = [origin] (double ms) { return (ms - origin) / 1000.0; };

    MidiPart part;
    part.name = "Played in FRETLUMEN";
    Arrangement arrangement;

    for (size_t i = 0; i < columns.size(); ++i)
    {
        auto column = columns[i];
        column.time = seconds (column.time);

        for (const int note : column.starts)
        {
            // A note sounds until the first later column that no longer holds it.
            double end = column.time + lastNoteSeconds;

            for (size_t j = i + 1; j < columns.size(); ++j)
            {
                if (!sounds (columns[j], note))
                {
                    end = seconds (columns[j].time);
                    break;
                }

                end = seconds (columns[j].time) + lastNoteSeconds;
            }

            part.notes.push_back ({ column.time, end, column.time * beatsPerSecond, end * beatsPerSecond, note });
        }

        arrangement.columns.push_back (std::move (column));
    }

    return tabText ({ ArrangedPart{ &part, std::move (arrangement) } }, {}, tuning);
}

} // namespace fretlumen::tab
