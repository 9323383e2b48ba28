#include "core/Fingering.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>

namespace fretlumen
{

namespace
{
constexpr int numStrings = 6;
constexpr int maxSpan = 4;

// One finger per fret: the index finger's fret and the three above it lie under the hand.
constexpr int fingersSpan = 3;

// No fretted note yet: the hand has not taken a position.
constexpr int unplaced = 0;

constexpr int firstPosition = 1;

// Chords are rooted on the lowest two strings where they can be.
constexpr int lastRootString = 1;

using Cost = std::int64_t;

/** What the cost model reads off one voicing, derived once. */
struct Traits
{
    Shape shape;
    int lowest = 0; // lowest and highest fretted fret; 0 when nothing is fretted
    int highest = 0;
    int opensByChoice = 0; // open strings whose note could be fretted elsewhere
    int notes = 0;
    Cost ownCost = 0; // what the voicing costs wherever the hand sits

    bool fretted() const { return highest > 0; }

    /** The lowest index-finger fret from which the hand reaches every fretted note; the
        highest is the lowest fretted note. A five-fret chord is reached only from its lowest
        fret, with a stretch. */
    int firstHand() const { return std::min (lowest, std::max (firstPosition, highest - fingersSpan)); }
};

bool frettable (int note, int openString, const Tuning& tuning)
{
    for (size_t s = 0; s < (size_t)numStrings; ++s)
    {
        if ((int)s == openString)
            continue;
        const std::int64_t fret = (std::int64_t)note - tuning[s];
        if (fret >= 1 && fret <= highestFret)
            return true;
    }
    return false;
}

Traits traitsOf (const Shape& shape, const Tuning& tuning, const FingeringWeights& w)
{
    Traits t;
    t.shape = shape;
    int firstPlayed = -1, lastPlayed = -1, played = 0;
    int lowestNote = std::numeric_limits<int>::max(), rootString = 0;
    for (int s = 0; s < numStrings; ++s)
    {
        const int fret = shape.frets[(size_t)s];
        if (fret < 0)
            continue;
        ++played;
        if (firstPlayed < 0)
            firstPlayed = s;
        lastPlayed = s;
        const int note = tuning[(size_t)s] + fret;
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
        else if (frettable (note, s, tuning))
        {
            ++t.opensByChoice;
        }
    }
    t.notes = played;

    const int gaps = played > 0 ? lastPlayed - firstPlayed + 1 - played : 0;
    t.ownCost = (Cost)w.gap * gaps;
    if (played >= 2)
        t.ownCost += (Cost)w.rootString * std::max (0, rootString - lastRootString);
    if (t.highest - t.lowest >= maxSpan)
        t.ownCost += w.stretch;
    return t;
}

/** What a voicing costs with the hand at `hand`. */
Cost placeCost (const Traits& t, int hand, const FingeringWeights& w)
{
    Cost cost = t.ownCost;
    if (hand != unplaced)
    {
        cost += (Cost)w.height * std::abs (hand - w.homeFret);
        cost += (Cost)w.openAway * t.opensByChoice * std::max (0, hand - w.openReach);
    }
    return cost;
}

Cost shiftCost (int from, int to, const FingeringWeights& w)
{
    if (from == unplaced || from == to)
        return 0;
    return w.shift + (Cost)w.shiftPerFret * std::abs (to - from);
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

std::vector<int> pitchesOf (const Shape& shape, const Tuning& tuning)
{
    std::vector<int> notes;
    for (size_t s = 0; s < (size_t)numStrings; ++s)
        if (shape.frets[s] >= 0)
            notes.push_back (tuning[s] + shape.frets[s]);
    std::sort (notes.begin(), notes.end());
    return notes;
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

    std::vector<std::vector<State>> states (n);
    std::vector<Traits> before, now;
    std::vector<int> notesBefore;
    std::vector<int> hands; // the hand positions reached in the column before
    constexpr Cost unreachable = std::numeric_limits<Cost>::max();

    for (size_t i = 0; i < n; ++i)
    {
        const FingeringColumn& column = columns[i];
        const auto& voicings = *column.voicings;
        now.clear();
        for (const Shape& shape : voicings)
            now.push_back (traitsOf (shape, tuning, w));
        const std::vector<int> notesNow = pitchesOf (voicings.front(), tuning);

        // A chord played again, or moved as a whole, is expected in the same form: the same
        // strings, every fret moved alike. Open strings move too, as a barre.
        std::vector<size_t> sameForm (before.size(), voicings.size());
        int by = 0;
        const bool formMatters = i > 0 && movedBy (notesBefore, notesNow, by) && (by == 0 || notesNow.size() >= 2);
        if (formMatters)
            for (size_t j = 0; j < before.size(); ++j)
            {
                Shape moved = before[j].shape;
                for (int& fret : moved.frets)
                    if (fret >= 0)
                        fret += by;
                const auto at = std::find (voicings.begin(), voicings.end(), moved);
                sameForm[j] = (size_t)(at - voicings.begin());
            }

        // Which voicings of this column may follow each voicing of the column before.
        std::vector<bool> anyKeeps (before.size(), false);
        for (size_t j = 0; j < before.size(); ++j)
            anyKeeps[j] = std::find (column.keys.begin(), column.keys.end(), column.keysBefore[j]) != column.keys.end();

        std::vector<State>& here = states[i];
        here.clear();
        for (size_t k = 0; k < now.size(); ++k)
        {
            const Traits& t = now[k];
            std::vector<int> candidates;
            if (t.fretted())
                for (int hand = t.firstHand(); hand <= t.lowest; ++hand)
                    candidates.push_back (hand);
            else if (i == 0)
                candidates.push_back (unplaced);
            else
                candidates = hands; // the hand stays where it was

            for (const int hand : candidates)
            {
                State best{ k, hand, unreachable, 0 };
                const Cost own = placeCost (t, hand, w);
                if (i == 0)
                {
                    best.cost = own;
                }
                else
                {
                    const auto& previous = states[i - 1];
                    for (size_t p = 0; p < previous.size(); ++p)
                    {
                        const State& from = previous[p];
                        if (anyKeeps[from.voicing] && column.keys[k] != column.keysBefore[from.voicing])
                            continue;
                        if (!t.fretted() && from.hand != hand)
                            continue;
                        Cost cost = from.cost + own + shiftCost (from.hand, hand, w);
                        if (formMatters && sameForm[from.voicing] != k)
                            cost += w.form;
                        if (cost < best.cost)
                        {
                            best.cost = cost;
                            best.from = p;
                        }
                    }
                }
                if (best.cost != unreachable)
                    here.push_back (best);
            }
        }

        hands.clear();
        for (const State& state : here)
            hands.push_back (state.hand);
        std::sort (hands.begin(), hands.end());
        hands.erase (std::unique (hands.begin(), hands.end()), hands.end());

        std::swap (before, now);
        notesBefore = notesNow;
    }

    // The cheapest end, the better-ranked voicing on ties; then back to the start.
    const auto& last = states[n - 1];
    size_t at = 0;
    for (size_t p = 1; p < last.size(); ++p)
        if (last[p].cost < last[at].cost)
            at = p;
    for (size_t i = n; i-- > 0;)
    {
        chosen[i] = states[i][at].voicing;
        at = states[i][at].from;
    }
    return chosen;
}

} // namespace fretlumen
