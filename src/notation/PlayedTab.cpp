#include "notation/PlayedTab.h"

#include "notation/Score.h"
#include "notation/TabMusicXml.h"
#include "notation/TabText.h"

#include <algorithm>
#include <map>

namespace fretlumen::tab
{

namespace
{
constexpr double beatsPerSecond = defaultQuartersPerMinute / 60.0; // MIDI's default tempo
constexpr double lastNoteSeconds = 1.0; // how long the notes of the last column are taken to sound

bool sounds (const Column& column, int note)
{
    return std::binary_search (column.notes.begin(), column.notes.end(), note);
}

/** The played columns as one part, timed in seconds from the first. */
struct PlayedPart
{
    MidiPart part;
    Arrangement arrangement;
};

PlayedPart playedPart (const std::vector<Column>& columns, const Tuning& tuning, const std::vector<StringBends>& bends)
{
    PlayedPart played;
    MidiPart& part = played.part;
    Arrangement& arrangement = played.arrangement;
    part.name = playedPartName;
    if (columns.empty())
        return played;

    std::map<int, int> latest; // pitch -> its last note
    const double origin = columns.front().time;
    const auto seconds = [origin] (double ms) { return (ms - origin) / 1000.0; };

    const StringBends none;
    for (size_t i = 0; i < columns.size(); ++i)
    {
        auto column = columns[i];
        column.time = seconds (column.time);

        column.startIndices.clear();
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

            column.startIndices.push_back ((int)part.notes.size());
            latest[note] = (int)part.notes.size();
            part.notes.push_back ({ column.time, end, column.time * beatsPerSecond, end * beatsPerSecond, note });
        }

        // Held notes are the ones last struck at their pitch; one held from before the first
        // column has no note.
        const auto indexOf = [&latest] (int pitch)
        {
            const auto found = latest.find (pitch);
            return found == latest.end() ? -1 : found->second;
        };
        column.droppedIndices.clear();
        for (const int note : column.dropped)
            column.droppedIndices.push_back (indexOf (note));
        column.stringIndices = PerString<-1>::withStrings ((int)column.shape.frets.size());
        for (size_t s = 0; s < column.shape.frets.size() && s < tuning.size(); ++s)
            if (column.shape.frets[s] >= 0)
                column.stringIndices[s] = indexOf (tuning[s] + column.shape.frets[s]);

        // A note struck here on a bent string is a string channel's note, with its curve.
        const StringBends& bent = i < bends.size() ? bends[i] : none;
        for (size_t s = 0; s < bent.size() && s < column.stringIndices.size(); ++s)
        {
            const int index = column.stringIndices[s];
            if (bent[s].empty() || index < 0 || !column.strikes (index))
                continue;

            PartNote& note = part.notes[(size_t)index];
            note.string = (int)s;
            for (const auto& point : bent[s])
                note.bend.push_back (
                    { std::max (seconds (point.time) * beatsPerSecond, note.startBeat), point.semitones });
        }

        arrangement.columns.push_back (std::move (column));
    }

    return played;
}
} // namespace

std::string playedTab (const std::vector<Column>& columns, const Tuning& tuning, int capo,
                       const std::vector<StringBends>& bends)
{
    if (columns.empty())
        return "Nothing played yet.\n";
    // The columns' frets count from the capo.
    const PlayedPart played = playedPart (columns, capoed (tuning, capo), bends);
    return tabText ({ ArrangedPart{ &played.part, played.arrangement } }, {}, tuning, Capo{ capo });
}

std::string playedMusicXml (const std::vector<Column>& columns, const Tuning& tuning, const std::string& software,
                            int capo, const std::vector<StringBends>& bends)
{
    // The columns' frets count from the capo.
    const PlayedPart played = playedPart (columns, capoed (tuning, capo), bends);
    // Playing in the editor keeps no beat: its sixteenth notes are counted at the default tempo.
    Timing timing;
    timing.ticksPerQuarter = playedTicksPerQuarter;
    return tabMusicXml ({ ArrangedPart{ &played.part, played.arrangement } }, timing, tuning, software, Capo{ capo })
        .document;
}

} // namespace fretlumen::tab
