/*
 * Checks how note numbers become text: pitchName gives a letter with its sharp or flat, noteName
 * adds an octave number, and spelling returns letter, alteration and octave as separate values.
 * The octave in noteName depends on the number that middle C, note 60, is said to carry, while
 * spelling fixes it at 4. Negative and extreme integers are included because both the pitch class
 * and the octave must round downward.
 */
#include "core/MusicTheory.h"

#include <gtest/gtest.h>

#include <climits>

namespace fretlumen
{
namespace
{

struct NoteNameCase
{
    int note;
    bool flats;
    const char* inC3;
    const char* inC4;
    const char* inC5;
};

// With middle C as 4, the octave is floor(note / 12) + 4 - 5. Notes 11 and 12 straddle a boundary:
// 0 - 1 gives B-1 and 1 - 1 gives C0.
constexpr NoteNameCase noteNameCases[]{
    { 0, false, "C-2", "C-1", "C0" },  { 21, false, "A-1", "A0", "A1" },  { 40, false, "E1", "E2", "E3" },
    { 59, false, "B2", "B3", "B4" },   { 60, false, "C3", "C4", "C5" },   { 61, false, "C#3", "C#4", "C#5" },
    { 61, true, "Db3", "Db4", "Db5" }, { 70, true, "Bb3", "Bb4", "Bb5" }, { 127, false, "G8", "G9", "G10" },
    { 11, false, "B-2", "B-1", "B0" }, { 12, false, "C-1", "C0", "C1" },
};

TEST (NoteName, appendsTheOctaveThatMiddleCCarries)
{
    for (const auto& c : noteNameCases)
    {
        SCOPED_TRACE (c.note);
        EXPECT_EQ (noteName (c.note, 3, c.flats), c.inC3);
        EXPECT_EQ (noteName (c.note, 4, c.flats), c.inC4);
        EXPECT_EQ (noteName (c.note, 5, c.flats), c.inC5);
    }
}

TEST (PitchName, spellsBlackKeysBySettingAndWhiteKeysAlike)
{
    const char* sharps[]{ "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    const char* flats[]{ "C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B" };
    for (int pc = 0; pc < 12; ++pc)
    {
        EXPECT_EQ (pitchName (pc, false), sharps[pc]);
        EXPECT_EQ (pitchName (pc, true), flats[pc]);
    }
}

TEST (PitchName, ignoresTheOctave)
{
    EXPECT_EQ (pitchName (64, false), "E");
    EXPECT_EQ (pitchName (38, false), "D");
    // 38 + 84 is 122, which leaves 2 when divided by 12, just as 38 does.
    EXPECT_EQ (pitchName (38 + 12 * 7, true), "D");
}

TEST (PitchName, namesNegativeAndExtremeIntegersByTheirRaisedPitchClass)
{
    struct Case
    {
        int note;
        bool flats;
        const char* name;
    };
    // In C++ the remainder keeps the sign of the dividend: -13 % 12 is -1, and adding 12 gives 11,
    // a B.
    const Case cases[]{
        { -1, false, "B" },      { -2, true, "Bb" },   { -12, false, "C" },
        { -13, false, "B" },     { -11, false, "C#" }, { INT_MIN, false, "E" }, // INT_MIN = -2^31, pitch class 4
        { INT_MAX, false, "G" },                                                // 2^31 - 1, pitch class 7
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.note);
        EXPECT_EQ (pitchName (c.note, c.flats), c.name);
    }
}

TEST (NoteName, notesBelowZeroContinueTheOctavesDownward)
{
    // -1 / 12 truncates to 0 and would name this B-1. Rounding down gives -1, and -1 + 4 - 5 is
    // -2.
    EXPECT_EQ (noteName (-1, 4, false), "B-2");
    EXPECT_EQ (noteName (-12, 4, false), "C-2");
    EXPECT_EQ (noteName (-13, 4, true), "B-3");
}

TEST (NoteName, extremeArgumentsDoNotOverflow)
{
    // 5 + INT_MAX - 5 fits an int, but its first sum does not. On the next line the result itself
    // is beyond 32 bits.
    EXPECT_EQ (noteName (60, INT_MAX, false), "C2147483647");
    EXPECT_EQ (noteName (INT_MIN, INT_MIN, false), "E-2326440624"); // floor(-2^31 / 12) - 2^31 - 5
}

TEST (Spelling, givesTheLetterTheAlterationAndTheScientificOctave)
{
    struct Case
    {
        int note;
        bool flats;
        Spelling spelt;
    };
    const Case cases[]{
        { 60, false, { 'C', 0, 4 } }, { 61, false, { 'C', 1, 4 } },  { 61, true, { 'D', -1, 4 } },
        { 59, true, { 'B', 0, 3 } },  { 70, true, { 'B', -1, 4 } },  { 40, false, { 'E', 0, 2 } },
        { 0, false, { 'C', 0, -1 } }, { -1, false, { 'B', 0, -2 } }, { 127, false, { 'G', 0, 9 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.note);
        const Spelling spelt = spelling (c.note, c.flats);
        EXPECT_EQ (spelt.step, c.spelt.step);
        EXPECT_EQ (spelt.alter, c.spelt.alter);
        EXPECT_EQ (spelt.octave, c.spelt.octave);
    }
}

} // namespace
} // namespace fretlumen
