/*
 * Checks where a note can be played on a given tuning, and which string of a fingered shape sounds
 * it. Notes and open strings share one numbering in semitones, so a fret is the note minus the
 * open string. The operators at the top let the test library compare and print positions.
 */
#include "core/MusicTheory.h"

#include <gtest/gtest.h>

#include <climits>
#include <tuple>

namespace fretlumen
{

// Kept in the namespace of Position, outside the unnamed one, so that argument-dependent lookup
// finds it when vectors of positions are compared.
bool operator== (const Position& a, const Position& b)
{
    return std::tie (a.string, a.fret, a.note) == std::tie (b.string, b.fret, b.note);
}

// The test library finds this by the same lookup and uses it to show a position in failure
// messages.
void PrintTo (const Position& p, std::ostream* os)
{
    *os << "{" << p.string << ", " << p.fret << ", " << p.note << "}";
}

namespace
{

TEST (Presets, holdTheOpenStringNotesLowestStringFirst)
{
    EXPECT_EQ (standard, (Tuning{ 40, 45, 50, 55, 59, 64 }));
    EXPECT_EQ (dropD, (Tuning{ 38, 45, 50, 55, 59, 64 }));
    EXPECT_EQ (dadgad, (Tuning{ 38, 45, 50, 55, 57, 62 }));
}

struct PositionsCase
{
    const char* label;
    int note;
    Tuning tuning;
    std::vector<Position> expected;
};

TEST (Positions, listsEveryStringWithinFretsZeroToTwentyFourInStringOrder)
{
    // Note 64 lies 24 frets above the low string at 40 and is the open high string at 64, so it
    // fits on all six. With INT_MIN and INT_MAX, a plain int subtraction would overflow.
    const PositionsCase cases[]{
        { "lowest open string only", 40, standard, { { 0, 0, 40 } } },
        { "below every string", 39, standard, {} },
        { "drop D reaches one lower", 39, dropD, { { 0, 1, 39 } } },
        { "high E on all six strings",
          64,
          standard,
          { { 0, 24, 64 }, { 1, 19, 64 }, { 2, 14, 64 }, { 3, 9, 64 }, { 4, 5, 64 }, { 5, 0, 64 } } },
        { "fret 24 is the last", 88, standard, { { 5, 24, 88 } } },
        { "above every string", 89, standard, {} },
        { "non-ascending tuning tests each string alone",
          50,
          { 60, 26, 50, 40, 51, 30 },
          { { 1, 24, 50 }, { 2, 0, 50 }, { 3, 10, 50 }, { 5, 20, 50 } } },
        { "one string off standard is just a tuning", 41, { 41, 45, 50, 55, 59, 64 }, { { 0, 0, 41 } } },
        { "negative note", -1, standard, {} },
        { "extreme note does not overflow", INT_MIN, { INT_MAX, 0, 0, 0, 0, 0 }, {} },
        { "extreme tuning does not overflow", INT_MAX, { INT_MIN, INT_MAX, 0, 0, 0, 0 }, { { 1, 0, INT_MAX } } },
        { "G2 on every string of a bass",
          43,
          { 28, 33, 38, 43 },
          { { 0, 15, 43 }, { 1, 10, 43 }, { 2, 5, 43 }, { 3, 0, 43 } } },
        { "a seven-string guitar's low B", 35, { 35, 40, 45, 50, 55, 59, 64 }, { { 0, 0, 35 } } },
        { "ukulele: the thumb's string is not the lowest", 62, { 67, 60, 64, 69 }, { { 1, 2, 62 } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        EXPECT_EQ (positions (c.note, c.tuning), c.expected);
        // The yes-or-no answer has to agree with the list for each case.
        EXPECT_EQ (onTheNeck (c.note, c.tuning), !c.expected.empty());
    }
}

TEST (StringOf, findsTheStringAShapePlaysANoteOn)
{
    Shape cMajor;
    cMajor.frets = { -1, 3, 2, 0, 1, 0 }; // C E G C E
    // -1 means no string. 48 is fret 3 on the string at 45, while 45 itself gives -1 because the
    // shape frets that string, and 40 because its string is not played.
    const std::pair<int, int> cases[]{ { 48, 1 }, { 52, 2 },  { 55, 3 },  { 60, 4 },
                                       { 64, 5 }, { 40, -1 }, { 45, -1 }, { 61, -1 } };
    for (const auto& [note, string] : cases)
    {
        SCOPED_TRACE (note);
        EXPECT_EQ (stringOf (cMajor, note, standard), string);
    }
}

} // namespace
} // namespace fretlumen
