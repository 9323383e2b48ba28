#include "core/KeptNotes.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace fretlumen::arranging
{

namespace
{
// Every shape's fretted notes lie in a window of frets [w, w + 4] with w in 1..20 (frets above
// 20 fit the last one), and open strings fit every window.
constexpr int firstWindow = 1;
constexpr int lastWindow = highestFret - maxSpan;

/** The search for the notes to keep (see keptNotes). */
class KeptNotesSearch final
{
public:
    KeptNotesSearch (const Notes& pool, const Notes& starts, const Tuning& tuning)
        : pool (pool), starts (starts), tuning (tuning), frets (pool.size())
    {
        for (size_t k = 0; k < pool.size(); ++k)
            for (size_t s = 0; s < tuning.size(); ++s)
                frets[k][s] = fretOf (pool[pool.size() - 1 - k], tuning[s]);
    }

    Notes run() const
    {
        std::optional<Key> best;
        std::vector<StringsFit> fitting, previous;
        for (int window = firstWindow; window <= lastWindow; ++window)
        {
            // Neighbouring windows often admit the same strings for every note: same answer.
            stringsFitting (window, fitting);
            if (fitting == previous || (best && mostKept (fitting) < best->count))
                continue;
            const std::optional<Key> found = bestOf (fitting);
            if (found && (!best || found->betterThan (*best)))
                best = found;
            std::swap (fitting, previous);
        }

        Notes kept;
        if (best)
            for (int k = 0; k < best->count; ++k)
                kept.push_back (pool[pool.size() - 1 - (size_t)best->kept[(size_t)k]]);
        std::sort (kept.begin(), kept.end());
        return kept;
    }

private:
    // Notes are visited highest first; `kept` lists the visited indices, ascending. Key{} is the
    // empty set; a Key declared without it is left unset (see bestOf).
    struct Key
    {
        int count;
        int extremes;
        int startsKept;
        std::array<int, maxStrings> kept;

        bool betterThan (const Key& other) const
        {
            if (count != other.count)
                return count > other.count;
            if (extremes != other.extremes)
                return extremes > other.extremes;
            if (startsKept != other.startsKept)
                return startsKept > other.startsKept;
            for (int k = 0; k < count; ++k)
                if (kept[(size_t)k] != other.kept[(size_t)k])
                    return kept[(size_t)k] < other.kept[(size_t)k];
            return false;
        }
    };

    static constexpr int mostMasks = 1 << maxStrings;

    int numMasks() const { return 1 << tuning.size(); }

    // Bit s set: the note can be played on string s within the window.
    using StringsFit = unsigned;

    /** For each note, highest first, the strings that play it open or within [window, window + 4]. */
    void stringsFitting (int window, std::vector<StringsFit>& fitting) const
    {
        fitting.assign (pool.size(), 0);
        for (size_t k = 0; k < pool.size(); ++k)
            for (int s = 0; s < (int)tuning.size(); ++s)
            {
                const int fret = frets[k][(size_t)s];
                if (fret == 0 || (fret >= window && fret <= std::min (window + maxSpan, highestFret)))
                    fitting[k] |= 1u << s;
            }
    }

    /** At most as many notes as fit some string, and as there are strings they fit. */
    static int mostKept (const std::vector<StringsFit>& fitting)
    {
        int notes = 0;
        StringsFit strings = 0;
        for (const StringsFit fit : fitting)
        {
            notes += fit != 0 ? 1 : 0;
            strings |= fit;
        }
        int count = 0;
        for (; strings != 0; strings &= strings - 1)
            ++count;
        return std::min (notes, count);
    }

    /** Best set within one window: a matching of notes to strings, found by dynamic programming
        over the set of strings in use. Two partial sets on the same strings grow alike from
        there on, so the better one now stays the better one. Masks are visited downwards, so
        that each note joins a set at most once. */
    std::optional<Key> bestOf (const std::vector<StringsFit>& fitting) const
    {
        // Only the masks of this tuning's strings are used, and only those found are set: the
        // table is not cleared beyond them.
        const int masks = numMasks();
        std::array<Key, mostMasks> best;
        std::array<bool, mostMasks> found;
        std::fill_n (found.begin(), masks, false);
        best[0] = Key{};
        found[0] = true;

        for (size_t k = 0; k < pool.size(); ++k)
        {
            if (fitting[k] == 0)
                continue;
            const int bonusExtreme = (k == 0 ? 1 : 0) + (k + 1 == pool.size() ? 1 : 0);
            const int bonusStart = contains (starts, pool[pool.size() - 1 - k]) ? 1 : 0;

            for (int mask = masks - 1; mask >= 0; --mask)
            {
                if (!found[(size_t)mask])
                    continue;
                for (int s = 0; s < (int)tuning.size(); ++s)
                {
                    const unsigned bit = 1u << s;
                    if ((mask & bit) != 0 || (fitting[k] & bit) == 0)
                        continue;

                    Key grown = best[(size_t)mask];
                    grown.kept[(size_t)grown.count++] = (int)k;
                    grown.extremes += bonusExtreme;
                    grown.startsKept += bonusStart;

                    const size_t slot = (size_t)mask | bit;
                    if (!found[slot] || grown.betterThan (best[slot]))
                    {
                        best[slot] = grown;
                        found[slot] = true;
                    }
                }
            }
        }

        std::optional<Key> result;
        for (size_t mask = 0; mask < (size_t)masks; ++mask)
            if (found[mask] && (!result || best[mask].betterThan (*result)))
                result = best[mask];
        return result;
    }

    const Notes& pool;
    const Notes& starts;
    const Tuning& tuning;
    std::vector<std::array<int, maxStrings>> frets; // each note's fret on each string, highest note first
};
} // namespace

Notes keptNotes (const Notes& pool, const Notes& starts, const Tuning& tuning)
{
    return KeptNotesSearch (pool, starts, tuning).run();
}

std::vector<Step> stepsOf (const std::vector<Moment>& moments, const Tuning& tuning, Voicings& voicings)
{
    std::vector<Step> steps;
    steps.reserve (moments.size());
    Notes lastPlaced;
    Notes lastDropped;

    for (const Moment& moment : moments)
    {
        Step step;
        step.moment = &moment;

        // A note that had no string keeps having none until it is struck again.
        Notes pool;
        for (const int note : moment.notes)
        {
            const bool stillDropped = contains (lastDropped, note) && !contains (moment.starts, note);
            if (stillDropped || !onTheNeck (note, tuning))
                step.dropped.push_back (note);
            else
                pool.push_back (note);
        }

        step.placed = pool;
        step.candidates = &voicings.of (pool);
        if (step.candidates->empty())
        {
            step.placed = voicings.kept (pool, moment.starts);
            const Notes left = without (pool, step.placed);
            step.dropped.insert (step.dropped.end(), left.begin(), left.end());
            std::sort (step.dropped.begin(), step.dropped.end());
            step.candidates = &voicings.of (step.placed);
        }

        for (const int note : step.placed)
            if (contains (lastPlaced, note) && !contains (moment.starts, note))
                step.held.push_back (note);

        lastPlaced = step.placed;
        lastDropped = step.dropped;
        steps.push_back (std::move (step));
    }
    return steps;
}

} // namespace fretlumen::arranging
