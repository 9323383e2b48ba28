#include "core/Fingering.h"

#include <algorithm>
#include <limits>

namespace fretlumen
{

namespace
{
// One finger per fret: the index finger's fret and the three above it lie under the hand.
constexpr int fingersSpan = 3;

// No fretted note yet: the hand has not taken a position.
constexpr int unplaced = 0;

constexpr int firstPosition = 1;

// Chords are rooted on a guitar's two lowest-tuned strings where they can be, and on the
// strings an extended-range guitar has below them.
int lastRootString (const Tuning& tuning)
{
    return 1 + std::max (0, (int)tuning.size() - guitarStrings);
}

using Cost = std::int64_t;

/** What the cost model reads off one voicing, derived once. */
struct Traits
{
    Shape shape;
    int lowest = 0; // lowest and highest fretted fret; 0 when nothing is fretted
    int highest = 0;
    int opensByChoice = 0; // open strings struck whose note could be fretted elsewhere
    Cost ownCost = 0;      // what the voicing costs wherever the hand sits

    bool fretted() const { return highest > 0; }

    /** The lowest index-finger fret from which the hand reaches every fretted note; the
        highest is the lowest fretted note. A five-fret chord is reached only from its lowest
        fret, with a stretch. */
    int firstHand() const { return std::min (lowest, std::max (firstPosition, highest - fingersSpan)); }
};

/** How many strings are tuned below the string (those in unison with it count when they lie on
    the thumb's side of it): its index on a tuning that rises string by string, and the truth on a
    re-entrant one, whose thumb's-side string is not its lowest. */
int pitchRank (int string, const Tuning& tuning)
{
    int rank = 0;
    for (int s = 0; s < (int)tuning.size(); ++s)
        rank +=
            tuning[(size_t)s] < tuning[(size_t)string] || (tuning[(size_t)s] == tuning[(size_t)string] && s < string);
    return rank;
}

bool frettable (int note, int openString, const Tuning& tuning)
{
    for (size_t s = 0; s < tuning.size(); ++s)
    {
        if ((int)s == openString)
            continue;
        if (fretOf (note, tuning[s]) >= 1)
            return true;
    }
    return false;
}

Traits traitsOf (const Shape& shape, const std::vector<int>& struck, const Tuning& tuning, const FingeringWeights& w)
{
    Traits t;
    t.shape = shape;
    int firstStruck = -1, lastStruck = -1, played = 0, struckStrings = 0;
    int lowestNote = std::numeric_limits<int>::max(), rootString = 0;
    for (int s = 0; s < (int)shape.frets.size(); ++s)
    {
        const int fret = shape.frets[(size_t)s];
        if (fret < 0)
            continue;
        ++played;
        const int note = tuning[(size_t)s] + fret;
        const bool isStruck = std::binary_search (struck.begin(), struck.end(), note);
        if (isStruck)
        {
            if (firstStruck < 0)
                firstStruck = s;
            lastStruck = s;
            ++struckStrings;
        }
        if (note < lowestNote)
        {
            lowestNote = note;
            rootString = s;
        }
        if (fret >= 1)
        {
            t.lowest = t.highest == 0 ? fret : std::min (t.lowest, fret);
            t.highest = std::max (t.highest, fret);
        }
        else if (isStruck && frettable (note, s, tuning))
        {
            ++t.opensByChoice;
        }
    }

    const int gaps = struckStrings > 0 ? lastStruck - firstStruck + 1 - struckStrings : 0;
    t.ownCost = (Cost)w.gap * gaps;
    if (played >= 2)
        t.ownCost += (Cost)w.rootString * std::max (0, pitchRank (rootString, tuning) - lastRootString (tuning));
    if (t.highest - t.lowest > fingersSpan)
        t.ownCost += w.stretch;
    return t;
}

/** What a voicing costs with the hand at `hand`. */
Cost placeCost (const Traits& t, int hand, const FingeringWeights& w)
{
    Cost cost = t.ownCost;
    if (hand != unplaced)
    {
        cost += (Cost)w.height * std::max (0, hand - w.homeFret);
        cost += (Cost)w.openAway * t.opensByChoice * std::max (0, hand - firstPosition);
    }
    return cost;
}

Cost shiftCost (int from, int to, const FingeringWeights& w)
{
    if (from == unplaced || from == to)
        return 0;
    return w.shift;
}

/** The semitones by which `now` is `before` moved as a whole, when it is. */
bool movedBy (const std::vector<int>& before, const std::vector<int>& now, int& by)
{
    if (before.size() != now.size() || now.empty())
        return false;
    by = now[0] - before[0];
    for (size_t i = 1; i < now.size(); ++i)
        if (now[i] - before[i] != by)
            return false;
    return true;
}

void pitchesOf (const Shape& shape, const Tuning& tuning, std::vector<int>& notes)
{
    notes.clear();
    for (size_t s = 0; s < shape.frets.size(); ++s)
        if (shape.frets[s] >= 0)
            notes.push_back (tuning[s] + shape.frets[s]);
    std::sort (notes.begin(), notes.end());
}

constexpr Cost unreachable = std::numeric_limits<Cost>::max();

/** The cheapest state found so far for some way in; the earlier state on ties. */
struct Entry
{
    Cost cost = unreachable;
    size_t from = 0;
};

void offer (Entry& entry, Cost cost, size_t from)
{
    if (cost < entry.cost || (cost == entry.cost && cost != unreachable && from < entry.from))
        entry = { cost, from };
}

// Entries by the hand position of the state before (0 to the highest fret), and one for all.
constexpr size_t anyHand = highestFret + 1;

struct Group
{
    HeldStrings heldStrings = 0;
    std::vector<Entry> entries;
};

// The group of the states before whose held notes no voicing keeps: any voicing may follow them.
constexpr size_t freeGroup = 0;

void resetEntries (std::vector<Entry>& entries)
{
    entries.assign (anyHand + 1, Entry{});
}

struct State
{
    size_t voicing = 0;
    int hand = unplaced;
    Cost cost = 0;
    size_t from = 0; // the state of the column before
};
} // namespace

std::vector<size_t> fingerNaturally (const std::vector<FingeringColumn>& columns, const Tuning& tuning,
                                     const FingeringWeights& w)
{
    const size_t n = columns.size();
    std::vector<size_t> chosen (n, 0);
    if (n == 0)
        return chosen;

    // Every column's states one after the other: column i's begin at first[i].
    std::vector<State> states;
    std::vector<size_t> first (n + 1, 0);
    std::vector<Traits> before, now;
    std::vector<int> notesBefore;
    std::vector<int> hands; // the hand positions reached in the column before
    std::vector<Group> groups (1);
    std::vector<int> notesNow;
    std::vector<size_t> sameForm, firstKeeping, nextKeeping;
    std::vector<size_t> groupOf; // the group that each voicing of the column before joins
    constexpr size_t none = std::numeric_limits<size_t>::max();

    for (size_t i = 0; i < n; ++i)
    {
        first[i] = states.size();
        const FingeringColumn& column = columns[i];
        const auto& voicings = *column.voicings;
        // Real music repeats its chords: the same voicings as before need no new look.
        const bool repeated = i > 0 && *columns[i - 1].voicings == voicings && columns[i - 1].struck == column.struck;
        if (repeated)
        {
            now = before;
        }
        else
        {
            now.clear();
            for (const Shape& shape : voicings)
                now.push_back (traitsOf (shape, column.struck, tuning, w));
            pitchesOf (voicings.front(), tuning, notesNow);
        }

        // A chord played again, or moved as a whole, is expected in the same form: on the same
        // strings, every fret moved alike. Open strings move too, as a barre.
        int by = 0;
        const bool formMatters =
            i > 0 && (repeated || movedBy (notesBefore, notesNow, by)) && (by == 0 || notesNow.size() >= 2);
        sameForm.assign (before.size(), voicings.size());
        if (repeated)
            for (size_t j = 0; j < before.size(); ++j)
                sameForm[j] = j;
        else if (formMatters)
            for (size_t j = 0; j < before.size(); ++j)
            {
                Shape moved = before[j].shape;
                for (int& fret : moved.frets)
                    if (fret >= 0)
                        fret += by;
                sameForm[j] = (size_t)(std::find (voicings.begin(), voicings.end(), moved) - voicings.begin());
            }

        // The cheapest way into each hand position, over the states of the column before that a
        // voicing here may follow: those whose held notes no voicing here keeps (any voicing may
        // follow them), and those of each way of holding them. A voicing then costs the cheaper
        // of staying and shifting, plus its form where the chord moved, without visiting every
        // state before it again.
        std::vector<Entry>& free = groups[freeGroup].entries;
        groups.resize (1);
        resetEntries (free);
        // The states before that keep each voicing's form, as lists threaded through `nextKeeping`.
        firstKeeping.assign (now.size(), none);
        const size_t previousFirst = i > 0 ? first[i - 1] : 0;
        nextKeeping.assign (first[i] - previousFirst, none);
        if (i > 0)
        {
            // The groups depend only on the voicings before, not on the hand: one for each way
            // of holding that some voicing here keeps, in order of first appearance.
            groupOf.assign (column.heldStringsBefore.size(), freeGroup);
            for (size_t j = 0; j < column.heldStringsBefore.size(); ++j)
            {
                const HeldStrings held = column.heldStringsBefore[j];
                if (std::find (column.heldStrings.begin(), column.heldStrings.end(), held) == column.heldStrings.end())
                    continue;
                size_t g = freeGroup + 1;
                while (g < groups.size() && groups[g].heldStrings != held)
                    ++g;
                if (g == groups.size())
                {
                    groups.emplace_back();
                    groups.back().heldStrings = held;
                    resetEntries (groups.back().entries);
                }
                groupOf[j] = g;
            }

            for (size_t p = 0; p < first[i] - previousFirst; ++p)
            {
                const State& from = states[previousFirst + p];
                Group& group = groups[groupOf[from.voicing]];
                offer (group.entries[(size_t)from.hand], from.cost, p);
                offer (group.entries[anyHand], from.cost, p);
                if (formMatters && sameForm[from.voicing] < now.size())
                {
                    nextKeeping[p] = firstKeeping[sameForm[from.voicing]];
                    firstKeeping[sameForm[from.voicing]] = p;
                }
            }
        }

        for (size_t k = 0; k < now.size(); ++k)
        {
            const Traits& t = now[k];
            const Group* own = nullptr;
            for (size_t g = 1; g < groups.size(); ++g)
                if (groups[g].heldStrings == column.heldStrings[k])
                    own = &groups[g];

            const auto place = [&] (int hand)
            {
                State best{ k, hand, placeCost (t, hand, w), 0 };
                if (i == 0)
                {
                    states.push_back (best);
                    return;
                }

                Entry way;
                const auto reach = [&] (const Group& group)
                {
                    offer (way, group.entries[(size_t)hand].cost, group.entries[(size_t)hand].from);
                    if (t.fretted())
                    {
                        // From no position yet the hand moves for free; from any other it shifts.
                        const Entry& fresh = group.entries[(size_t)unplaced];
                        offer (way, fresh.cost, fresh.from);
                        const Entry& any = group.entries[anyHand];
                        offer (way, any.cost == unreachable ? unreachable : any.cost + w.shift, any.from);
                    }
                };
                reach (groups[0]);
                if (own != nullptr)
                    reach (*own);
                if (way.cost != unreachable && formMatters)
                    way.cost += w.form;

                // The states that keep the chord's form pay no form cost.
                if (formMatters)
                    for (size_t p = firstKeeping[k]; p != none; p = nextKeeping[p])
                    {
                        const State& from = states[previousFirst + p];
                        const bool allowed = groupOf[from.voicing] == freeGroup ||
                                             column.heldStringsBefore[from.voicing] == column.heldStrings[k];
                        if (!allowed || (!t.fretted() && from.hand != hand))
                            continue;
                        offer (way, from.cost + shiftCost (from.hand, hand, w), p);
                    }

                if (way.cost == unreachable)
                    return;
                best.cost += way.cost;
                best.from = way.from;
                states.push_back (best);
            };

            if (t.fretted())
                for (int hand = t.firstHand(); hand <= t.lowest; ++hand)
                    place (hand);
            else if (i == 0)
                place (unplaced);
            else
                for (const int hand : hands) // the hand stays where it was
                    place (hand);
        }

        hands.clear();
        for (size_t p = first[i]; p < states.size(); ++p)
            hands.push_back (states[p].hand);
        std::sort (hands.begin(), hands.end());
        hands.erase (std::unique (hands.begin(), hands.end()), hands.end());

        std::swap (before, now);
        notesBefore = notesNow;
    }

    // The cheapest end, the better-ranked voicing on ties; then back to the start.
    first[n] = states.size();
    size_t at = first[n - 1];
    for (size_t p = at + 1; p < first[n]; ++p)
        if (states[p].cost < states[at].cost)
            at = p;
    for (size_t i = n; i-- > 0;)
    {
        chosen[i] = states[at].voicing;
        at = i > 0 ? first[i - 1] + states[at].from : 0;
    }
    return chosen;
}

} // namespace fretlumen
