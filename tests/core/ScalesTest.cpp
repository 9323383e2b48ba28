#include "core/Scales.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace fretlumen
{
namespace
{

constexpr int aNatural = 9;

struct ScaleDotsCase
{
    ScaleType type;
    size_t count;
    std::vector<int> lowStringFrets;
};

// The 12-fret view from the first fret in standard tuning shows frets 0-12 of every string, so each
// string holds each scale note once plus its open note again at the 12th fret.
TEST (ScaleDots, showEachScaleOfAOnTheTwelveFretView)
{
    const ScaleDotsCase cases[]{
        { ScaleType::major, 47, { 0, 2, 4, 5, 7, 9, 10, 12 } },
        { ScaleType::naturalMinor, 48, { 0, 1, 3, 5, 7, 8, 10, 12 } },
        { ScaleType::harmonicMinor, 47, { 0, 1, 4, 5, 7, 8, 10, 12 } },
        { ScaleType::melodicMinor, 47, { 0, 2, 4, 5, 7, 8, 10, 12 } },
        { ScaleType::majorPentatonic, 34, { 0, 2, 5, 7, 9, 12 } },
        { ScaleType::minorPentatonic, 35, { 0, 3, 5, 8, 10, 12 } },
        { ScaleType::blues, 41, { 0, 3, 5, 8, 10, 11, 12 } },
        { ScaleType::dorian, 48, { 0, 2, 3, 5, 7, 8, 10, 12 } },
        { ScaleType::phrygian, 47, { 0, 1, 3, 5, 6, 8, 10, 12 } },
        { ScaleType::lydian, 46, { 0, 2, 4, 5, 7, 9, 11, 12 } },
        { ScaleType::mixolydian, 48, { 0, 2, 3, 5, 7, 9, 10, 12 } },
        { ScaleType::locrian, 45, { 1, 3, 5, 6, 8, 10, 11 } },
    };
    ASSERT_EQ (std::size (cases), scaleTypes.size());

    for (const auto& c : cases)
    {
        SCOPED_TRACE (scaleName (c.type));
        const auto dots = scaleDots ({ aNatural, c.type }, standard, 1, 12);
        EXPECT_EQ (dots.size(), c.count);

        std::vector<int> lowFrets;
        std::vector<std::pair<int, int>> tonics;
        for (const ScaleDot& dot : dots)
        {
            if (dot.string == 0)
                lowFrets.push_back (dot.fret);
            if (dot.tonic)
                tonics.emplace_back (dot.string, dot.fret);
        }
        EXPECT_EQ (lowFrets, c.lowStringFrets);
        // A on each string: low E 5, A open and 12, D 7, G 2, B 10, high E 5.
        EXPECT_EQ (tonics, (std::vector<std::pair<int, int>>{
                               { 0, 5 }, { 1, 0 }, { 1, 12 }, { 2, 7 }, { 3, 2 }, { 4, 10 }, { 5, 5 } }));
    }
}

TEST (ScaleDots, keepTheOpenStringsAndStopAtTheTopFret)
{
    // From fret 20 the 12-fret view would run past fret 24; the open column is always drawn.
    const auto dots = scaleDots ({ aNatural, ScaleType::minorPentatonic }, standard, 20, 12);
    std::vector<int> lowFrets;
    for (const ScaleDot& dot : dots)
    {
        EXPECT_LE (dot.fret, highestFret);
        if (dot.string == 0)
            lowFrets.push_back (dot.fret);
    }
    EXPECT_EQ (lowFrets, (std::vector<int>{ 0, 20, 22, 24 }));

    // The 24-fret view: each string holds each note twice over frets 1-24, the open note once more.
    EXPECT_EQ (scaleDots ({ 0, ScaleType::major }, standard, 1, 24).size(), (size_t)(6 * (2 * 7 + 1)));
}

TEST (ScaleDots, coverEveryStringOfASevenStringGuitar)
{
    const Tuning sevenString{ 35, 40, 45, 50, 55, 59, 64 };
    const auto dots = scaleDots ({ aNatural, ScaleType::minorPentatonic }, sevenString, 1, 12);
    std::vector<int> lowFrets;
    for (const ScaleDot& dot : dots)
        if (dot.string == 0)
            lowFrets.push_back (dot.fret);
    // The low B string adds C D E G A; the six strings above it keep their 35 dots.
    EXPECT_EQ (lowFrets, (std::vector<int>{ 1, 3, 5, 8, 10 }));
    EXPECT_EQ (dots.size(), (size_t)(35 + 5));
    EXPECT_TRUE (std::any_of (dots.begin(), dots.end(),
                              [] (const ScaleDot& d) { return d.string == 0 && d.fret == 10 && d.tonic; }));
}

TEST (Scales, namesFollowTheMenuOrderAndEveryScaleStartsOnItsTonic)
{
    const char* names[]{ "major",         "natural minor",    "harmonic minor",
                         "melodic minor", "major pentatonic", "minor pentatonic",
                         "blues",         "dorian",           "phrygian",
                         "lydian",        "mixolydian",       "locrian" };
    for (size_t i = 0; i < scaleTypes.size(); ++i)
    {
        EXPECT_STREQ (scaleName (scaleTypes[i]), names[i]);
        const Scale scale{ 2, scaleTypes[i] };
        const auto pcs = pitchClasses (scale);
        EXPECT_EQ (pcs.front(), 2);
        EXPECT_TRUE (isTonic (2 + 36, scale));
        EXPECT_TRUE (std::all_of (pcs.begin(), pcs.end(), [&] (int pc) { return inScale (pc + 12, scale); }));
    }
}

TEST (Keys, tonicsOfTheUsualSignatures)
{
    for (int pc = 0; pc < 12; ++pc)
    {
        EXPECT_EQ (tonicOf (majorKey (pc)), pc);
        EXPECT_EQ (tonicOf (minorKey (pc)), pc);
        EXPECT_EQ (tonicOf (Key{ majorKey (pc).fifths, true }), pitchClass (pc + 9)) << "the relative minor";
    }
    EXPECT_EQ (majorKey (5), (Key{ -1, false }));
    EXPECT_EQ (majorKey (6), (Key{ 6, false })); // F#, not Gb
    EXPECT_EQ (minorKey (3), (Key{ -6, true })); // Eb minor, not D# minor
}

TEST (Keys, modesAreWrittenInTheirParentsSignature)
{
    struct Case
    {
        Scale scale;
        Key key;
    };
    const Case cases[]{
        { { 2, ScaleType::dorian }, { 0, true } },        { { 4, ScaleType::phrygian }, { 0, true } },
        { { 5, ScaleType::lydian }, { 0, false } },       { { 7, ScaleType::mixolydian }, { 0, false } },
        { { 11, ScaleType::locrian }, { 0, true } },      { { 9, ScaleType::mixolydian }, { 2, false } },
        { { 9, ScaleType::blues }, { 0, true } },         { { 7, ScaleType::majorPentatonic }, { 1, false } },
        { { 4, ScaleType::harmonicMinor }, { 1, true } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (scaleName (c.scale.type));
        EXPECT_EQ (keyOf (c.scale), c.key);
    }
}

} // namespace
} // namespace fretlumen
