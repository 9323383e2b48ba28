#include "Arranger.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <utility>

namespace fretlumen
{

namespace
{
constexpr int numStrings = 6;
constexpr int maxSpan = 4;

// Every shape's fretted notes lie in a window of frets [w, w + 4] with w in 1..20 (frets above
// 20 fit the last one), and open strings fit every window.
constexpr int firstWindow = 1;
constexpr int lastWindow = highestFret - maxSpan;

using Notes = std::vector<int>;

bool contains (const Notes& sorted, int note)
{
    return std::binary_search (sorted.begin(), sorted.end(), note);
}

Notes without (const Notes& sorted, const Notes& removed)
{
    Notes rest;
    std::set_difference (sorted.begin(), sorted.end(), removed.begin(), removed.end(), std::back_inserter (rest));
    return rest;
}

//==============================================================================
struct Moment
{
    double time = 0.0;
    Notes notes;
    Notes starts;
};

/** The moments at which notes start, with what sounds and what starts there. A pitch sounds
    once however many of its notes overlap, until the last of them ends. */
std::vector<Moment> momentsOf (const std::vector<TimedNote>& input)
{
    std::vector<TimedNote> notes;
    notes.reserve (input.size());
    for (TimedNote note : input)
    {
        if (!std::isfinite (note.start))
            continue;
        if (std::isnan (note.end))
            note.end = note.start;
        notes.push_back (note);
    }
    std::stable_sort (notes.begin(), notes.end(),
                      [] (const TimedNote& a, const TimedNote& b) { return a.start < b.start; });

    std::vector<Moment> moments;
    std::map<int, double> sounding; // pitch -> when its last note ends

    for (size_t i = 0; i < notes.size();)
    {
        Moment moment;
        moment.time = notes[i].start;

        for (auto it = sounding.begin(); it != sounding.end();)
            it = it->second <= moment.time ? sounding.erase (it) : std::next (it);

        for (; i < notes.size() && !(moment.time < notes[i].start); ++i)
        {
            const auto [it, added] = sounding.emplace (notes[i].pitch, notes[i].end);
            if (!added)
                it->second = std::max (it->second, notes[i].end);
            moment.starts.push_back (notes[i].pitch);
        }

        std::sort (moment.starts.begin(), moment.starts.end());
        moment.starts.erase (std::unique (moment.starts.begin(), moment.starts.end()), moment.starts.end());
        for (const auto& entry : sounding)
            moment.notes.push_back (entry.first);

        moments.push_back (std::move (moment));
    }
    return moments;
}

//==============================================================================
/** Which notes of an unplayable set to keep: as many as any shape can hold; of those sets, the
    ones that keep the lowest and the highest note, then the ones that keep more of the notes
    starting now (a held note cut short was at least heard), then higher notes before lower. */
class KeptNotesSearch final
{
public:
    KeptNotesSearch (const Notes& pool, const Notes& starts, const Tuning& tuning)
        : pool (pool), starts (starts), tuning (tuning)
    {
    }

    Notes run() const
    {
        std::optional<Key> best;
        for (int window = firstWindow; window <= lastWindow; ++window)
        {
            const std::optional<Key> found = bestInWindow (window);
            if (found && (!best || found->betterThan (*best)))
                best = found;
        }

        Notes kept;
        if (best)
            for (int k = 0; k < best->count; ++k)
                kept.push_back (pool[pool.size() - 1 - (size_t)best->kept[(size_t)k]]);
        std::sort (kept.begin(), kept.end());
        return kept;
    }

private:
    // Notes are visited highest first; `kept` lists the visited indices, ascending.
    struct Key
    {
        int count = 0;
        int extremes = 0;
        int startsKept = 0;
        std::array<int, numStrings> kept{};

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

    static constexpr int numMasks = 1 << numStrings;

    bool fits (int note, int string, int window) const
    {
        const std::int64_t fret = (std::int64_t)note - tuning[(size_t)string];
        return fret == 0 || (fret >= window && fret <= std::min (window + maxSpan, highestFret));
    }

    /** Best set whose fretted notes all lie in [window, window + 4]: a matching of notes to
        strings, found by dynamic programming over the set of strings in use. Two partial sets on
        the same strings grow alike from there on, so the better one now stays the better one. */
    std::optional<Key> bestInWindow (int window) const
    {
        std::array<std::optional<Key>, numMasks> best{};
        best[0] = Key{};

        for (size_t k = 0; k < pool.size(); ++k)
        {
            const int note = pool[pool.size() - 1 - k];
            const int bonusExtreme = (k == 0 ? 1 : 0) + (k + 1 == pool.size() ? 1 : 0);
            const int bonusStart = contains (starts, note) ? 1 : 0;

            std::array<std::optional<Key>, numMasks> next = best;
            for (int mask = 0; mask < numMasks; ++mask)
            {
                if (!best[(size_t)mask])
                    continue;
                for (int s = 0; s < numStrings; ++s)
                {
                    const int bit = 1 << s;
                    if ((mask & bit) != 0 || !fits (note, s, window))
                        continue;

                    Key grown = *best[(size_t)mask];
                    grown.kept[(size_t)grown.count++] = (int)k;
                    grown.extremes += bonusExtreme;
                    grown.startsKept += bonusStart;

                    auto& slot = next[(size_t)(mask | bit)];
                    if (!slot || grown.betterThan (*slot))
                        slot = grown;
                }
            }
            best = next;
        }

        std::optional<Key> result;
        for (const auto& key : best)
            if (key && (!result || key->betterThan (*result)))
                result = key;
        return result;
    }

    const Notes& pool;
    const Notes& starts;
    const Tuning& tuning;
};

//==============================================================================
/** What a column may play, decided before any voicing is chosen: which notes are placed, which
    dropped, which are held from the column before, and the ranked voicings of the placed ones. */
struct Step
{
    const Moment* moment = nullptr;
    Notes placed;
    Notes dropped;
    Notes held;
    const std::vector<Shape>* candidates = nullptr;
};

/** Shapes and kept-note choices by note set: real music repeats its chords. */
class Voicings final
{
public:
    explicit Voicings (const Tuning& tuning) : tuning (tuning) {}

    const std::vector<Shape>& of (const Notes& placed)
    {
        auto it = shapeCache.find (placed);
        if (it == shapeCache.end())
        {
            std::vector<Shape> found = placed.empty() ? std::vector<Shape> (1) : shapes (placed, tuning, nullptr);
            it = shapeCache.emplace (placed, std::move (found)).first;
        }
        return it->second;
    }

    const Notes& kept (const Notes& pool, const Notes& starts)
    {
        auto key = std::make_pair (pool, starts);
        auto it = keptCache.find (key);
        if (it == keptCache.end())
            it = keptCache.emplace (std::move (key), KeptNotesSearch (pool, starts, tuning).run()).first;
        return it->second;
    }

private:
    const Tuning& tuning;
    std::map<Notes, std::vector<Shape>> shapeCache;
    std::map<std::pair<Notes, Notes>, Notes> keptCache;
};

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
            if (stillDropped || positions (note, tuning).empty())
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

//==============================================================================
/** The strings on which a shape plays the held notes, three bits each: two shapes agree on the
    held notes exactly when these are equal, since a string and a pitch fix the fret. */
using HeldStrings = std::uint32_t;
constexpr int bitsPerString = 3;
constexpr HeldStrings notPlayed = (1u << bitsPerString) - 1;

HeldStrings heldStrings (const Shape& shape, const Notes& held, const Tuning& tuning)
{
    HeldStrings code = 0;
    for (const int note : held)
    {
        HeldStrings string = notPlayed;
        for (int s = 0; s < numStrings; ++s)
            if (shape.frets[(size_t)s] >= 0 && (std::int64_t)tuning[(size_t)s] + shape.frets[(size_t)s] == note)
                string = (HeldStrings)s;
        code = (code << bitsPerString) | string;
    }
    return code;
}

/** A column's candidates grouped by the strings of the held notes, each group in rank order. */
struct Groups
{
    std::vector<std::pair<HeldStrings, size_t>> entries;

    Groups (const Step& step, const Tuning& tuning)
    {
        const auto& candidates = *step.candidates;
        entries.reserve (candidates.size());
        for (size_t b = 0; b < candidates.size(); ++b)
            entries.emplace_back (heldStrings (candidates[b], step.held, tuning), b);
        std::sort (entries.begin(), entries.end());
    }

    /** The candidates that keep the held notes where `from` has them, or all of them (a
        re-fret) when none does. */
    std::pair<const std::pair<HeldStrings, size_t>*, const std::pair<HeldStrings, size_t>*>
    allowedAfter (HeldStrings from, bool& refret) const
    {
        const auto first = std::lower_bound (entries.begin(), entries.end(), std::make_pair (from, size_t (0)));
        auto last = first;
        while (last != entries.end() && last->first == from)
            ++last;

        refret = first == last;
        if (refret)
            return { entries.data(), entries.data() + entries.size() };
        return { &*first, &*first + (last - first) };
    }
};

using Frets = std::array<int, numStrings>;

std::vector<Frets> clampedFrets (const std::vector<Shape>& candidates)
{
    std::vector<Frets> frets (candidates.size());
    for (size_t i = 0; i < candidates.size(); ++i)
        for (size_t s = 0; s < (size_t)numStrings; ++s)
            frets[i][s] = std::max (candidates[i].frets[s], 0);
    return frets;
}

int distance (const Frets& a, const Frets& b)
{
    int total = 0;
    for (size_t s = 0; s < (size_t)numStrings; ++s)
        total += std::abs (a[s] - b[s]);
    return total;
}

struct Choice
{
    std::vector<Shape> shapes;
    std::vector<bool> refretted;
};

/** Least total movement by dynamic programming from the last column back: cost[i][a] is the
    least movement from candidate a of column i to the end. Going forward again, each column
    takes the best-ranked candidate that keeps to that least cost. */
Choice chooseWholePiece (const std::vector<Step>& steps, const Tuning& tuning)
{
    const size_t n = steps.size();
    Choice choice;
    if (n == 0)
        return choice;

    std::vector<std::vector<Frets>> frets (n);
    std::vector<std::vector<std::int64_t>> cost (n);
    std::vector<Groups> groups;
    groups.reserve (n);
    for (size_t i = 0; i < n; ++i)
    {
        frets[i] = clampedFrets (*steps[i].candidates);
        groups.emplace_back (steps[i], tuning);
    }

    cost[n - 1].assign (frets[n - 1].size(), 0);
    for (size_t i = n - 1; i > 0; --i)
    {
        const auto& previous = *steps[i - 1].candidates;
        cost[i - 1].assign (previous.size(), std::numeric_limits<std::int64_t>::max());
        for (size_t a = 0; a < previous.size(); ++a)
        {
            bool refret = false;
            const auto allowed = groups[i].allowedAfter (heldStrings (previous[a], steps[i].held, tuning), refret);
            std::int64_t least = std::numeric_limits<std::int64_t>::max();
            for (auto* entry = allowed.first; entry != allowed.second; ++entry)
                least = std::min (least, distance (frets[i - 1][a], frets[i][entry->second]) + cost[i][entry->second]);
            cost[i - 1][a] = least;
        }
    }

    size_t chosen = (size_t)(std::min_element (cost[0].begin(), cost[0].end()) - cost[0].begin());
    choice.shapes.push_back ((*steps[0].candidates)[chosen]);
    choice.refretted.push_back (false);

    for (size_t i = 1; i < n; ++i)
    {
        bool refret = false;
        const auto allowed =
            groups[i].allowedAfter (heldStrings ((*steps[i - 1].candidates)[chosen], steps[i].held, tuning), refret);
        const std::int64_t target = cost[i - 1][chosen];
        size_t next = std::numeric_limits<size_t>::max();
        for (auto* entry = allowed.first; entry != allowed.second; ++entry)
            if (entry->second < next &&
                distance (frets[i - 1][chosen], frets[i][entry->second]) + cost[i][entry->second] == target)
                next = entry->second;

        chosen = next;
        choice.shapes.push_back ((*steps[i].candidates)[chosen]);
        choice.refretted.push_back (refret && !steps[i].held.empty());
    }
    return choice;
}

/** The editor's rule: each column's voicings ranked against the one chosen before it, the first
    that keeps the held notes in place (or the first of all when none does). */
Choice chooseColumnByColumn (const std::vector<Step>& steps, const Tuning& tuning)
{
    Choice choice;
    for (size_t i = 0; i < steps.size(); ++i)
    {
        const Step& step = steps[i];
        const Shape previous = i == 0 ? Shape() : choice.shapes.back();
        const std::vector<Shape> ranked =
            step.placed.empty() ? std::vector<Shape> (1) : shapes (step.placed, tuning, i == 0 ? nullptr : &previous);

        const HeldStrings wanted = heldStrings (previous, step.held, tuning);
        const auto agrees =
            std::find_if (ranked.begin(), ranked.end(),
                          [&] (const Shape& shape) { return heldStrings (shape, step.held, tuning) == wanted; });

        choice.shapes.push_back (agrees != ranked.end() ? *agrees : ranked.front());
        choice.refretted.push_back (agrees == ranked.end());
    }
    return choice;
}

Arrangement arrangementOf (const std::vector<Step>& steps, const Choice& choice)
{
    Arrangement result;
    result.columns.reserve (steps.size());
    for (size_t i = 0; i < steps.size(); ++i)
    {
        const Moment& moment = *steps[i].moment;
        Column column;
        column.time = moment.time;
        column.notes = moment.notes;
        column.starts = moment.starts;
        column.dropped = steps[i].dropped;
        column.shape = choice.shapes[i];
        column.chords = chords (moment.notes, false);
        column.refretted = choice.refretted[i];
        if (i > 0)
            result.movement += movement (choice.shapes[i - 1], choice.shapes[i]);
        result.columns.push_back (std::move (column));
    }
    return result;
}

template <typename Rule> Arrangement arrangeWith (const std::vector<TimedNote>& notes, const Tuning& tuning, Rule rule)
{
    const std::vector<Moment> moments = momentsOf (notes);
    Voicings voicings (tuning);
    const std::vector<Step> steps = stepsOf (moments, tuning, voicings);
    return arrangementOf (steps, rule (steps, tuning));
}
} // namespace

//==============================================================================
Arrangement arrange (const std::vector<TimedNote>& notes, const Tuning& tuning)
{
    return arrangeWith (notes, tuning, chooseWholePiece);
}

Arrangement arrangeColumnByColumn (const std::vector<TimedNote>& notes, const Tuning& tuning)
{
    return arrangeWith (notes, tuning, chooseColumnByColumn);
}

} // namespace fretlumen
