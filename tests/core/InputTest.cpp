// What a design point hits on the keyboard strip and on the neck, and the typing row.

#include "core/Input.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
namespace design = fretlumen::design;
namespace input = fretlumen::input;

constexpr input::KeyRange defaultStrip{ 36, 83 }; // nothing held: C2 ... B5, 28 white keys
constexpr float whiteKeyY = 685;                  // below the black keys
// A height that black and white keys share: the black key wins where there is one, and elsewhere
// the white key is hit.
constexpr float blackKeyY = 670;

// The distance from one white key's left edge to the next, gap included. The strip starts at x =
// 34, so white key i, counted from 0, has its middle at 34 + (i + 0.5) * width.
float keyWidth (int whiteKeys)
{
    return design::keyboardWidth / (float)whiteKeys;
}

// Strings count from 0, the low E, to 5, the high E. Fret 0 is the open string.
struct Place
{
    int string, fret, note;
};

// Copies the hit into a Place, or gives nullopt when the point is on no string or fret. Notes are
// those of standard tuning.
std::optional<Place> placeAt (float x, float y, const design::NeckView& view)
{
    if (const auto p = input::positionAt (x, y, view, fretlumen::standard))
        return Place{ p->string, p->fret, p->note };

    return std::nullopt;
}
} // namespace

//==============================================================================
TEST (WhiteKeyCount, countsTheWhiteKeysFromTheLowestToTheHighestNote)
{
    EXPECT_EQ (design::whiteKeyCount (defaultStrip.first, defaultStrip.second), 28);
    EXPECT_EQ (design::whiteKeyCount (60, 71), 7); // C4 ... B4
    EXPECT_EQ (design::whiteKeyCount (61, 61), 0); // C#4 alone
    // Notes below 0 need a wrapped pitch class: -2 % 12 is -2 in C++, which has to count as 10,
    // Bb.
    EXPECT_EQ (design::whiteKeyCount (-2, 1), 2);  // Bb B C C#, across MIDI 0
    EXPECT_EQ (design::whiteKeyCount (72, 60), 0); // an empty range
}

TEST (KeyAt, findsWorkedExamplesOfTheDefaultStrip)
{
    const float w = keyWidth (28);

    struct Row
    {
        const char* what;
        float x, y;
        int note;
    };

    // C4 lies two octaves above C2, so 14 white keys come before it: its middle is at 14.5 widths
    // and its border with D4 at 15. That border gives C#4 at black key height, but D4 half a unit
    // to the right below the black keys. -1 means no key.
    const Row rows[] = {
        { "middle of C4, the 15th white key", 34 + 14.5f * w, whiteKeyY, 60 },
        { "the border of C4 and D4, up among the black keys", 34 + 15 * w, blackKeyY, 61 },
        { "the border of C4 and D4, below the black keys", 34 + 15 * w + 0.5f, whiteKeyY, 62 },
        { "B3 up high: no black key between B and C", 34 + 14 * w - 2, blackKeyY, 59 },
        { "the left edge of the strip", 34, whiteKeyY, 36 },
        { "the gap after the first white key belongs to it", 34 + w - 0.5f, whiteKeyY, 36 },
        { "the last white key", 1085.5f, whiteKeyY, 83 },
        { "left of the strip", 33.5f, whiteKeyY, -1 },
        { "right of the strip", 1086.5f, whiteKeyY, -1 },
        { "above the white keys, where no black key is", 34 + 14.5f * w, 662.5f, -1 },
        { "below the keys", 34 + 14.5f * w, 692.5f, -1 },
    };

    for (const auto& row : rows)
        EXPECT_EQ (input::keyAt (row.x, row.y, defaultStrip), row.note) << row.what;
}

TEST (KeyAt, theMiddleOfEveryPaintedKeyGivesItsNote)
{
    for (const auto& range : { defaultStrip, input::KeyRange{ 84, 127 }, input::KeyRange{ 12, 119 } })
    {
        const int whiteKeys = design::whiteKeyCount (range.first, range.second);

        // The number of white keys passed so far, which is also the index of the next one.
        int i = 0;

        for (int n = range.first; n <= range.second; ++n)
        {
            if (design::isBlackKey (n))
            {
                // A black key is placed by the white key before it. For note 37 in the default
                // strip i is 1, so it follows white key 0. Each range must therefore start on a
                // white key, as these do on a C; otherwise the index would be -1.
                const auto k = design::blackKeyAfter (i - 1, whiteKeys);
                EXPECT_EQ (input::keyAt (k.x + k.w / 2, k.y + k.h / 2, range), n) << "black key " << n;
                continue;
            }

            const auto k = design::whiteKey (i++, whiteKeys);
            // The white key's own middle height is not used, because whiteKeyY is sure to lie
            // below the black keys.
            EXPECT_EQ (input::keyAt (k.x + k.w / 2, whiteKeyY, range), n) << "white key " << n;
        }
    }
}

//==============================================================================
TEST (PositionAt, findsWorkedExamplesInEachView)
{
    // The arguments are whether all 24 frets show, the first fret in view, and whether the neck is
    // mirrored.
    const auto standardView = design::NeckView::of (false, 1, false);
    const auto mirrored = design::NeckView::of (false, 1, true);
    const auto fromFifth = design::NeckView::of (false, 5, false);
    const auto all = design::NeckView::of (true, 5, false);

    struct Row
    {
        const char* what;
        design::NeckView view;
        float x, y;
        std::optional<Place> place;
    };

    // Strings lie 42 apart, from 261 for the high E to 471 for the low E, and each reaches half
    // that far: 20.5 below the B string still hits it, while 239 and 493 are 22 beyond the outer
    // strings and miss. Mirroring turns x into 1120 - x, so the open column moves from 76 to 1044.
    const Row rows[] = {
        { "fret 1 of the high E string", standardView, 160.5f, 261, Place{ 5, 1, 65 } },
        { "the open low E string", standardView, 76, 471, Place{ 0, 0, 40 } },
        { "the A string's name plays it open", standardView, 40, 429, Place{ 1, 0, 45 } },
        { "just inside the nut", standardView, 110.5f, 429, Place{ 1, 1, 46 } },
        { "half a spacing below the B string is still the B string", standardView, 500, 303 + 20.5f,
          Place{ 4, 5, 64 } },
        { "above the top string's reach", standardView, 500, 239, std::nullopt },
        { "below the low string's reach", standardView, 500, 493, std::nullopt },
        { "past the last fret", standardView, 1010.5f, 261, std::nullopt },
        { "left of the names", standardView, 20, 261, std::nullopt },
        { "mirrored: the open column is on the right", mirrored, 1044, 471, Place{ 0, 0, 40 } },
        { "mirrored: fret 1 is next to the right-hand nut", mirrored, 959.5f, 261, Place{ 5, 1, 65 } },
        { "mirrored: the left side is the high frets", mirrored, 160.5f, 261, Place{ 5, 12, 76 } },
        { "mirrored: nothing left of the last fret", mirrored, 76, 471, std::nullopt },
        { "a view from fret 5 starts at the line by the open column", fromFifth, 160.5f, 387, Place{ 2, 5, 55 } },
        { "a view from fret 5 still plays open strings", fromFifth, 76, 345, Place{ 3, 0, 55 } },
        { "24 frets end at fret 24", all, 1001, 261, Place{ 5, 24, 88 } },
    };

    for (const auto& row : rows)
    {
        const auto got = placeAt (row.x, row.y, row.view);
        // Must stop the test on a mismatch: the checks below dereference row.place after testing
        // only got.
        ASSERT_EQ (got.has_value(), row.place.has_value()) << row.what;

        if (got)
        {
            EXPECT_EQ (got->string, row.place->string) << row.what;
            EXPECT_EQ (got->fret, row.place->fret) << row.what;
            EXPECT_EQ (got->note, row.place->note) << row.what;
        }
    }
}

TEST (PositionAt, theCentreOfEveryPaintedPlaceGivesThatPlace)
{
    for (const bool twentyFour : { false, true })
        for (const int first : { 1, 5, 13 })
            for (const bool left : { false, true })
            {
                const auto view = design::NeckView::of (twentyFour, first, left);

                for (int s = 0; s < 6; ++s)
                    for (int fret = 0; fret <= fretlumen::highestFret; ++fret)
                    {
                        // The x where this view paints the fret, which may lie outside the visible
                        // neck when the view starts higher up or ends sooner. Such frets cannot be
                        // clicked and are skipped.
                        const float x = view.fretX (fret);

                        if (design::outsideView (x))
                            continue;

                        const auto got = placeAt (x, design::stringY (s), view);
                        // An assertion rather than an expectation, since got is dereferenced right
                        // after.
                        ASSERT_TRUE (got.has_value()) << "string " << s << " fret " << fret;
                        EXPECT_EQ (got->string, s);
                        EXPECT_EQ (got->fret, fret) << "first " << first << " left " << left;
                        EXPECT_EQ (got->note, fretlumen::standard[(size_t)s] + fret);
                    }
            }
}

//==============================================================================
TEST (Typing, theRowPlaysAChromaticOctaveInEitherCase)
{
    // A letter's index is its slot, the semitones above the current octave's C: a is 0, w is 1,
    // and k is 12, the C above.
    const char* row = "awsedftgyhujk";

    for (int slot = 0; slot < input::typedKeyCount; ++slot)
    {
        EXPECT_EQ (input::typedSlot (row[slot]), slot) << row[slot];
        EXPECT_EQ (input::typedSlot (row[slot] - 'a' + 'A'), slot) << row[slot];
        // The way back from slot to key gives the lower-case letter.
        EXPECT_EQ (input::typedKey (slot), row[slot]);
    }

    // Key codes come in as int, so zero, negative values and codes beyond ASCII must also give -1,
    // as must letters outside the row.
    for (const int other : { (int)'z', (int)'x', (int)'q', (int)';', (int)' ', 0, -1, 0x263a })
        EXPECT_EQ (input::typedSlot (other), -1) << other;
}

TEST (Typing, theOctaveStepsStayWithinTheMidiNotes)
{
    EXPECT_EQ (input::shiftedOctave (60, +1), 72);
    EXPECT_EQ (input::shiftedOctave (60, -1), 48);
    // The limit applies to the top typed key, 12 above the octave, and not to the octave itself.
    EXPECT_EQ (input::shiftedOctave (108, +1), 108); // 120 + 12 would pass 127
    EXPECT_EQ (input::shiftedOctave (12, -1), 0);
    // At the bottom a step down leaves the octave as it is instead of going negative.
    EXPECT_EQ (input::shiftedOctave (0, -1), 0);
}
