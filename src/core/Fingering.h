#pragma once

// The search of a guitarist's fingering over a whole part: for every column one
// of its voicings, chosen together with where the hand sits (the fret under the
// index finger), so that the total cost is least. The search knows the lattice
// (which voicings may follow which, where the hand can sit for each) and asks a
// cost model what each step costs; it does not know where the costs come from
// (core/FingeringFeatures.h). Plain C++17, no JUCE; pure functions.

#include "core/MusicTheory.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace fretlumen
{

/** How a part's voicings are chosen. */
enum class Fingering
{
    natural,      // as a guitarist fingers it (fingerPart with the learned costs, core/FingeringFeatures.h)
    leastMovement // the least total movement
};

/** The strings on which a shape plays the held notes (the notes sustained into a column from
    the one before), a digit each with one value above every string for a note not played
    (three bits up to seven strings, four for eight): two shapes agree on the held notes exactly
    when these are equal, since a string and a pitch fix the fret. */
using HeldStrings = std::uint32_t;

/** One column as the fingering sees it. `heldStrings` and `heldStringsBefore` say which voicings
    may follow which: voicing k of this column may follow voicing j of the column before when
    heldStrings[k] == heldStringsBefore[j] (they hold the sustained notes alike); when no voicing
    of this column holds them so, every one may. */
struct FingeringColumn
{
    /** The voicings the column may take, best-ranked first; at least one. */
    const std::vector<Shape>* voicings = nullptr;

    /** Where each voicing holds the notes sustained into this column. */
    std::vector<HeldStrings> heldStrings;

    /** The same for each voicing of the column before (empty for the first column). */
    std::vector<HeldStrings> heldStringsBefore;

    /** The notes struck here, ascending; the others sound on from before. */
    std::vector<int> struck;

    /** When each struck note ends, in the order of `struck` (seconds). */
    std::vector<double> struckEnds;

    /** When the column is struck (seconds). */
    double time = 0.0;
};

/** One finger per fret: the index finger's fret and the three above it lie under the hand. */
inline constexpr int fingersSpan = 3;

/** No fretted note yet: the hand has not taken a position. */
inline constexpr int handUnplaced = 0;

/** What the search weighs. Any cost may be infinite: that step is not taken. */
class FingeringCosts
{
public:
    virtual ~FingeringCosts() = default;

    /** Voicing k of column i with the index finger at `hand` (handUnplaced: nothing fretted yet). */
    virtual double place (std::size_t column, std::size_t voicing, int hand) const = 0;

    /** The hand moving from `from` (perhaps handUnplaced) to `to` on the way into the column. */
    virtual double shift (std::size_t column, int from, int to) const = 0;

    /** shift (column, from[k], to) for each of the `count` hands in `from`, into `costs`: the
        search asks a whole row at once. */
    virtual void shifts (std::size_t column, const int* from, std::size_t count, int to, double* costs) const
    {
        for (std::size_t k = 0; k < count; ++k)
            costs[k] = shift (column, from[k], to);
    }

    /** A chord repeated, or moved as a whole, that does not keep its form on the way into the
        column; never negative. */
    virtual double formChanged (std::size_t column) const = 0;
};

/** The voicing and the hand chosen in each column. */
struct FingeringPath
{
    std::vector<std::size_t> voicings;
    std::vector<int> hands;
};

/** The hand positions from which the voicing is played: from the lowest index-finger fret that
    reaches every fretted note (a five-fret chord only from its lowest fret, with a stretch) up
    to its lowest fretted note; none when nothing is fretted (the hand stays where it was). */
struct HandRange
{
    int first = handUnplaced;
    int last = handUnplaced - 1;
};
HandRange handRange (const Shape& shape);

/** Whether column i's chord is column i-1's played again or moved as a whole, so that its form is
    expected to be kept; `by` is then the move in semitones. */
bool formMatters (const std::vector<FingeringColumn>& columns, std::size_t i, const Tuning& tuning, int& by);

/** Whether voicing k of column i keeps the form of voicing j of the column before, moved by `by`. */
bool keepsForm (const std::vector<FingeringColumn>& columns, std::size_t i, std::size_t j, std::size_t k, int by);

/** Whether voicing k of column i may follow voicing j of the column before. */
bool mayFollow (const FingeringColumn& column, std::size_t j, std::size_t k);

/** The least total cost over the part: the earlier state on ties, the better-ranked voicing at
    the end. */
FingeringPath fingerPart (const std::vector<FingeringColumn>& columns, const Tuning& tuning,
                          const FingeringCosts& costs);

/** A search of the natural fingering's lattice: the voicing chosen in each column. */
using FingeringSearch =
    std::function<std::vector<std::size_t> (const std::vector<FingeringColumn>& columns, const Tuning& tuning)>;

} // namespace fretlumen
