#include "core/Fingering.h"

#include <algorithm>
#include <array>
#include <limits>
#include <memory>

namespace fretlumen
{

namespace
{
constexpr int firstPosition = 1;

constexpr double unreachable = std::numeric_limits<double>::infinity();

/** A shape's pitches, ascending, in a fixed array: asked of every column, so no heap. */
struct Pitches
{
    std::array<int, maxStrings> notes{};
    size_t size = 0;
};

Pitches pitchesOf (const Shape& shape, const Tuning& tuning)
{
    Pitches pitches;
    for (size_t s = 0; s < tuning.size(); ++s)
        if (shape.frets[s] >= 0)
            pitches.notes[pitches.size++] = tuning[s] + shape.frets[s];
    std::sort (pitches.notes.begin(), pitches.notes.begin() + (std::ptrdiff_t)pitches.size);
    return pitches;
}

/** The semitones by which `now` is `before` moved as a whole, when it is. */
bool movedBy (const Pitches& before, const Pitches& now, int& by)
{
    if (before.size != now.size || now.size == 0)
        return false;
    by = now.notes[0] - before.notes[0];
    for (size_t i = 1; i < now.size; ++i)
        if (now.notes[i] - before.notes[i] != by)
            return false;
    return true;
}

bool repeats (const FingeringColumn& before, const FingeringColumn& now)
{
    return *before.voicings == *now.voicings && before.struck == now.struck;
}

Shape movedShape (Shape shape, int by)
{
    for (int& fret : shape.frets)
        if (fret >= 0)
            fret += by;
    return shape;
}

/** The cheapest state found so far for some way in; the earlier state on ties. */
struct Entry
{
    double cost = unreachable;
    size_t from = 0;
};

bool reachable (double cost)
{
    return cost < unreachable;
}

void offer (Entry& entry, double cost, size_t from)
{
    const bool tie = !(cost < entry.cost) && !(entry.cost < cost);
    if (cost < entry.cost || (tie && reachable (cost) && from < entry.from))
        entry = { cost, from };
}

// Entries by the hand position of the state before, handUnplaced to the highest fret.
constexpr size_t handCount = highestFret + 1;

/** The states before that hold the sustained notes one way (or, the free group, in a way no
    voicing here keeps), the cheapest by hand, and the cheapest way from them to each hand. */
struct Group
{
    HeldStrings key = 0;
    std::array<Entry, handCount> byHand;
    std::array<Entry, handCount> into;
    std::array<bool, handCount> intoKnown;

    void reset (HeldStrings k)
    {
        key = k;
        byHand.fill (Entry{});
        into.fill (Entry{});
        intoKnown.fill (false);
    }
};

constexpr size_t freeGroup = 0;

struct State
{
    size_t voicing = 0;
    int hand = handUnplaced;
    double cost = 0;
    size_t from = 0; // the state of the column before
};

/** A state as the way back needs it, kept for every column: compact, since a long part has
    many. */
struct Trace
{
    std::uint32_t voicing = 0;
    std::int32_t hand = handUnplaced;
    std::uint32_t from = 0;
};

/** Every column's traces one after the other, in blocks that never move: a long part has many,
    and they are written once. */
class Traces
{
public:
    void push (const Trace& trace)
    {
        if (count % block == 0)
            blocks.push_back (std::make_unique<Trace[]> (block));
        blocks.back()[count++ % block] = trace;
    }

    const Trace& operator[] (size_t k) const { return blocks[k / block][k % block]; }
    size_t size() const { return count; }

private:
    static constexpr size_t block = 4096;
    std::vector<std::unique_ptr<Trace[]>> blocks;
    size_t count = 0;
};
} // namespace

HandRange handRange (const Shape& shape)
{
    int lowest = 0, highest = 0;
    for (const int fret : shape.frets)
        if (fret >= 1)
        {
            lowest = highest == 0 ? fret : std::min (lowest, fret);
            highest = std::max (highest, fret);
        }
    if (highest == 0)
        return {};
    return { std::min (lowest, std::max (firstPosition, highest - fingersSpan)), lowest };
}

bool formMatters (const std::vector<FingeringColumn>& columns, size_t i, const Tuning& tuning, int& by)
{
    by = 0;
    if (i == 0 || i >= columns.size())
        return false;
    if (repeats (columns[i - 1], columns[i]))
        return true;
    // Every voicing of a column plays the same notes: the first tells them.
    const Pitches before = pitchesOf (columns[i - 1].voicings->front(), tuning);
    const Pitches now = pitchesOf (columns[i].voicings->front(), tuning);
    return movedBy (before, now, by) && (by == 0 || now.size >= 2);
}

bool keepsForm (const std::vector<FingeringColumn>& columns, size_t i, size_t j, size_t k, int by)
{
    return movedShape ((*columns[i - 1].voicings)[j], by) == (*columns[i].voicings)[k];
}

bool mayFollow (const FingeringColumn& column, size_t j, size_t k)
{
    const HeldStrings key = column.heldStringsBefore[j];
    return column.heldStrings[k] == key ||
           std::find (column.heldStrings.begin(), column.heldStrings.end(), key) == column.heldStrings.end();
}

FingeringPath fingerPart (const std::vector<FingeringColumn>& columns, const Tuning& tuning,
                          const FingeringCosts& costs)
{
    const size_t n = columns.size();
    FingeringPath path;
    if (n == 0)
        return path;

    // The states of the column before and of this one; and of every column, for the way back,
    // one after the other: column i's begin at first[i].
    std::vector<State> previous, states;
    Traces traces;
    std::vector<size_t> first (n + 1, 0);
    std::vector<HandRange> ranges;
    std::vector<int> hands; // the hand positions reached in the column before
    std::array<double, handCount> shiftRow{};
    std::vector<Group> groups (1);
    size_t groupsInUse = 1;
    std::vector<size_t> sameForm, firstKeeping, nextKeeping;
    std::vector<size_t> groupOf; // the group that each voicing of the column before joins
    constexpr size_t none = std::numeric_limits<size_t>::max();

    for (size_t i = 0; i < n; ++i)
    {
        first[i] = traces.size();
        std::swap (previous, states);
        states.clear();
        const FingeringColumn& column = columns[i];
        const auto& voicings = *column.voicings;
        // Real music repeats its chords: the same voicings as before need no new look.
        const bool repeated = i > 0 && repeats (columns[i - 1], column);
        if (!repeated)
        {
            ranges.clear();
            for (const Shape& shape : voicings)
                ranges.push_back (handRange (shape));
        }

        // A chord played again, or moved as a whole, is expected in the same form: on the same
        // strings, every fret moved alike. Open strings move too, as a barre.
        int by = 0;
        const bool formCounts = formMatters (columns, i, tuning, by);
        const size_t countBefore = i > 0 ? columns[i - 1].voicings->size() : 0;
        if (formCounts) // and so where the chord repeats
        {
            sameForm.assign (countBefore, voicings.size());
            if (repeated)
                for (size_t j = 0; j < countBefore; ++j)
                    sameForm[j] = j;
            else
                for (size_t j = 0; j < countBefore; ++j)
                {
                    const Shape moved = movedShape ((*columns[i - 1].voicings)[j], by);
                    sameForm[j] = (size_t)(std::find (voicings.begin(), voicings.end(), moved) - voicings.begin());
                }
            firstKeeping.assign (voicings.size(), none);
            nextKeeping.assign (previous.size(), none);
        }
        const double formCost = formCounts ? costs.formChanged (i) : 0.0;

        // The cheapest way into each hand position over the states before that a voicing here may
        // follow: those whose held notes no voicing here keeps, and those of each way of holding
        // them. A voicing then costs the cheapest shift from any hand before, plus its form where
        // the chord moved, without visiting every state before it again.
        groupsInUse = 1;
        groups[freeGroup].reset (0);
        if (i > 0)
        {
            groupOf.assign (column.heldStringsBefore.size(), freeGroup);
            for (size_t j = 0; j < column.heldStringsBefore.size(); ++j)
            {
                const HeldStrings key = column.heldStringsBefore[j];
                if (std::find (column.heldStrings.begin(), column.heldStrings.end(), key) == column.heldStrings.end())
                    continue;
                size_t g = freeGroup + 1;
                while (g < groupsInUse && groups[g].key != key)
                    ++g;
                if (g == groupsInUse)
                {
                    if (groups.size() == groupsInUse)
                        groups.emplace_back();
                    groups[groupsInUse++].reset (key);
                }
                groupOf[j] = g;
            }

            for (size_t p = 0; p < previous.size(); ++p)
            {
                const State& from = previous[p];
                offer (groups[groupOf[from.voicing]].byHand[(size_t)from.hand], from.cost, p);
                if (formCounts && sameForm[from.voicing] < voicings.size())
                {
                    nextKeeping[p] = firstKeeping[sameForm[from.voicing]];
                    firstKeeping[sameForm[from.voicing]] = p;
                }
            }
        }

        /** The cheapest way from the group's states into the hand, shifting from wherever they sit. */
        const auto into = [&] (Group& group, int hand) -> const Entry&
        {
            if (!group.intoKnown[(size_t)hand])
            {
                costs.shifts (i, hands.data(), hands.size(), hand, shiftRow.data());
                Entry way;
                for (size_t k = 0; k < hands.size(); ++k)
                {
                    const Entry& at = group.byHand[(size_t)hands[k]];
                    if (reachable (at.cost))
                        offer (way, at.cost + shiftRow[k], at.from);
                }
                group.into[(size_t)hand] = way;
                group.intoKnown[(size_t)hand] = true;
            }
            return group.into[(size_t)hand];
        };

        for (size_t k = 0; k < voicings.size(); ++k)
        {
            const HandRange range = ranges[k];
            const bool fretted = range.first <= range.last;
            Group* own = nullptr;
            for (size_t g = 1; g < groupsInUse; ++g)
                if (groups[g].key == column.heldStrings[k])
                    own = &groups[g];

            const auto place = [&] (int hand)
            {
                State best{ k, hand, costs.place (i, k, hand), 0 };
                if (!reachable (best.cost))
                    return;
                if (i == 0)
                {
                    states.push_back (best);
                    return;
                }

                Entry way;
                const auto reach = [&] (Group& group)
                {
                    // Fretted, the hand comes from anywhere; open, it stays where it was.
                    const Entry& from = fretted ? into (group, hand) : group.byHand[(size_t)hand];
                    offer (way, from.cost, from.from);
                };
                reach (groups[freeGroup]);
                if (own != nullptr)
                    reach (*own);
                if (reachable (way.cost))
                    way.cost += formCost;

                // The states that keep the chord's form pay no form cost.
                if (formCounts)
                    for (size_t p = firstKeeping[k]; p != none; p = nextKeeping[p])
                    {
                        const State& from = previous[p];
                        if (!mayFollow (column, from.voicing, k) || (!fretted && from.hand != hand))
                            continue;
                        offer (way, from.cost + costs.shift (i, from.hand, hand), p);
                    }

                if (!reachable (way.cost))
                    return;
                best.cost += way.cost;
                best.from = way.from;
                states.push_back (best);
            };

            if (fretted)
                for (int hand = range.first; hand <= range.last; ++hand)
                    place (hand);
            else if (i == 0)
                place (handUnplaced);
            else
                for (const int hand : hands) // the hand stays where it was
                    place (hand);
        }

        if (states.empty())
            return {}; // no way through: the costs shut every state of this column

        for (const State& state : states)
            traces.push ({ (std::uint32_t)state.voicing, state.hand, (std::uint32_t)state.from });
        hands.clear();
        for (const State& state : states)
            hands.push_back (state.hand);
        std::sort (hands.begin(), hands.end());
        hands.erase (std::unique (hands.begin(), hands.end()), hands.end());
    }

    // The cheapest end, the better-ranked voicing on ties; then back to the start.
    first[n] = traces.size();
    size_t end = 0;
    for (size_t p = 1; p < states.size(); ++p)
        if (states[p].cost < states[end].cost)
            end = p;
    path.voicings.assign (n, 0);
    path.hands.assign (n, handUnplaced);
    for (size_t i = n, at = first[n - 1] + end; i-- > 0;)
    {
        path.voicings[i] = traces[at].voicing;
        path.hands[i] = traces[at].hand;
        at = i > 0 ? first[i - 1] + traces[at].from : 0;
    }
    return path;
}

} // namespace fretlumen
