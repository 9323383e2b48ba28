#include "core/Choice.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

namespace fretlumen::arranging
{

namespace
{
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
            groups.emplace_back (heldStringsOf (shape, step.held, tuning), k);
        }
        std::sort (groups.begin(), groups.end());

        // With nothing held, every candidate agrees with every other: one group.
        if (indices.size() < candidates.size() && !step.held.empty())
        {
            for (const Shape& shape : candidates)
                present.push_back (heldStringsOf (shape, step.held, tuning));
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

} // namespace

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
    // Column i's frets and costs in the order of its groups, side by side: the inner loop reads
    // them for every candidate before.
    std::vector<Frets> fretsInOrder;
    std::vector<std::int64_t> costInOrder;
    for (size_t i = n - 1; i > 0; --i)
    {
        const Options& before = options[i - 1];
        const Options& after = options[i];
        const auto& candidates = *steps[i - 1].candidates;
        fretsInOrder.clear();
        costInOrder.clear();
        for (const auto& entry : after.groups)
        {
            fretsInOrder.push_back (after.frets[entry.second]);
            costInOrder.push_back (cost[i][entry.second]);
        }
        cost[i - 1].assign (before.indices.size(), unreachable);
        for (size_t a = 0; a < before.indices.size(); ++a)
        {
            bool refret = false;
            const auto allowed =
                after.allowedAfter (heldStringsOf (candidates[before.indices[a]], steps[i].held, tuning), refret);
            const size_t end = (size_t)(allowed.second - after.groups.data());
            std::int64_t least = unreachable;
            for (size_t e = (size_t)(allowed.first - after.groups.data()); e < end; ++e)
                if (costInOrder[e] != unreachable)
                    least = std::min (least, distance (before.frets[a], fretsInOrder[e]) + costInOrder[e]);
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
            options[i].allowedAfter (heldStringsOf (choice.shapes.back(), steps[i].held, tuning), refret);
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

} // namespace fretlumen::arranging
