/*
 * Checks the chord voicing search in two ways: against tables worked out by hand, and against a
 * plain exhaustive search run on random notes and tunings. The tables compare tab text in order,
 * so they pin both which voicings are found and how they rank. The random tests split those
 * questions: sorted copies are compared with the exhaustive search, while the untouched result
 * goes through a pairwise check of the ranking rules. A shape holds one fret per string in the
 * order of the tuning, negative for an unplayed string and 0 for an open one.
 */
#include "core/MusicTheory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <random>

namespace fretlumen
{

// gtest looks for PrintTo by argument-dependent lookup, which does not reach into an unnamed
// namespace, so this has to stay outside the one below. Failed comparisons then show a shape as [x
// 3  2  0  x  x].
void PrintTo (const Shape& shape, std::ostream* os)
{
    *os << "[" << shape.tab() << "]";
}

namespace
{

using Tabs = std::vector<std::string>;

Shape shapeOf (Shape::Frets frets)
{
    Shape shape;
    shape.frets = frets;
    return shape;
}

// Keeps the order of the shapes, so comparing the texts checks the ranking along with the content.
Tabs tabsOf (const std::vector<Shape>& shapes)
{
    Tabs tabs;
    for (const auto& shape : shapes)
        tabs.push_back (shape.tab());
    return tabs;
}

//==============================================================================
TEST (ShapeTab, writesSixTokensSeparatedByTwoSpaces)
{
    EXPECT_EQ (Shape().tab(), "x  x  x  x  x  x");
    EXPECT_EQ (shapeOf ({ 8, 10, 10, 9, 8, 8 }).tab(), "8  10  10  9  8  8");
    EXPECT_EQ (shapeOf ({ -1, 3, 2, 0, -1, -1 }).tab(), "x  3  2  0  x  x");
    // A negative fret of whatever size reads as x, down to INT_MIN, and a large one is written out
    // as it is, even beyond the 24 frets the search allows.
    EXPECT_EQ (shapeOf ({ -7, 24, 0, INT_MIN, 1, 99 }).tab(), "x  24  0  x  1  99");
}

TEST (ShapeEquality, comparesAllSixStrings)
{
    EXPECT_EQ (shapeOf ({ 0, 2, 2, 1, 0, 0 }), shapeOf ({ 0, 2, 2, 1, 0, 0 }));
    // An open string (0) and an unplayed one (-1) make different shapes, although both count as
    // fret 0 when movement is measured.
    EXPECT_NE (shapeOf ({ 0, 2, 2, 1, 0, 0 }), shapeOf ({ 0, 2, 2, 1, 0, -1 }));
    EXPECT_NE (shapeOf ({ 0, 2, 2, 1, 0, 0 }), shapeOf ({ 1, 2, 2, 1, 0, 0 }));
}

// One row of the table: the input of a search and the tab lines it must return, in rank order. An
// empty expected list means that no voicing exists.
struct ShapesCase
{
    const char* label;
    std::vector<int> notes;
    Tuning tuning;
    Shape::Frets previous; // all -1 stands for no previous shape
    Tabs expected;
};

constexpr Shape::Frets none{ -1, -1, -1, -1, -1, -1 };

TEST (Shapes, findsTheWorkedVoicingsInRankOrder)
{
    // Voicings on open strings alone come first, then the order goes by span of the fretted
    // strings, lowest fret, movement and fret sum. In the C major triad, 3 2 0 spans 1 from fret
    // 2, 8 7 x 0 spans 1 from fret 7, and 8 7 5 spans 3. Open strings take no part in the span,
    // which is why frets 8 and 7 can sit beside a 0.
    const ShapesCase cases[]{
        { "no notes", {}, standard, none, {} },
        { "seven notes", { 40, 41, 42, 43, 44, 45, 46 }, standard, none, {} },
        { "below the lowest string", { 39 }, standard, none, {} },
        { "drop D reaches it", { 39 }, dropD, none, { "1  x  x  x  x  x" } },
        { "one note, lowest fret first",
          { 55 },
          standard,
          none,
          { "x  x  x  0  x  x", "x  x  5  x  x  x", "x  10  x  x  x  x", "15  x  x  x  x  x" } },
        { "C major triad",
          { 48, 52, 55 },
          standard,
          none,
          { "x  3  2  0  x  x", "8  7  x  0  x  x", "8  7  5  x  x  x" } },
        { "crossed voicing is valid",
          { 45, 50 },
          standard,
          none,
          { "x  0  0  x  x  x", "5  x  0  x  x  x", "5  5  x  x  x  x", "10  0  x  x  x  x" } },
        { "movement outranks fret sum",
          { 45, 50 },
          standard,
          { 5, 5, -1, -1, -1, -1 },
          { "x  0  0  x  x  x", "5  5  x  x  x  x", "5  x  0  x  x  x", "10  0  x  x  x  x" } },
        { "open E major", { 40, 47, 52, 56, 59, 64 }, standard, none, { "0  2  2  1  0  0" } },
        { "open G major", { 43, 47, 50, 55, 59, 67 }, standard, none, { "3  2  0  0  0  3" } },
        { "barre C major", { 48, 55, 60, 64, 67, 72 }, standard, none, { "8  10  10  9  8  8" } },
        { "a repeated note is placed twice and gives equal shapes",
          { 55, 55 },
          standard,
          none,
          { "x  x  5  0  x  x", "x  x  5  0  x  x", "x  10  x  0  x  x", "x  10  x  0  x  x", "15  x  x  0  x  x",
            "15  x  x  0  x  x" } },
        { "one note out of range", { 48, 52, 100 }, standard, none, {} },
        { "negative note", { -3 }, standard, none, {} },
        { "note beyond MIDI range", { 130 }, standard, none, {} },
        { "extreme note", { INT_MIN }, { INT_MAX, 40, 45, 50, 55, 60 }, none, {} },
        { "span of five frets is too wide", { 43, 53 }, { 40, 45, 90, 90, 90, 90 }, none, {} },
        { "span of four fits", { 43, 52 }, { 40, 45, 90, 90, 90, 90 }, none, { "3  7  x  x  x  x" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        const Shape previous = shapeOf (c.previous);
        // The sentinel none goes in as a null pointer. For notes 45 and 50 after 5 5 x x x x, the
        // shape 5 5 moves 0 and 5 x 0 moves 5, so 5 5 leads; with no previous shape their fret
        // sums, 10 and 5, decide the other way.
        EXPECT_EQ (tabsOf (shapes (c.notes, c.tuning, c.previous == none ? nullptr : &previous)), c.expected);
    }
}

TEST (Shapes, elevenVoicingsOfHighCMajorStartCompact)
{
    const Tabs tabs = tabsOf (shapes ({ 60, 64, 67 }, standard, nullptr));
    // Ends the test if voicings are missing, because begin() + 3 below needs at least three
    // entries.
    ASSERT_EQ (tabs.size(), 11u);
    EXPECT_EQ (Tabs (tabs.begin(), tabs.begin() + 3),
               (Tabs{ "x  x  x  5  5  3", "x  x  10  x  8  0", "x  x  10  9  8  x" }));
}

TEST (Shapes, previousVoicingPullsTheLeastMovingOneForward)
{
    const Shape previous = shapeOf ({ -1, -1, 10, 9, 8, -1 });
    const Tabs tabs = tabsOf (shapes ({ 60, 64, 67 }, standard, &previous));
    ASSERT_EQ (tabs.size(), 11u);
    // The last two swap places against the test above. Both span 2 from fret 8, but 10 9 8 repeats
    // the previous shape and moves 0, while 10 x 8 0 gives up fret 9 and moves 9. The shape from
    // fret 3 stays in front because the lowest fret is weighed before movement.
    EXPECT_EQ (Tabs (tabs.begin(), tabs.begin() + 3),
               (Tabs{ "x  x  x  5  5  3", "x  x  10  9  8  x", "x  x  10  x  8  0" }));
}

//==============================================================================
// Brute force: every way of giving the notes distinct strings, kept when every fret is 0-24 and
// the fretted notes span at most four frets.
// Every way to give each note a string of its own, tried one note at a time; a note whose
// fret does not exist on a string is not placed there, which prunes nothing a full count keeps.
void placeRemaining (const std::vector<int>& notes, const Tuning& tuning, size_t next, Shape& shape,
                     std::vector<Shape>& found)
{
    // With a string found for the last note the branch is complete, and what remains is to judge
    // its span.
    if (next == notes.size())
    {
        // The limits start crossed, so that they stay crossed when no string is fretted.
        int lo = INT_MAX;
        int hi = INT_MIN;
        for (const int fret : shape.frets)
            if (fret >= 1)
            {
                lo = std::min (lo, fret);
                hi = std::max (hi, fret);
            }
        // Crossed limits mean open strings alone, which have no span to exceed. Testing that first
        // also keeps hi - lo from overflowing on the two INT limits.
        if (hi < lo || hi - lo <= 4)
            found.push_back (shape);
        return;
    }
    for (size_t s = 0; s < tuning.size(); ++s)
    {
        // The difference is taken in 64 bits because an extreme note minus an extreme open pitch
        // does not fit an int.
        const std::int64_t fret = (std::int64_t)notes[next] - tuning[s];
        // A fret of 0 or more marks a string that an earlier note has taken, so two notes cannot
        // share one.
        if (shape.frets[s] >= 0 || fret < 0 || fret > 24)
            continue;
        shape.frets[s] = (int)fret;
        placeRemaining (notes, tuning, next + 1, shape, found);
        // Frees the string again, so that the next string tried for this note, and the callers
        // further up, find the shape as they left it.
        shape.frets[s] = -1;
    }
}

std::vector<Shape> bruteForceShapes (const std::vector<int>& notes, const Tuning& tuning)
{
    std::vector<Shape> found;
    // Without the check for no notes, the search would finish at once and report the wholly
    // unplayed shape as a voicing. More notes than strings could not be placed anyway, so that
    // half just saves the search.
    if (notes.empty() || notes.size() > tuning.size())
        return found;
    Shape shape = Shape::unplayed ((int)tuning.size());
    placeRemaining (notes, tuning, 0, shape, found);
    return found;
}

// What the ranking speaks of, measured on one shape: the fretted strings' span and lowest fret
// (0 when nothing is fretted), the movement from a previous shape, and the sum of the frets.
struct Measures
{
    int span = 0;
    int lowest = 0;
    long long movement = 0;
    int fretSum = 0;
};

Measures measure (const Shape& shape, const Shape* previous)
{
    Measures m;
    int highest = 0;
    for (size_t s = 0; s < shape.frets.size(); ++s)
    {
        const int f = shape.frets[s];
        if (f >= 1)
        {
            m.lowest = m.lowest == 0 ? f : std::min (m.lowest, f);
            highest = std::max (highest, f);
            m.fretSum += f;
        }
        // An unplayed string counts as fret 0 in both shapes, so going from x to 5 costs 5 and
        // going from x to 0 costs nothing. The previous shape must have at least as many strings
        // as this one.
        if (previous != nullptr)
            m.movement += std::abs ((long long)std::max (f, 0) - std::max (previous->frets[s], 0));
    }
    // Both ends are still 0 when nothing is fretted, which makes the span 0 too.
    m.span = highest - m.lowest;
    return m;
}

/** The order's promised consequences, pair by neighbouring pair: voicings on open strings alone
    first; span before height; the lowest fret next; movement only between equal span and lowest
    fret, and before the fret sum; and, when no note repeats, never two equal shapes. */
::testing::AssertionResult rankedAsPromised (const std::vector<Shape>& ranked, const Shape* previous,
                                             bool distinctNotes)
{
    // Starts at the second shape, so a list of none or one passes. Neighbours are enough to
    // establish the ranking because its comparisons carry over from pair to pair.
    for (size_t i = 1; i < ranked.size(); ++i)
    {
        const Measures a = measure (ranked[i - 1], previous);
        const Measures b = measure (ranked[i], previous);
        const char* broken = nullptr;

        // The branches run from the strongest rule to the weakest, and a later one applies when
        // those before it are tied. A repeated note makes equal shapes legitimate, as 55 and 55 do
        // in the table, hence the distinctNotes condition on the last.
        if (a.lowest > 0 && b.lowest == 0)
            broken = "a voicing on open strings alone follows a fretted one";
        else if (a.span > b.span)
            broken = "a wider span comes first";
        else if (a.span == b.span && a.lowest > b.lowest)
            broken = "a higher lowest fret comes first at equal span";
        else if (a.span == b.span && a.lowest == b.lowest && a.movement > b.movement)
            broken = "more movement comes first at equal span and lowest fret";
        else if (a.span == b.span && a.lowest == b.lowest && a.movement == b.movement && a.fretSum > b.fretSum)
            broken = "a larger fret sum comes first with everything before it equal";
        else if (distinctNotes && ranked[i - 1] == ranked[i])
            broken = "two shapes are equal";

        if (broken != nullptr)
            return ::testing::AssertionFailure()
                   << broken << ": " << ranked[i - 1].tab() << " before " << ranked[i].tab();
    }
    return ::testing::AssertionSuccess();
}

// Plain lexicographic order, unrelated to the ranking; it serves to line up two lists for
// comparison.
bool byFrets (const Shape& a, const Shape& b)
{
    return a.frets < b.frets;
}

// Input for one random search. The previous shape is filled in either way, and hasPrevious decides
// whether the search gets to see it.
struct RandomCase
{
    std::vector<int> notes;
    Tuning tuning;
    Shape previous;
    bool hasPrevious;
};

RandomCase makeRandomCase (std::mt19937& random)
{
    // Both ends are included, so uniform (0, 5) has six outcomes.
    auto uniform = [&random] (int lo, int hi) { return std::uniform_int_distribution<int> (lo, hi) (random); };

    RandomCase c;
    switch (uniform (0, 5))
    {
    case 0:
        c.tuning = standard;
        break;
    case 1:
        c.tuning = dropD;
        break;
    case 2:
        c.tuning = dadgad;
        break;
    case 3: // anywhere in the parameter range, in any order
        for (auto& t : c.tuning)
            t = uniform (0, 103);
        break;
    default: // clustered, often not ascending and with equal strings, where many voicings exist
    {
        const int base = uniform (20, 80);
        for (auto& t : c.tuning)
            t = base + uniform (-6, 6);
        break;
    }
    }

    const int low = *std::min_element (c.tuning.begin(), c.tuning.end());
    // The highest pitch the tuning can reach: its highest open string at fret 24.
    const int high = *std::max_element (c.tuning.begin(), c.tuning.end()) + 24;
    const int count = uniform (1, 6);
    const int windowStart = uniform (low, high);
    for (int i = 0; i < count; ++i)
    {
        // One draw in ten gives a wild note and one in ten repeats an earlier one. The first note
        // has nothing to repeat, so it then falls through to the window.
        const int kind = uniform (0, 9);
        if (kind == 0)
            c.notes.push_back (uniform (-20, 140)); // often out of range
        else if (kind == 1 && !c.notes.empty())
            c.notes.push_back (c.notes[(size_t)uniform (0, (int)c.notes.size() - 1)]); // repeated
        else
            c.notes.push_back (windowStart + uniform (-4, 12)); // near each other, so voicings fit
    }

    c.hasPrevious = uniform (0, 1) == 1;
    for (auto& f : c.previous.frets) // often unplayed, as in a shown voicing
        f = uniform (0, 2) == 0 ? -1 : uniform (0, 24);
    return c;
}

TEST (Shapes, returnsExactlyTheBruteForceVoicingsRankedAsPromised)
{
    // A fixed seed makes a failure come back on the next run with the same standard library.
    std::mt19937 random (20240611);
    int nonEmpty = 0;
    for (int i = 0; i < 4000; ++i)
    {
        const RandomCase c = makeRandomCase (random);
        const Shape* previous = c.hasPrevious ? &c.previous : nullptr;
        SCOPED_TRACE (::testing::PrintToString (c.notes) + " on " + ::testing::PrintToString (c.tuning) +
                      (previous != nullptr ? " after " + c.previous.tab() : ""));

        const std::vector<Shape> result = shapes (c.notes, c.tuning, previous);
        nonEmpty += result.empty() ? 0 : 1;

        // Copies are sorted, since the ranking check below still needs the result in its own
        // order.
        std::vector<Shape> sortedResult = result;
        std::vector<Shape> expected = bruteForceShapes (c.notes, c.tuning);
        std::sort (sortedResult.begin(), sortedResult.end(), byFrets);
        std::sort (expected.begin(), expected.end(), byFrets);
        // Equal sorted lists mean the same shapes the same number of times, so a lost or doubled
        // voicing fails as well as a wrong one.
        ASSERT_EQ (sortedResult, expected);

        std::vector<int> distinct = c.notes;
        std::sort (distinct.begin(), distinct.end());
        // After sorting, repeats stand side by side, so finding no adjacent pair proves the notes
        // distinct.
        const bool distinctNotes = std::adjacent_find (distinct.begin(), distinct.end()) == distinct.end();
        ASSERT_TRUE (rankedAsPromised (result, previous, distinctNotes));

        // The order is total, so the order the notes come in cannot change it.
        std::vector<int> shuffled = c.notes;
        std::shuffle (shuffled.begin(), shuffled.end(), random);
        ASSERT_EQ (shapes (shuffled, c.tuning, previous), result);
    }
    EXPECT_GT (nonEmpty, 1000); // guards the generator: most cases must have voicings to compare
}

TEST (Shapes, findTheBruteForceVoicingsOnEveryNumberOfStrings)
{
    const Tuning tunings[] = {
        { 28, 33, 38, 43 },                 // bass
        { 23, 28, 33, 38, 43 },             // five-string bass
        { 35, 40, 45, 50, 55, 59, 64 },     // seven-string guitar
        { 30, 35, 40, 45, 50, 55, 59, 64 }, // eight-string guitar
        { 67, 60, 64, 69 },                 // ukulele: the string on the thumb's side is not the lowest
    };
    std::mt19937 random (20240612);
    auto uniform = [&random] (int lo, int hi) { return std::uniform_int_distribution<int> (lo, hi) (random); };

    for (const Tuning& tuning : tunings)
    {
        const int strings = (int)tuning.size();
        int nonEmpty = 0;
        for (int i = 0; i < 400; ++i)
        {
            std::vector<int> notes;
            // Starts from just below the first string's open pitch, so that some notes have no
            // place on it.
            const int start = uniform (tuning[0] - 2, tuning[0] + 20);
            for (int n = uniform (1, strings + 1); n > 0; --n) // one more than fits, at times
                notes.push_back (start + uniform (-3, 14));
            Shape previous = Shape::unplayed (strings);
            for (auto& f : previous.frets)
                f = uniform (0, 2) == 0 ? -1 : uniform (0, 24);
            const Shape* after = uniform (0, 1) == 1 ? &previous : nullptr;
            SCOPED_TRACE (::testing::PrintToString (notes) + " on " + ::testing::PrintToString (tuning));

            const std::vector<Shape> result = shapes (notes, tuning, after);
            nonEmpty += result.empty() ? 0 : 1;
            // The shapes must follow the tuning's number of strings and not a fixed six.
            for (const Shape& shape : result)
                ASSERT_EQ ((int)shape.frets.size(), strings) << shape.tab();

            std::vector<Shape> sortedResult = result, expected = bruteForceShapes (notes, tuning);
            std::sort (sortedResult.begin(), sortedResult.end(), byFrets);
            std::sort (expected.begin(), expected.end(), byFrets);
            ASSERT_EQ (sortedResult, expected);

            std::vector<int> distinct = notes;
            std::sort (distinct.begin(), distinct.end());
            ASSERT_TRUE (rankedAsPromised (result, after,
                                           std::adjacent_find (distinct.begin(), distinct.end()) == distinct.end()));
        }
        // Checked per tuning, so one that hardly yields voicings cannot hide behind the others.
        EXPECT_GT (nonEmpty, 100) << ::testing::PrintToString (tuning);
    }
}

} // namespace
} // namespace fretlumen
