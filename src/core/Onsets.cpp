#include "core/Onsets.h"

#include <limits>
#include <map>
#include <utility>

namespace fretlumen::arranging
{

namespace
{
/** A note with its place in the list the arranger was given. */
struct Indexed
{
    double start = 0.0;
    double end = 0.0;
    int pitch = 0;
    int index = 0;
};

/** What sounds of a pitch: when it ends, and which note it is. */
struct Sound
{
    double end = 0.0;
    int index = 0;
};

using Sounding = std::map<int, Sound>; // by pitch

/** The notes of one moment: from its first onset, each later instant whose notes join it. */
class Strum final
{
public:
    explicit Strum (double time) : time (time) {}

    /** Whether the notes [from, to), which start together, still belong to the strum. */
    bool admits (const std::vector<Indexed>& notes, size_t from, size_t to) const
    {
        const double start = notes[from].start;
        bool struckAgain = false;
        for (size_t k = from; k < to; ++k)
            struckAgain = struckAgain || isStruck (notes[k].pitch);
        return joinsColumn (start - time, struckAgain, earliestEnd <= start);
    }

    void add (const std::vector<Indexed>& notes, size_t from, size_t to, Sounding& sounding)
    {
        // Struck again, a pitch ends its earlier note; struck twice at once, it lasts as long as
        // the longer of the two.
        Sounding ends;
        for (size_t k = from; k < to; ++k)
        {
            const Indexed& note = notes[k];
            earliestEnd = std::min (earliestEnd, note.end);
            const auto [it, added] = ends.emplace (note.pitch, Sound{ note.end, note.index });
            if (!added && note.end > it->second.end)
                it->second = { note.end, note.index };
            struck.emplace_back (note.pitch, note.index);
        }
        for (const auto& [pitch, sound] : ends)
            sounding[pitch] = sound;
        std::sort (struck.begin(), struck.end());
        lastOnset = notes[from].start;
    }

    /** Notes from before that were let go while the strum went on no longer sound with it. */
    void releaseEarlier (Sounding& sounding) const
    {
        for (auto it = sounding.begin(); it != sounding.end();)
            it = it->second.end <= lastOnset && !isStruck (it->first) ? sounding.erase (it) : std::next (it);
    }

    bool isStruck (int pitch) const
    {
        return std::binary_search (struck.begin(), struck.end(),
                                   std::make_pair (pitch, std::numeric_limits<int>::min()),
                                   [] (const auto& a, const auto& b) { return a.first < b.first; });
    }

    double time;
    double lastOnset = time;
    std::vector<std::pair<int, int>> struck; // (pitch, index), one entry per note, ascending
    double earliestEnd = std::numeric_limits<double>::infinity();
};

} // namespace

std::vector<Moment> momentsOf (const std::vector<TimedNote>& input)
{
    std::vector<Indexed> indexed;
    indexed.reserve (input.size());
    for (const TimedNote& note : input)
        indexed.push_back ({ note.start, note.end, note.pitch, (int)indexed.size() });
    const std::vector<Indexed> notes = byStart (indexed);
    std::vector<double> endOf (input.size(), 0.0);
    for (const Indexed& note : notes)
        endOf[(size_t)note.index] = note.end;
    const auto instantEnd = [&notes] (size_t from)
    {
        size_t to = from + 1;
        while (to < notes.size() && !(notes[from].start < notes[to].start))
            ++to;
        return to;
    };

    std::vector<Moment> moments;
    Sounding sounding;

    for (size_t i = 0; i < notes.size();)
    {
        Strum strum (notes[i].start);
        for (auto it = sounding.begin(); it != sounding.end();)
            it = releasedBy (it->second.end, strum.time) ? sounding.erase (it) : std::next (it);

        size_t to = instantEnd (i);
        do
        {
            strum.add (notes, i, to, sounding);
            i = to;
            to = i < notes.size() ? instantEnd (i) : i;
        } while (i < notes.size() && strum.admits (notes, i, to));
        strum.releaseEarlier (sounding);

        Moment moment;
        moment.time = strum.time;
        for (const auto& [pitch, index] : strum.struck)
        {
            moment.starts.push_back (pitch);
            moment.startIndices.push_back (index);
            moment.ends.push_back (endOf[(size_t)index]);
        }
        for (const auto& [pitch, sound] : sounding)
        {
            moment.notes.push_back (pitch);
            moment.noteIndices.push_back (sound.index);
        }
        moments.push_back (std::move (moment));
    }
    return moments;
}

} // namespace fretlumen::arranging
