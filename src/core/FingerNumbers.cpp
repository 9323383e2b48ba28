#include "core/FingerNumbers.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace fretlumen
{

namespace
{
// What a teacher avoids, in frets of a finger out of its place: a finger laid flat is harder than
// fingers beside each other a fret off, the index finger's barre less so than another finger's.
constexpr int indexBarreCost = 4;
constexpr int fingerBarreCost = 6;

// The notes fretted at one fret, strings ascending.
struct FretGroup
{
    int fret = 0;
    std::vector<int> strings;
    bool barreable = false; // every string from the first to the last is fretted here or higher
};

struct Choice
{
    int cost = 0;
    int fingerSum = 0; // among equal costs, fingers further from the index: it leaves the index free
    std::vector<int> numbers;
    std::vector<Barre> barres;

    bool betterThan (const Choice& o) const { return cost < o.cost || (cost == o.cost && fingerSum > o.fingerSum); }
};

struct Search
{
    std::vector<FretGroup> groups;
    int indexFret = 0;
    Choice working;
    std::optional<Choice> best;

    // How many frets the finger lies from its own, one finger per fret from the index finger's; the
    // little finger stretches to a fifth fret at a cost of one.
    int offPlace (int finger, int fret) const { return std::abs (finger - (fret - indexFret + indexFinger)); }

    void place (size_t g, int nextFinger)
    {
        if (g == groups.size())
        {
            if (!best || working.betterThan (*best))
                best = working;
            return;
        }

        const FretGroup& group = groups[g];
        const int count = (int)group.strings.size();

        // Each note a finger of its own, fingers rising across the strings.
        separate (g, 0, nextFinger, count);

        if (count >= 2 && group.barreable)
            for (int finger = nextFinger; finger <= littleFinger; ++finger)
            {
                const Choice saved = working;
                working.cost +=
                    offPlace (finger, group.fret) + (finger == indexFinger ? indexBarreCost : fingerBarreCost);
                working.fingerSum += finger;
                for (const int s : group.strings)
                    working.numbers[(size_t)s] = finger;
                working.barres.push_back ({ finger, group.fret, group.strings.front(), group.strings.back() });
                place (g + 1, finger + 1);
                working = saved;
            }
    }

    void separate (size_t g, int k, int nextFinger, int count)
    {
        const FretGroup& group = groups[g];
        if (k == count)
        {
            place (g + 1, nextFinger);
            return;
        }
        // Leave a finger for each note still to place here.
        for (int finger = nextFinger; finger <= littleFinger - (count - k - 1); ++finger)
        {
            const int s = group.strings[(size_t)k];
            const int cost = offPlace (finger, group.fret);
            working.cost += cost;
            working.fingerSum += finger;
            working.numbers[(size_t)s] = finger;
            separate (g, k + 1, finger + 1, count);
            working.cost -= cost;
            working.fingerSum -= finger;
        }
    }
};
} // namespace

Fingers fingers (const Shape& shape, std::optional<int> indexFret)
{
    const size_t strings = shape.frets.size();
    Fingers result;
    result.numbers.assign (strings, -1);

    int lowest = std::numeric_limits<int>::max(), highest = 0;
    bool open = false;
    for (size_t s = 0; s < strings; ++s)
    {
        const int fret = shape.frets[s];
        if (fret == 0)
        {
            result.numbers[s] = 0;
            open = true;
        }
        else if (fret >= 1)
        {
            lowest = std::min (lowest, fret);
            highest = std::max (highest, fret);
        }
    }
    if (highest == 0)
        return result;

    // The first position: the index at fret 1, each finger over its own fret up to the fourth.
    constexpr int firstPosition = 1;
    // A given position fits when the shape lies on the four fingers' frets from it; a stretch past
    // them only from the shape's own lowest fret.
    const auto fitsFrom = [&] (int index)
    {
        return index == lowest ? withinSpan (index, highest)
                               : index >= 1 && index < lowest && highest - index < littleFinger;
    };
    if (indexFret && fitsFrom (*indexFret))
        result.indexFret = *indexFret;
    else if (open && highest - firstPosition < littleFinger)
        result.indexFret = firstPosition;
    else
        result.indexFret = lowest;

    Search search;
    search.indexFret = result.indexFret;
    search.working.numbers = result.numbers;

    std::vector<int> frets;
    for (const int fret : shape.frets)
        if (fret >= 1)
            frets.push_back (fret);
    std::sort (frets.begin(), frets.end());
    frets.erase (std::unique (frets.begin(), frets.end()), frets.end());

    for (const int fret : frets)
    {
        FretGroup group;
        group.fret = fret;
        for (size_t s = 0; s < strings; ++s)
            if (shape.frets[s] == fret)
                group.strings.push_back ((int)s);

        group.barreable = true;
        for (int s = group.strings.front(); s <= group.strings.back(); ++s)
            group.barreable = group.barreable && shape.frets[(size_t)s] >= fret;
        search.groups.push_back (std::move (group));
    }
    // Past the stretch from the index finger no hand reaches.
    if (withinSpan (result.indexFret, highest))
        search.place (0, indexFinger);

    if (search.best)
    {
        result.numbers = std::move (search.best->numbers);
        result.barres = std::move (search.best->barres);
        return result;
    }

    result.fits = false;
    for (size_t s = 0; s < strings; ++s)
        if (const int fret = shape.frets[s]; fret >= 1)
            result.numbers[s] = (int)std::clamp ((std::int64_t)fret - result.indexFret + indexFinger,
                                                 (std::int64_t)indexFinger, (std::int64_t)littleFinger);
    return result;
}

} // namespace fretlumen
