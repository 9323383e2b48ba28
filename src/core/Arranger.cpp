#include "core/Arranger.h"

#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>

namespace fretlumen
{

namespace
{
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

/** The notes of one moment: from its first onset, each later instant whose notes join it. */
class Strum final
{
public:
    explicit Strum (double time) : time (time) {}

    /** Whether the notes [from, to), which start together, still belong to the strum. */
    bool admits (const std::vector<TimedNote>& notes, size_t from, size_t to) const
    {
        const double start = notes[from].start;
        if (!(start - time < onsetWindowSeconds) || earliestEnd <= start)
            return false;
        for (size_t k = from; k < to; ++k)
            if (contains (struck, notes[k].pitch))
                return false;
        return true;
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

/** The moments at which notes start, with what sounds and what starts there: notes that start
    within the onset window of each other, and ring together, are one moment at the first onset. */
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
    // Notes are visited highest first; `kept` lists the visited indices, ascending.
    struct Key
    {
        int count = 0;
        int extremes = 0;
        int startsKept = 0;
        std::array<int, maxStrings> kept{};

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
                const int fret = fretOf (pool[pool.size() - 1 - k], tuning[(size_t)s]);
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
        std::array<std::optional<Key>, mostMasks> best{};
        const int masks = numMasks();
        best[0] = Key{};

        for (size_t k = 0; k < pool.size(); ++k)
        {
            if (fitting[k] == 0)
                continue;
            const int bonusExtreme = (k == 0 ? 1 : 0) + (k + 1 == pool.size() ? 1 : 0);
            const int bonusStart = contains (starts, pool[pool.size() - 1 - k]) ? 1 : 0;

            for (int mask = masks - 1; mask >= 0; --mask)
            {
                if (!best[(size_t)mask])
                    continue;
                for (int s = 0; s < (int)tuning.size(); ++s)
                {
                    const unsigned bit = 1u << s;
                    if ((mask & bit) != 0 || (fitting[k] & bit) == 0)
                        continue;

                    Key grown = *best[(size_t)mask];
                    grown.kept[(size_t)grown.count++] = (int)k;
                    grown.extremes += bonusExtreme;
                    grown.startsKept += bonusStart;

                    auto& slot = best[(size_t)mask | bit];
                    if (!slot || grown.betterThan (*slot))
                        slot = grown;
                }
            }
        }

        std::optional<Key> result;
        for (auto key = best.begin(); key != best.begin() + masks; ++key)
            if (*key && (!result || (*key)->betterThan (*result)))
                result = *key;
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

struct NotesHash
{
    size_t operator() (const Notes& notes) const
    {
        // FNV-1a over the values.
        std::uint64_t hash = 1469598103934665603ull;
        for (const int note : notes)
            hash = (hash ^ (std::uint32_t)note) * 1099511628211ull;
        return (size_t)hash;
    }
};

/** Shapes, kept-note choices and chord names by note set: real music repeats its chords. */
class Voicings final
{
public:
    explicit Voicings (const Tuning& tuning) : tuning (tuning) {}

    const std::vector<Shape>& of (const Notes& placed)
    {
        auto it = shapeCache.find (placed);
        if (it == shapeCache.end())
        {
            std::vector<Shape> found = placed.empty() ? std::vector<Shape> (1, Shape::unplayed ((int)tuning.size()))
                                                      : shapes (placed, tuning, nullptr);
            it = shapeCache.emplace (placed, std::move (found)).first;
        }
        return it->second;
    }

    const Notes& kept (const Notes& pool, const Notes& starts)
    {
        Notes key = pool;
        key.push_back (std::numeric_limits<int>::min()); // between the two lists: no pitch is this low
        key.insert (key.end(), starts.begin(), starts.end());
        auto it = keptCache.find (key);
        if (it == keptCache.end())
            it = keptCache.emplace (std::move (key), KeptNotesSearch (pool, starts, tuning).run()).first;
        return it->second;
    }

    /** The chord names of sounding notes (ascending): they depend on nothing but the set of
        pitch classes and the pitch class of the lowest note. */
    const std::vector<std::string>& chordsOf (const Notes& notes)
    {
        unsigned key = 0;
        for (const int note : notes)
            key |= 1u << (unsigned)pitchClass (note);
        key |= (unsigned)pitchClass (notes.front()) << semitonesPerOctave;

        auto it = chordCache.find (key);
        if (it == chordCache.end())
            it = chordCache.emplace (key, chords (notes, false)).first;
        return it->second;
    }

private:
    const Tuning& tuning;
    std::unordered_map<Notes, std::vector<Shape>, NotesHash> shapeCache;
    std::unordered_map<Notes, Notes, NotesHash> keptCache;
    std::unordered_map<unsigned, std::vector<std::string>> chordCache;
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

//==============================================================================
/** The strings on which a shape plays the held notes, a digit each with one value above every
    string for a note not played (three bits up to seven strings, four for eight): two shapes
    agree on the held notes exactly when these are equal, since a string and a pitch fix the fret. */
using HeldStrings = std::uint32_t;

HeldStrings heldStrings (const Shape& shape, const Notes& held, const Tuning& tuning)
{
    const int bitsPerString = tuning.size() < 8 ? 3 : 4;
    const HeldStrings notPlayed = (1u << bitsPerString) - 1;
    static_assert (maxStrings <= 15);
    HeldStrings code = 0;
    if (held.empty())
        return code;
    for (const int note : held)
    {
        const int string = stringOf (shape, note, tuning);
        code = (code << bitsPerString) | (string < 0 ? notPlayed : (HeldStrings)string);
    }
    return code;
}

// A shape's frets, one byte each (0 to the highest fret) in one word: the whole-piece choice
// sums their differences millions of times, all strings at once.
using Frets = std::uint64_t;
constexpr unsigned bitsPerFret = 8;
constexpr unsigned bitsOfFrets = 64;
constexpr Frets fullByte = 0xff;
constexpr Frets highBit = 0x80;
constexpr Frets everyByte = 0x0101010101010101ull;
constexpr Frets highBits = highBit * everyByte;
static_assert (highestFret < (int)highBit && maxStrings * bitsPerFret <= bitsOfFrets);

Frets fretsOf (const Shape& shape)
{
    Frets frets = 0;
    for (size_t s = 0; s < shape.frets.size(); ++s)
        frets |= (Frets)std::clamp (shape.frets[s], 0, highestFret) << (bitsPerFret * s);
    return frets;
}

int distance (Frets a, Frets b)
{
    // In each byte 128 + a - b, which never borrows from the next; where a < b its high bit is
    // clear, and the byte's difference is negated there.
    const Frets offset = (a | highBits) - b;
    const Frets below = ((~offset & highBits) >> (bitsPerFret - 1)) * fullByte;
    const Frets difference = ((offset ^ highBits) ^ below) + (below & everyByte);
    // Up to eight differences of at most 24 add up within one byte.
    return (int)((difference * everyByte) >> (bitsOfFrets - bitsPerFret));
}

// The whole-piece choice compares every candidate of a column with every one of the next.
// Preset tunings give at most 28 voicings of distinct notes; tunings with strings in unison
// give up to 720, and there only the best-ranked ones take part, with the voicing the
// column-by-column rule would choose, so that the result never moves more than that rule.
constexpr size_t mostCandidates = 32;

/** The candidates of one column that take part in the choice, ascending by rank, with their
    frets (unplayed strings as open), grouped by the strings of the held notes. */
struct Options
{
    std::vector<size_t> indices;
    std::vector<Frets> frets;
    std::vector<std::pair<HeldStrings, size_t>> groups; // (held strings, position in indices)
    std::vector<HeldStrings> present;                   // the held strings of every candidate, where not all take part

    Options (const Step& step, const Tuning& tuning, const Shape* editorsChoice)
    {
        const auto& candidates = *step.candidates;
        const size_t count = std::min (candidates.size(), mostCandidates);
        indices.reserve (count + 1);
        for (size_t b = 0; b < count; ++b)
            indices.push_back (b);
        if (editorsChoice != nullptr && candidates.size() > mostCandidates)
        {
            const auto at =
                (size_t)(std::find (candidates.begin(), candidates.end(), *editorsChoice) - candidates.begin());
            if (at >= mostCandidates && at < candidates.size())
                indices.push_back (at);
        }

        frets.reserve (indices.size());
        groups.reserve (indices.size());
        for (size_t k = 0; k < indices.size(); ++k)
        {
            const Shape& shape = candidates[indices[k]];
            frets.push_back (fretsOf (shape));
            groups.emplace_back (heldStrings (shape, step.held, tuning), k);
        }
        std::sort (groups.begin(), groups.end());

        // With nothing held, every candidate agrees with every other: one group.
        if (indices.size() < candidates.size() && !step.held.empty())
        {
            for (const Shape& shape : candidates)
                present.push_back (heldStrings (shape, step.held, tuning));
            std::sort (present.begin(), present.end());
            present.erase (std::unique (present.begin(), present.end()), present.end());
        }
    }

    using Range = std::pair<const std::pair<HeldStrings, size_t>*, const std::pair<HeldStrings, size_t>*>;

    /** The candidates that keep the held notes where `from` has them; all of them (a re-fret)
        when no voicing of the column does. */
    Range allowedAfter (HeldStrings from, bool& refret) const
    {
        const auto first = std::lower_bound (groups.begin(), groups.end(), std::make_pair (from, size_t (0)));
        auto last = first;
        while (last != groups.end() && last->first == from)
            ++last;

        refret = present.empty() ? first == last : !std::binary_search (present.begin(), present.end(), from);
        if (refret)
            return { groups.data(), groups.data() + groups.size() };
        return { groups.data() + (first - groups.begin()), groups.data() + (last - groups.begin()) };
    }
};

struct Choice
{
    std::vector<Shape> shapes;
    std::vector<bool> refretted;
};

Choice chooseColumnByColumn (const std::vector<Step>& steps, const Tuning& tuning);

/** Least total movement by dynamic programming from the last column back: cost[i][k] is the
    least movement from the k-th candidate of column i to the end. Going forward again, each
    column takes the best-ranked candidate that keeps to that least cost. */
Choice chooseWholePiece (const std::vector<Step>& steps, const Tuning& tuning)
{
    const size_t n = steps.size();
    Choice choice;
    if (n == 0)
        return choice;

    const bool capped = std::any_of (steps.begin(), steps.end(),
                                     [] (const Step& step) { return step.candidates->size() > mostCandidates; });
    const std::vector<Shape> editors = capped ? chooseColumnByColumn (steps, tuning).shapes : std::vector<Shape>();

    std::vector<Options> options;
    options.reserve (n);
    for (size_t i = 0; i < n; ++i)
        options.emplace_back (steps[i], tuning, capped ? &editors[i] : nullptr);

    constexpr std::int64_t unreachable = std::numeric_limits<std::int64_t>::max();
    std::vector<std::vector<std::int64_t>> cost (n);
    cost[n - 1].assign (options[n - 1].indices.size(), 0);
    for (size_t i = n - 1; i > 0; --i)
    {
        const Options& before = options[i - 1];
        const auto& candidates = *steps[i - 1].candidates;
        cost[i - 1].assign (before.indices.size(), unreachable);
        for (size_t a = 0; a < before.indices.size(); ++a)
        {
            bool refret = false;
            const auto allowed =
                options[i].allowedAfter (heldStrings (candidates[before.indices[a]], steps[i].held, tuning), refret);
            std::int64_t least = unreachable;
            for (auto* entry = allowed.first; entry != allowed.second; ++entry)
                if (cost[i][entry->second] != unreachable)
                    least = std::min (least, distance (before.frets[a], options[i].frets[entry->second]) +
                                                 cost[i][entry->second]);
            cost[i - 1][a] = least;
        }
    }

    size_t chosen = (size_t)(std::min_element (cost[0].begin(), cost[0].end()) - cost[0].begin());
    choice.shapes.push_back ((*steps[0].candidates)[options[0].indices[chosen]]);
    choice.refretted.push_back (false);

    for (size_t i = 1; i < n; ++i)
    {
        bool refret = false;
        const auto allowed =
            options[i].allowedAfter (heldStrings (choice.shapes.back(), steps[i].held, tuning), refret);
        const std::int64_t target = cost[i - 1][chosen];
        size_t next = std::numeric_limits<size_t>::max();
        for (auto* entry = allowed.first; entry != allowed.second; ++entry)
            if (entry->second < next && cost[i][entry->second] != unreachable &&
                distance (options[i - 1].frets[chosen], options[i].frets[entry->second]) + cost[i][entry->second] ==
                    target)
                next = entry->second;

        chosen = next;
        choice.shapes.push_back ((*steps[i].candidates)[options[i].indices[chosen]]);
        choice.refretted.push_back (refret && !steps[i].held.empty());
    }
    return choice;
}

/** A guitarist's fingering over the whole piece (core/Fingering.h), on the columns' ranked
    voicings. Where unison strings give more than the usual few, the best-ranked take part, with
    the best-ranked one of each way to hold the sustained notes that a voicing before offers, so
    that a held note moves only where no voicing keeps it. */
Choice chooseNaturally (const std::vector<Step>& steps, const Tuning& tuning, const FingeringWeights& weights)
{
    const size_t n = steps.size();
    std::vector<std::vector<Shape>> taking (n);
    std::vector<FingeringColumn> columns (n);
    std::vector<HeldStrings> candidateKeys;
    for (size_t i = 0; i < n; ++i)
    {
        const auto& all = *steps[i].candidates;
        const Notes& held = steps[i].held;
        FingeringColumn& column = columns[i];
        column.struck = steps[i].moment->starts;
        if (i > 0)
            for (const Shape& shape : *columns[i - 1].voicings)
                column.keysBefore.push_back (heldStrings (shape, held, tuning));

        // Where the candidates hold the sustained notes, worked out once: the best-ranked that
        // take part, or all of them where a hold kept from before is looked for among the rest.
        const bool capped = all.size() > mostCandidates;
        const bool searching = capped && i > 0 && !held.empty();
        const size_t keyed = searching ? all.size() : std::min (all.size(), mostCandidates);
        candidateKeys.clear();
        for (size_t k = 0; k < keyed; ++k)
            candidateKeys.push_back (heldStrings (all[k], held, tuning));

        column.voicings = &all;
        if (!capped)
        {
            column.keys = candidateKeys;
            continue;
        }

        std::vector<Shape>& some = taking[i];
        some.assign (all.begin(), all.begin() + (std::ptrdiff_t)mostCandidates);
        column.keys.assign (candidateKeys.begin(), candidateKeys.begin() + (std::ptrdiff_t)mostCandidates);
        if (searching)
            for (const HeldStrings wanted : column.keysBefore)
            {
                // The first voicing of all that holds the notes as this earlier one does.
                const auto keeps = std::find (candidateKeys.begin(), candidateKeys.end(), wanted);
                if (keeps == candidateKeys.end())
                    continue;
                const Shape& keeping = all[(size_t)(keeps - candidateKeys.begin())];
                if (std::find (some.begin(), some.end(), keeping) == some.end())
                {
                    some.push_back (keeping);
                    column.keys.push_back (*keeps);
                }
            }
        column.voicings = &some;
    }

    const std::vector<size_t> chosen = fingerNaturally (columns, tuning, weights);
    Choice choice;
    for (size_t i = 0; i < n; ++i)
    {
        const bool moved = i > 0 && columns[i].keys[chosen[i]] != columns[i].keysBefore[chosen[i - 1]];
        choice.shapes.push_back ((*columns[i].voicings)[chosen[i]]);
        choice.refretted.push_back (moved);
    }
    return choice;
}

/** The editor's rule: each column's voicings ranked against the one chosen before it, the first
    that keeps the held notes in place (or the first of all when none does). Each step is kept
    by what it depends on, since real music, and the long lists of unison tunings, repeat. */
Choice chooseColumnByColumn (const std::vector<Step>& steps, const Tuning& tuning)
{
    struct Pick
    {
        Shape shape;
        bool refretted = false;
    };
    std::unordered_map<Notes, Pick, NotesHash> picks;

    Choice choice;
    for (size_t i = 0; i < steps.size(); ++i)
    {
        const Step& step = steps[i];
        const Shape previous = i == 0 ? Shape::unplayed ((int)tuning.size()) : choice.shapes.back();

        // The placed notes, the held ones and the previous shape (none for the first column).
        Notes key = step.placed;
        key.push_back (std::numeric_limits<int>::min());
        key.insert (key.end(), step.held.begin(), step.held.end());
        key.push_back (i == 0 ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max());
        key.insert (key.end(), previous.frets.begin(), previous.frets.end());

        auto found = picks.find (key);
        if (found == picks.end())
        {
            const std::vector<Shape> ranked = step.placed.empty()
                                                  ? std::vector<Shape> (1, Shape::unplayed ((int)tuning.size()))
                                                  : shapes (step.placed, tuning, i == 0 ? nullptr : &previous);
            const FollowingVoicing follows = voicingKeepingHeld (ranked, previous, step.held, tuning);
            const Pick pick{ ranked[follows.index], follows.refretted };
            found = picks.emplace (std::move (key), pick).first;
        }

        choice.shapes.push_back (found->second.shape);
        choice.refretted.push_back (found->second.refretted);
    }
    return choice;
}

Arrangement arrangementOf (const std::vector<Step>& steps, const Choice& choice, Voicings& voicings)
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
        column.chords = voicings.chordsOf (moment.notes);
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
    return arrangementOf (steps, rule (steps, tuning), voicings);
}
} // namespace

//==============================================================================
FollowingVoicing voicingKeepingHeld (const std::vector<Shape>& ranked, const Shape& previous,
                                     const std::vector<int>& held, const Tuning& tuning)
{
    // Where the previous voicing plays each held note; a string and a pitch fix the fret.
    std::vector<size_t> strings;
    for (const int note : held)
        if (const int s = stringOf (previous, note, tuning); s >= 0)
            strings.push_back ((size_t)s);

    for (size_t k = 0; k < ranked.size(); ++k)
        if (std::all_of (strings.begin(), strings.end(),
                         [&] (size_t s) { return ranked[k].frets[s] == previous.frets[s]; }))
            return { k, false };
    return { 0, true };
}

Arrangement arrange (const std::vector<TimedNote>& notes, const Tuning& tuning)
{
    return arrangeWith (notes, tuning, chooseWholePiece);
}

Arrangement arrange (const std::vector<TimedNote>& notes, const Tuning& tuning, Fingering fingering,
                     const FingeringWeights& weights)
{
    if (fingering == Fingering::leastMovement)
        return arrange (notes, tuning);
    return arrangeWith (notes, tuning,
                        [&weights] (const std::vector<Step>& steps, const Tuning& t)
                        { return chooseNaturally (steps, t, weights); });
}

Arrangement arrangeColumnByColumn (const std::vector<TimedNote>& notes, const Tuning& tuning)
{
    return arrangeWith (notes, tuning, chooseColumnByColumn);
}

} // namespace fretlumen
