#include "core/Onsets.h"

#include <limits>
#include <map>
#include <utility>

namespace fretlumen::arranging
{

namespace
{
/** The notes of one moment: from its first onset, each later instant whose notes join it. */
class Strum final
{
public:
    explicit Strum (double time) : time (time) {}

    /** Whether the notes [from, to), which start together, still belong to the strum. */
    bool admits (const std::vector<TimedNote>& notes, size_t from, size_t to) const
    {
        const double start = notes[from].start;
        bool struckAgain = false;
        for (size_t k = from; k < to; ++k)
            struckAgain = struckAgain || contains (struck, notes[k].pitch);
        return joinsColumn (start - time, struckAgain, earliestEnd <= start);
    }

    void add (const std::vector<TimedNote>& notes, size_t from, size_t to, std::map<int, double>& sounding)
    {
        // Struck again, a pitch ends its earlier note; struck twice at once, it lasts as long as
        // the longer of the two.
        std::map<int, double> ends;
        for (size_t k = from; k < to; ++k)
        {
            const TimedNote& note = notes[k];
            earliestEnd = std::min (earliestEnd, note.end);
            const auto [it, added] = ends.emplace (note.pitch, note.end);
            if (!added)
                it->second = std::max (it->second, note.end);
            struck.push_back (note.pitch);
        }
        for (const auto& [pitch, end] : ends)
            sounding[pitch] = end;
        std::sort (struck.begin(), struck.end());
        lastOnset = notes[from].start;
    }

    /** Notes from before that were let go while the strum went on no longer sound with it. */
    void releaseEarlier (std::map<int, double>& sounding) const
    {
        for (auto it = sounding.begin(); it != sounding.end();)
            it = it->second <= lastOnset && !contains (struck, it->first) ? sounding.erase (it) : std::next (it);
    }

    double time;
    double lastOnset = time;
    Notes struck; // one entry per note
    double earliestEnd = std::numeric_limits<double>::infinity();
};

} // namespace

std::vector<Moment> momentsOf (const std::vector<TimedNote>& input)
{
    const std::vector<TimedNote> notes = byStart (input);
    const auto instantEnd = [&notes] (size_t from)
    {
        size_t to = from + 1;
        while (to < notes.size() && !(notes[from].start < notes[to].start))
            ++to;
        return to;
    };

    std::vector<Moment> moments;
    std::map<int, double> sounding; // pitch -> when its note ends

    for (size_t i = 0; i < notes.size();)
    {
        Strum strum (notes[i].start);
        for (auto it = sounding.begin(); it != sounding.end();)
            it = it->second <= strum.time ? sounding.erase (it) : std::next (it);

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
        moment.starts = std::move (strum.struck);
        for (const auto& entry : sounding)
            moment.notes.push_back (entry.first);
        moments.push_back (std::move (moment));
    }
    return moments;
}

} // namespace fretlumen::arranging
