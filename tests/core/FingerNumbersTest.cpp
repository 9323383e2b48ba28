#include "core/FingerNumbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <sstream>

namespace fretlumen
{
namespace
{

// A shape or finger line as a chord chart writes it, lowest string first: "x x 0 2 3 2".
std::vector<int> line (const std::string& text)
{
    std::vector<int> values;
    std::istringstream in (text);
    for (std::string token; in >> token;)
        values.push_back (token == "x" ? -1 : std::stoi (token));
    return values;
}

Shape shapeOf (const std::string& text)
{
    const auto frets = line (text);
    Shape shape = Shape::unplayed ((int)frets.size());
    for (size_t s = 0; s < frets.size(); ++s)
        shape.frets[s] = frets[s];
    return shape;
}

struct FingerCase
{
    const char* name;
    const char* shape;
    const char* fingers;
    std::vector<Barre> barres;
    int indexFret;
};

TEST (FingerNumbers, markShapesAsATeacherDoes)
{
    const FingerCase cases[]{
        { "D", "x x 0 2 3 2", "x x 0 1 3 2", {}, 1 },
        { "E", "0 2 2 1 0 0", "0 2 3 1 0 0", {}, 1 },
        { "A", "x 0 2 2 2 0", "x 0 1 2 3 0", {}, 1 },
        { "C", "x 3 2 0 1 0", "x 3 2 0 1 0", {}, 1 },
        { "A minor", "x 0 2 2 1 0", "x 0 2 3 1 0", {}, 1 },
        { "E minor", "0 2 2 0 0 0", "0 2 3 0 0 0", {}, 1 },
        { "D minor", "x x 0 2 3 1", "x x 0 2 3 1", {}, 1 },
        // The index lays flat over all six strings; ring and little finger on the A and D strings.
        { "F barre", "1 3 3 2 1 1", "1 3 4 2 1 1", { { 1, 1, 0, 5 } }, 1 },
        { "F minor barre", "1 3 3 1 1 1", "1 3 4 1 1 1", { { 1, 1, 0, 5 } }, 1 },
        // On the A string the index bars strings 5-1; the three notes at the third fret take a
        // finger each, which leaves the top string free to ring under the index.
        { "Bb barre", "x 1 3 3 3 1", "x 1 2 3 4 1", { { 1, 1, 1, 5 } }, 1 },
        { "B minor barre", "x 2 4 4 3 2", "x 1 3 4 2 1", { { 1, 2, 1, 5 } }, 2 },
        { "G5 power chord", "3 5 5 x x x", "1 3 4 x x x", {}, 3 },
        // Frets 3 to 7: the little finger stretches to the seventh, the middle finger reaches the fifth.
        { "C major 7 stretch", "x 3 5 x 5 7", "x 1 2 x 3 4", {}, 3 },
        { "open strings", "0 0 0 0 0 0", "0 0 0 0 0 0", {}, 0 },
        { "nothing played", "x x x x x x", "x x x x x x", {}, 0 },
        // Seven and eight strings: the barre spans the strings it holds, however many there are.
        { "F barre on seven strings", "x 1 3 3 2 1 1", "x 1 3 4 2 1 1", { { 1, 1, 1, 6 } }, 1 },
        { "barre over eight strings", "1 1 3 3 2 1 1 1", "1 1 3 4 2 1 1 1", { { 1, 1, 0, 7 } }, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const Fingers f = fingers (shapeOf (c.shape));
        EXPECT_EQ (f.numbers, line (c.fingers));
        EXPECT_EQ (f.barres, c.barres);
        EXPECT_EQ (f.indexFret, c.indexFret);
        EXPECT_TRUE (f.fits);
    }
}

TEST (FingerNumbers, followTheHandsPositionWhereItIsGiven)
{
    // A minor pentatonic in the fifth position: every note by the finger over its fret.
    struct Case
    {
        const char* shape;
        const char* fingers;
    };
    const Case box[]{
        { "5 x x x x x", "1 x x x x x" }, { "8 x x x x x", "4 x x x x x" }, { "x 7 x x x x", "x 3 x x x x" },
        { "x x 7 x x x", "x x 3 x x x" }, { "x x x 7 x x", "x x x 3 x x" }, { "x x x x 8 x", "x x x x 4 x" },
        { "x x x x x 5", "x x x x x 1" }, { "x x 5 7 x x", "x x 1 3 x x" }, { "x x x x 8 5", "x x x x 4 1" },
    };
    for (const auto& c : box)
    {
        SCOPED_TRACE (c.shape);
        const Fingers f = fingers (shapeOf (c.shape), 5);
        EXPECT_EQ (f.numbers, line (c.fingers));
        EXPECT_EQ (f.indexFret, 5);
    }

    // Without it a lone note is under the index; a position the shape does not fit is not taken.
    EXPECT_EQ (fingers (shapeOf ("x 7 x x x x")).numbers, line ("x 1 x x x x"));
    EXPECT_EQ (fingers (shapeOf ("x 7 x x x x"), 9).indexFret, 7);
    EXPECT_EQ (fingers (shapeOf ("x 3 5 5 x x"), 1).numbers, line ("x 1 3 4 x x"));
    // The first position where open strings ring: the third fret is the ring finger's.
    EXPECT_EQ (fingers (shapeOf ("x x 0 x 3 x")).numbers, line ("x x 0 x 3 x"));
}

// What every hand obeys, on every voicing of random chords: each fretted note one finger, a finger
// higher up the neck for a higher fret, one finger on two notes only as a barre over them.
TEST (FingerNumbers, everyVoicingIsFingeredAsAHandCan)
{
    std::mt19937 random (5);
    std::uniform_int_distribution<int> pitch (40, 76), count (1, 6);
    int fitted = 0, total = 0;
    for (int round = 0; round < 2000; ++round)
    {
        std::set<int> held;
        for (int n = count (random); n > 0; --n)
            held.insert (pitch (random));
        for (const Shape& shape : shapes ({ held.begin(), held.end() }, standard, nullptr))
        {
            const Fingers f = fingers (shape);
            ++total;
            if (!f.fits)
                continue;
            ++fitted;
            for (size_t a = 0; a < shape.frets.size(); ++a)
            {
                const int fa = shape.frets[a];
                ASSERT_EQ (f.numbers[a] <= 0, fa <= 0);
                if (fa <= 0)
                {
                    EXPECT_EQ (f.numbers[a], fa);
                    continue;
                }
                ASSERT_GE (f.numbers[a], indexFinger);
                ASSERT_LE (f.numbers[a], littleFinger);
                for (size_t b = 0; b < shape.frets.size(); ++b)
                {
                    const int fb = shape.frets[b];
                    if (a == b || fb <= 0)
                        continue;
                    if (fa < fb)
                    {
                        EXPECT_LT (f.numbers[a], f.numbers[b]) << shape.tab();
                    }
                    if (f.numbers[a] == f.numbers[b])
                    {
                        EXPECT_EQ (fa, fb) << shape.tab();
                        const auto barre = std::find_if (f.barres.begin(), f.barres.end(),
                                                         [&] (const Barre& r) {
                                                             return r.finger == f.numbers[a] &&
                                                                    r.fromString <= (int)std::min (a, b) &&
                                                                    r.toString >= (int)std::max (a, b);
                                                         });
                        EXPECT_NE (barre, f.barres.end()) << shape.tab();
                    }
                }
            }
            for (const Barre& barre : f.barres)
                for (int s = barre.fromString; s <= barre.toString; ++s)
                    EXPECT_GE (shape.frets[(size_t)s], barre.fret) << shape.tab();
        }
    }
    // Nearly every compact voicing has a hand; the rest need five fingers.
    EXPECT_GT (fitted, total * 9 / 10);
}

TEST (FingerNumbers, shapesNoHandFrets)
{
    // Five frets in a row on five strings: four fingers cannot.
    const Fingers f = fingers (shapeOf ("x 1 2 3 4 5"));
    EXPECT_FALSE (f.fits);
    EXPECT_EQ (f.numbers, line ("x 1 2 3 4 4"));
    EXPECT_TRUE (f.barres.empty());

    // Beyond the hand's span, or frets no neck has: no crash, no hand.
    EXPECT_FALSE (fingers (shapeOf ("1 x x x x 12")).fits);
    EXPECT_FALSE (fingers (shapeOf ("1 x x x x 2147483647")).fits);
}

} // namespace
} // namespace fretlumen
