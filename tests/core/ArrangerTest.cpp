/*
 * Checks how timed notes become columns of playable shapes, first on small examples with results
 * worked out by hand, then on random parts held against brute force or a simpler rule. Builders
 * make the notes, and readers turn a column back into tabs, sounding pitches and placed notes, so
 * that the properties are checked from outside the arranger. The random tests use fixed seeds, and
 * a failure repeats with the same library. Throughout, a column's notes are what sounds, its
 * starts what is struck there, and its dropped notes those without a string.
 */
#include "core/Arranger.h"
#include "core/StringTab.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>

namespace fretlumen
{
namespace
{

using Notes = std::vector<int>;
using Tabs = std::vector<std::string>;

// One text per column, from the lowest string to the highest, with x for a string not played. The
// spacing is part of the comparison.
Tabs tabsOf (const Arrangement& arrangement)
{
    Tabs tabs;
    for (const auto& column : arrangement.columns)
        tabs.push_back (column.shape.tab());
    return tabs;
}

/** Notes that all start at `start` and end at `end`. */
std::vector<TimedNote> chord (double start, double end, const Notes& pitches)
{
    std::vector<TimedNote> notes;
    for (const int pitch : pitches)
        notes.push_back ({ start, end, pitch });
    return notes;
}

// Appends the groups in the order given and does not sort them by time.
std::vector<TimedNote> joined (std::initializer_list<std::vector<TimedNote>> parts)
{
    std::vector<TimedNote> all;
    for (const auto& part : parts)
        all.insert (all.end(), part.begin(), part.end());
    return all;
}

/** The pitch each played string sounds, ascending. */
Notes sounded (const Shape& shape, const Tuning& tuning)
{
    Notes notes;
    // Assumes six strings, as all tunings in these tests have. A negative fret is a silent string
    // and 0 an open one, which does sound.
    for (size_t s = 0; s < 6; ++s)
        if (shape.frets[s] >= 0)
            notes.push_back (tuning[s] + shape.frets[s]);
    // String order need not be pitch order: fret 10 on the A string sounds 55, above the open D
    // string's 50. Repeats are kept, so a pitch played on two strings shows up as a mismatch.
    std::sort (notes.begin(), notes.end());
    return notes;
}

bool has (const Notes& notes, int note)
{
    return std::find (notes.begin(), notes.end(), note) != notes.end();
}

// Keeps the ascending order of the column's notes, so the result can be compared directly with
// what sounded() returns.
Notes placedOf (const Column& column)
{
    Notes placed;
    for (const int note : column.notes)
        if (!has (column.dropped, note))
            placed.push_back (note);
    return placed;
}

/** A note sounding on from the column before keeps its string there, unless the column is
    flagged re-fretted, and then no voicing of `options` keeps them all. */
void expectHeldNotesKeptUnlessRefretted (const Column& before, const Column& now, const std::vector<Shape>& options,
                                         const Tuning& tuning)
{
    // Held means placed in both columns and not struck again in the later one. A note dropped in
    // either has no string to keep, and a note struck again is free to move.
    Notes held;
    for (const int note : placedOf (now))
        if (has (placedOf (before), note) && !has (now.starts, note))
            held.push_back (note);

    // Comparing strings is enough: under one tuning the same pitch on the same string is also at
    // the same fret.
    const auto keepsHeld = [&] (const Shape& shape)
    {
        for (const int note : held)
            if (stringOf (shape, note, tuning) != stringOf (before.shape, note, tuning))
                return false;
        return true;
    };

    // Checks the flag both ways, so that the arranger cannot mark a column merely to gain freedom.
    // With nothing held every voicing passes keepsHeld, and a flagged column that has voicings
    // would fail.
    if (now.refretted)
    {
        EXPECT_TRUE (std::none_of (options.begin(), options.end(), keepsHeld));
    }
    else
    {
        EXPECT_TRUE (keepsHeld (now.shape));
    }
}

//==============================================================================
TEST (ArrangerColumns, holdWhatSoundsAndWhatStartsAtEachOnset)
{
    // 40 sounds over both onsets; 52 ends exactly where 55 starts, so it no longer sounds there;
    // 45 is struck again while it sounds and counts as starting.
    const auto notes =
        joined ({ chord (0.0, 2.0, { 40, 45 }), chord (0.0, 1.0, { 52 }), chord (1.0, 2.0, { 55, 45 }) });
    const Arrangement arranged = arrange (notes, standard);

    ASSERT_EQ (arranged.columns.size(), 2u);
    EXPECT_EQ (arranged.columns[0].time, 0.0);
    // Notes are listed in ascending order, each pitch once, whatever order they came in.
    EXPECT_EQ (arranged.columns[0].notes, (Notes{ 40, 45, 52 }));
    EXPECT_EQ (arranged.columns[0].starts, (Notes{ 40, 45, 52 }));
    EXPECT_EQ (arranged.columns[1].time, 1.0);
    EXPECT_EQ (arranged.columns[1].notes, (Notes{ 40, 45, 55 }));
    EXPECT_EQ (arranged.columns[1].starts, (Notes{ 45, 55 }));
}

TEST (ArrangerColumns, aChordStrummedOver20MsIsOneColumnAtItsFirstOnset)
{
    // E major swept from the low string up, a string every 4 ms, in no particular input order.
    const Notes eMajor{ 40, 47, 52, 56, 59, 64 };
    std::vector<TimedNote> notes;
    // Counts down from the last string, so the onsets arrive latest first, from 1.020 to 1.000.
    // The test after the decrement lets index 0 be used without the unsigned counter wrapping
    // inside the loop.
    for (size_t s = eMajor.size(); s-- > 0;)
        notes.push_back ({ 1.0 + 0.004 * (double)s, 2.0, eMajor[s] });
    const Arrangement arranged = arrange (notes, standard);

    ASSERT_EQ (arranged.columns.size(), 1u);
    // The column takes its earliest onset, although that note is the last in the input.
    EXPECT_EQ (arranged.columns[0].time, 1.0);
    EXPECT_EQ (arranged.columns[0].starts, eMajor);
    EXPECT_EQ (arranged.columns[0].notes, eMajor);
    EXPECT_EQ (arranged.columns[0].shape.tab(), "0  2  2  1  0  0");
}

// The expected column of a case. Starts may hold a pitch twice when two notes strike it at one
// instant, while notes hold it once.
struct Onsets
{
    double time;
    Notes starts;
    Notes notes;
};

TEST (ArrangerColumns, notesOfOneColumnStartWithinTheWindowOfItsFirstOnsetAndRingTogether)
{
    // The window cases are written as multiples of the constant, so they keep their meaning if its
    // value changes.
    constexpr double w = onsetWindowSeconds;
    // In the second case the note at 1.5 w is only 0.75 w after the one before it but 1.5 w after
    // the first, so it opens a new column. In the strummed case 60 ends at 0.51, before 67 starts
    // at 0.52; they never ring together, so 60 is not among that column's notes. In the last case
    // the second 60 ends at 1.5 and closes the first one too, leaving 64 alone at 2.0.
    const struct
    {
        const char* label;
        std::vector<TimedNote> notes;
        std::vector<Onsets> columns;
    } cases[]{
        { "beyond the window",
          { { 0.0, 1.0, 60 }, { w + 0.01, 1.0, 64 } },
          { { 0.0, { 60 }, { 60 } }, { w + 0.01, { 64 }, { 60, 64 } } } },
        { "measured from the first onset, not from the last",
          { { 0.0, 1.0, 60 }, { 0.75 * w, 1.0, 64 }, { 1.5 * w, 1.0, 67 } },
          { { 0.0, { 60, 64 }, { 60, 64 } }, { 1.5 * w, { 67 }, { 60, 64, 67 } } } },
        { "a quick line: each note ends where the next starts",
          { { 0.0, 0.02, 60 }, { 0.02, 0.04, 62 } },
          { { 0.0, { 60 }, { 60 } }, { 0.02, { 62 }, { 62 } } } },
        { "a pitch struck again within the window",
          { { 0.0, 1.0, 60 }, { 0.01, 1.0, 60 } },
          { { 0.0, { 60 }, { 60 } }, { 0.01, { 60 }, { 60 } } } },
        { "a pitch struck twice at one instant lasts as long as its longer note",
          { { 0.0, 0.5, 60 }, { 0.0, 1.0, 60 }, { 0.7, 1.0, 64 } },
          { { 0.0, { 60, 60 }, { 60 } }, { 0.7, { 64 }, { 60, 64 } } } },
        { "a chord let go while the next is strummed",
          { { 0.0, 0.51, 60 }, { 0.5, 1.0, 64 }, { 0.52, 1.0, 67 } },
          { { 0.0, { 60 }, { 60 } }, { 0.5, { 64, 67 }, { 64, 67 } } } },
        { "struck again, a sounding pitch ends with its new note",
          { { 0.0, 3.0, 60 }, { 1.0, 1.5, 60 }, { 2.0, 3.0, 64 } },
          { { 0.0, { 60 }, { 60 } }, { 1.0, { 60 }, { 60 } }, { 2.0, { 64 }, { 64 } } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        const Arrangement arranged = arrange (c.notes, standard);
        // Fatal on purpose, as the loop below indexes both lists by the same count.
        ASSERT_EQ (arranged.columns.size(), c.columns.size());
        for (size_t i = 0; i < c.columns.size(); ++i)
        {
            // Exact comparison of doubles holds because a column's time is an onset taken over
            // unchanged, not an average.
            EXPECT_EQ (arranged.columns[i].time, c.columns[i].time);
            EXPECT_EQ (arranged.columns[i].starts, c.columns[i].starts);
            EXPECT_EQ (arranged.columns[i].notes, c.columns[i].notes);
        }
    }
}

TEST (ArrangerColumns, theOnsetWindowEndsJustBeforeANoteExactlyTheWindowLaterInTheArrangerAndTheStringTab)
{
    // One millisecond inside the window gives one column and the exact window gives two, so the
    // window excludes its own end.
    for (const auto& [later, columns] : { std::pair{ onsetWindowSeconds - 0.001, 1u }, { onsetWindowSeconds, 2u } })
    {
        SCOPED_TRACE (later);
        EXPECT_EQ (arrange ({ { 0.0, 1.0, 60 }, { later, 1.0, 64 } }, standard).columns.size(), columns);
        // The same onsets go through the string tab as well, so the two ways of making columns
        // cannot come to differ at the edge of the window unnoticed.
        EXPECT_EQ (placeOnStrings ({ { 0.0, 1.0, 60, 3 }, { later, 1.0, 64, 4 } }, standard).columns.size(), columns);
    }
}

TEST (ArrangerColumns, nothingToArrangeGivesNoColumns)
{
    EXPECT_TRUE (arrange ({}, standard).columns.empty());
    EXPECT_EQ (arrange ({}, standard).movement, 0);
}

TEST (ArrangerColumns, aNoteWithoutLengthStillSoundsAtItsStart)
{
    // The first note ends where it starts and the second ends before it starts. Both must sound in
    // their own column, and 55 must not last into the next.
    const Arrangement arranged = arrange ({ { 1.0, 1.0, 55 }, { 2.0, 0.5, 59 } }, standard);

    ASSERT_EQ (arranged.columns.size(), 2u);
    EXPECT_EQ (arranged.columns[0].notes, (Notes{ 55 }));
    EXPECT_EQ (arranged.columns[1].notes, (Notes{ 59 }));
}

TEST (ArrangerColumns, chordNamesReadTheSoundingNotes)
{
    // C, E, G and A can be read as two chords, and both names are expected, in this order. A
    // single note has no chord name.
    const Arrangement arranged =
        arrange (joined ({ chord (0, 1, { 48, 52, 55, 57 }), chord (1, 2, { 48 }) }), standard);

    ASSERT_EQ (arranged.columns.size(), 2u);
    EXPECT_EQ (arranged.columns[0].chords, (std::vector<std::string>{ "C 6", "A minor 7/C" }));
    EXPECT_TRUE (arranged.columns[1].chords.empty());
}

//==============================================================================
TEST (Arranger, aChordProgressionTakesTheBetterRankedOfEquallyShortPaths)
{
    // C major, A minor, C major. Open (x 3 2 0 1 0 / x 0 2 2 1 0) and at the fifth to eighth
    // frets (8 7 5 5 x 0 / 5 7 7 5 x 0, or with the B string) each change moves 5, the least
    // of any pair; the open voicings rank first.
    const Notes cMajor{ 48, 52, 55, 60, 64 };
    const Notes aMinor{ 45, 52, 57, 60, 64 };
    const auto notes = joined ({ chord (0, 1, cMajor), chord (1, 2, aMinor), chord (2, 3, cMajor) });
    const Arrangement arranged = arrange (notes, standard);

    EXPECT_EQ (tabsOf (arranged), (Tabs{ "x  3  2  0  1  0", "x  0  2  2  1  0", "x  3  2  0  1  0" }));
    // Each change moves the A string between frets 3 and 0 and the G string between 0 and 2, which
    // is 5, and there are two changes.
    EXPECT_EQ (arranged.movement, 10);
    ASSERT_FALSE (arranged.columns[1].chords.empty());
    EXPECT_EQ (arranged.columns[0].chords, (std::vector<std::string>{ "C major" }));
    EXPECT_EQ (arranged.columns[1].chords, (std::vector<std::string>{ "A minor" }));
}

TEST (Arranger, looksAheadWhereTheColumnByColumnChoiceTravelsFarther)
{
    // G3 then the barre C major at fret 8. Alone, G3 is the open G string, 53 frets from the barre;
    // on the A string at fret 10 it is 43 away, the least of its four places.
    const auto notes = joined ({ chord (0, 1, { 55 }), chord (1, 2, { 48, 55, 60, 64, 67, 72 }) });

    // In these totals a silent string counts as fret 0. From fret 10 on the A string the barre
    // costs 8 + 0 + 10 + 9 + 8 + 8 = 43; from the open G string it costs 8 + 10 + 10 + 9 + 8 + 8 =
    // 53.
    const Arrangement whole = arrange (notes, standard);
    // The stepwise rule settles G3 before it sees the barre, so it takes the open string and pays
    // for it in the next column.
    const Arrangement stepwise = arrangeColumnByColumn (notes, standard);

    EXPECT_EQ (tabsOf (whole), (Tabs{ "x  10  x  x  x  x", "8  10  10  9  8  8" }));
    EXPECT_EQ (whole.movement, 43);
    EXPECT_EQ (tabsOf (stepwise), (Tabs{ "x  x  x  0  x  x", "8  10  10  9  8  8" }));
    EXPECT_EQ (stepwise.movement, 53);
}

TEST (Arranger, aMelodyOverAHeldBassLeavesTheBassOnItsFret)
{
    // G2 exists only at the third fret of the low E string; the melody climbs above it.
    const auto notes = joined ({ chord (0, 4, { 43 }), chord (0, 1, { 55 }), chord (1, 2, { 57 }), chord (2, 3, { 59 }),
                                 chord (3, 4, { 60 }) });
    const Arrangement arranged = arrange (notes, standard);

    EXPECT_EQ (tabsOf (arranged),
               (Tabs{ "3  x  x  0  x  x", "3  x  x  2  x  x", "3  x  x  x  0  x", "3  x  x  x  1  x" }));
    // The G string goes from open to fret 2 and then falls silent, 2 each; the open B string adds
    // nothing and its first fret 1. The bass on fret 3 never moves.
    EXPECT_EQ (arranged.movement, 5);
    for (size_t i = 1; i < arranged.columns.size(); ++i)
    {
        // After the first column only the melody note starts, and it is the highest one sounding;
        // the bass is held and must not be listed again.
        EXPECT_EQ (arranged.columns[i].starts, (Notes{ arranged.columns[i].notes.back() }));
        EXPECT_FALSE (arranged.columns[i].refretted);
    }
}

TEST (Arranger, aHeldNoteKeepsItsStringAndFretAndMovesOnlyWhenNothingElsePlays)
{
    // F2 pins A3 to the G string's second fret. C5 cannot join it there, so A3 moves (a re-fret)
    // to the D string's seventh fret; B3 then joins it on the open B string instead of the
    // x x x 2 0 x it would take alone.
    const auto notes =
        joined ({ chord (0, 1, { 41 }), chord (0, 3, { 57 }), chord (1, 2, { 72 }), chord (2, 3, { 59 }) });
    const Arrangement arranged = arrange (notes, standard);

    EXPECT_EQ (tabsOf (arranged), (Tabs{ "1  x  x  2  x  x", "x  x  7  x  x  8", "x  x  7  x  0  x" }));
    EXPECT_FALSE (arranged.columns[0].refretted);
    // With A3 at fret 2 of the G string, the lowest fret for C5 is 8, too wide a stretch, so no
    // voicing keeps A3 in place and the flag is due.
    EXPECT_TRUE (arranged.columns[1].refretted);
    EXPECT_FALSE (arranged.columns[2].refretted);
    // The first change is 1 + 7 + 2 + 8 over the low E, D, G and high E strings. The second is the
    // high E string leaving fret 8, since the open B string adds nothing.
    EXPECT_EQ (arranged.movement, 18 + 8);
}

// One chord played alone, with the tab and the dropped notes expected of it, the latter in
// ascending order.
struct DropCase
{
    const char* label;
    Notes notes;
    Tuning tuning;
    std::string tab;
    Notes dropped;
};

TEST (Arranger, dropsTheFewestNotesKeepingTheLowestAndHighest)
{
    // The INT_MIN case guards the fret arithmetic: taking an open string's pitch from it would
    // overflow an int, so such a pitch has to be ruled out without that subtraction.
    const DropCase cases[]{
        // Only the E and A strings reach notes this low, so two of seven remain.
        { "seven-note cluster", { 40, 41, 42, 43, 44, 45, 46 }, standard, "0  1  x  x  x  x", { 41, 42, 43, 44, 45 } },
        // Six strings for seven notes: the barre at fret 8 holds all but the lowest inner note.
        { "seven-note C major", { 48, 52, 55, 60, 64, 67, 72 }, standard, "8  10  10  9  8  8", { 52 } },
        { "below the neck", { 28, 48, 52, 55 }, standard, "x  3  2  0  x  x", { 28 } },
        { "above the neck", { 89, 64 }, standard, "x  x  x  x  x  0", { 89 } },
        { "drop D reaches the low D", { 38, 45 }, dropD, "0  0  x  x  x  x", {} },
        { "nothing in range", { 20, 120 }, standard, "x  x  x  x  x  x", { 20, 120 } },
        { "an extreme pitch", { INT_MIN, 55 }, standard, "x  x  x  0  x  x", { INT_MIN } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        const Arrangement arranged = arrange (chord (0, 1, c.notes), c.tuning);
        ASSERT_EQ (arranged.columns.size(), 1u);
        EXPECT_EQ (arranged.columns[0].shape.tab(), c.tab);
        EXPECT_EQ (arranged.columns[0].dropped, c.dropped);
    }
}

TEST (Arranger, aHeldNoteCutShortForANewOneStaysDropped)
{
    // G2 (third fret, low E) cannot sound with E5 anywhere: the new note wins, and G2 stays
    // without a string while it lasts, even once E5 has ended.
    const auto notes = joined ({ chord (0, 3, { 43 }), chord (1, 2, { 76 }), chord (2, 3, { 59 }) });
    const Arrangement arranged = arrange (notes, standard);

    ASSERT_EQ (arranged.columns.size(), 3u);
    EXPECT_EQ (arranged.columns[1].dropped, (Notes{ 43 }));
    EXPECT_EQ (sounded (arranged.columns[1].shape, standard), (Notes{ 76 }));
    // G2 and B3 can be played together, as 3 x x x 0 x in the held-bass test shows. That G2 is
    // still dropped proves the rule that a note once cut short does not come back.
    EXPECT_EQ (arranged.columns[2].dropped, (Notes{ 43 }));
    EXPECT_EQ (sounded (arranged.columns[2].shape, standard), (Notes{ 59 }));
}

TEST (Arranger, timesNeedNotBeFiniteOrOrdered)
{
    // A start that is not a number removes the note, so 50 appears nowhere. An infinite end lets
    // 45 sound in every column, and an end that is not a number leaves 52 sounding only at its own
    // start.
    const std::vector<TimedNote> notes{ { 2.0, 3.0, 60 },
                                        { std::numeric_limits<double>::quiet_NaN(), 1.0, 50 },
                                        { 0.0, std::numeric_limits<double>::infinity(), 45 },
                                        { 1.0, std::numeric_limits<double>::quiet_NaN(), 52 } };
    const Arrangement arranged = arrange (notes, standard);

    ASSERT_EQ (arranged.columns.size(), 3u);
    EXPECT_EQ (arranged.columns[0].notes, (Notes{ 45 }));
    EXPECT_EQ (arranged.columns[1].notes, (Notes{ 45, 52 }));
    EXPECT_EQ (arranged.columns[2].notes, (Notes{ 45, 60 }));
}

TEST (VoicingKeepingHeld, keepsTheHeldNotesWhereTheyWereOrTakesTheBestRankedAsARefret)
{
    const auto shape = [] (Shape::Frets frets) { return Shape{ frets }; };
    // Each case gives the shape before, the notes said to be held and all the notes now wanted.
    // The tab is empty where a re-fret is expected, since the result is then compared with the
    // best-ranked voicing instead.
    const struct
    {
        const char* label;
        Shape previous;
        Notes held;
        Notes notes;
        std::string tab;
        bool refretted;
    } cases[]{
        // Each case's best-ranked voicing moves a held note: x x x x 8 0, x x x x 1 0 and x x x x 8 0.
        { "a note let go", shape ({ -1, -1, -1, 5, 5, 3 }), { 64, 67 }, { 64, 67 }, "x  x  x  x  5  3", false },
        { "a note added", shape ({ -1, -1, -1, -1, 5, -1 }), { 64 }, { 60, 64 }, "x  x  x  5  5  x", false },
        // With E2 open and G4 on the high E string, B5 has no string within the span.
        { "no voicing keeps them", shape ({ 0, -1, -1, -1, -1, 3 }), { 40, 67 }, { 40, 67, 83 }, "", true },
        { "a held note the previous voicing leaves out is free",
          shape ({ -1, -1, -1, -1, 5, -1 }),
          { 64, 67 },
          { 64, 67 },
          "x  x  x  x  5  3",
          false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        const auto ranked = shapes (c.notes, standard, &c.previous);
        ASSERT_FALSE (ranked.empty());
        // Returns an index into the ranked list, so the list has to outlive the result and must
        // not be empty.
        const FollowingVoicing follows = voicingKeepingHeld (ranked, c.previous, c.held, standard);
        EXPECT_EQ (follows.refretted, c.refretted);
        EXPECT_EQ (ranked[follows.index].tab(), c.refretted ? ranked.front().tab() : c.tab);
        if (c.refretted)
        {
            // The index is checked as well as the tab: a re-fret must take the front of the
            // ranking.
            EXPECT_EQ (follows.index, 0u);
        }
    }
}

//==============================================================================
// Brute force: the largest subsets of `notes` that have a shape at all.
std::vector<Notes> largestPlayableSubsets (const Notes& notes, const Tuning& tuning)
{
    std::vector<Notes> best;
    size_t bestSize = 0;
    // Each bit of the mask stands for one note, and mask 0, the empty subset, is left out. Nine
    // notes give 511 subsets; the shift needs fewer notes than an unsigned has bits.
    for (unsigned mask = 1; mask < (1u << notes.size()); ++mask)
    {
        Notes subset;
        for (size_t i = 0; i < notes.size(); ++i)
            if ((mask & (1u << i)) != 0)
                subset.push_back (notes[i]);
        // The size is compared first, which spares the costly search for shapes on subsets that
        // could no longer win.
        if (subset.size() < bestSize || shapes (subset, tuning, nullptr).empty())
            continue;
        // A larger playable subset makes all those collected so far too small; subsets of equal
        // size are kept side by side.
        if (subset.size() > bestSize)
            best.clear();
        bestSize = subset.size();
        best.push_back (subset);
    }
    return best;
}

TEST (ArrangerProperties, dropsNoMoreThanTheLargestPlayableSubsetNeedsAndKeepsTheOuterNotesWhenItCan)
{
    std::mt19937 random (7);
    const Tuning tunings[]{ standard, dropD, dadgad };
    for (int trial = 0; trial < 300; ++trial)
    {
        const Tuning& tuning = tunings[trial % 3];
        Notes notes;
        // From the lowest open string to 14 frets above the highest, so each note can be played
        // alone and only the combination forces drops.
        std::uniform_int_distribution<int> pitch (tuning[0], tuning[5] + 14);
        const int count = std::uniform_int_distribution<int> (2, 9) (random);
        while ((int)notes.size() < count)
        {
            // Pitches are drawn until enough different ones are found. The range holds far more
            // than nine, so the loop ends.
            const int note = pitch (random);
            if (!has (notes, note))
                notes.push_back (note);
        }
        // Sorted so that the front and back of the chord, and of every subset taken from it, are
        // its lowest and highest notes.
        std::sort (notes.begin(), notes.end());

        const Column column = arrange (chord (0, 1, notes), tuning).columns.at (0);
        const std::vector<Notes> largest = largestPlayableSubsets (notes, tuning);
        SCOPED_TRACE (::testing::PrintToString (notes));

        ASSERT_FALSE (largest.empty());
        EXPECT_EQ (column.notes.size() - column.dropped.size(), largest.front().size());
        // Keeping both outer notes is only demanded when some subset of the largest size has them
        // both; the number of notes kept comes first.
        const bool outerPossible = std::any_of (
            largest.begin(), largest.end(),
            [&] (const Notes& subset) { return subset.front() == notes.front() && subset.back() == notes.back(); });
        if (outerPossible)
        {
            EXPECT_TRUE (!has (column.dropped, notes.front()) && !has (column.dropped, notes.back()));
        }
    }
}

// Random parts: onsets on a grid, so that chords, held notes and re-struck notes all occur,
// with pitches reaching below and above the neck.
std::vector<TimedNote> randomPart (std::mt19937& random, int length, bool overlapping)
{
    // Standard tuning with 24 frets covers 40 to 88, so pitches at both ends have no string and
    // must be dropped.
    std::uniform_int_distribution<int> pitch (30, 95);
    std::uniform_int_distribution<int> notesAtOnset (1, 4);
    // Without overlap every note lasts exactly one step and ends where the next onset begins, so
    // nothing is ever held. With it, notes reach across up to six onsets.
    std::uniform_int_distribution<int> duration (1, overlapping ? 6 : 1);
    std::vector<TimedNote> notes;
    for (int onset = 0; onset < length; ++onset)
    {
        const int count = notesAtOnset (random);
        for (int k = 0; k < count; ++k)
            notes.push_back ({ (double)onset, (double)(onset + duration (random)), pitch (random) });
    }
    return notes;
}

TEST (ArrangerProperties, everyColumnPlaysEachPlacedNoteExactlyOnceWithinTheSpan)
{
    std::mt19937 random (11);
    // The last tuning has its strings an octave apart, which leaves far fewer ways to finger a
    // chord than the guitar tunings do.
    const Tuning tunings[]{ standard, dropD, dadgad, { 30, 42, 54, 66, 78, 90 } };
    for (int trial = 0; trial < 200; ++trial)
    {
        const Tuning& tuning = tunings[trial % 4];
        const auto notes = randomPart (random, 12, true);
        const Arrangement arranged = arrange (notes, tuning);

        for (const auto& note : notes)
        {
            // Finds the column by exact time, which works because the onsets are whole seconds and
            // each opens its own column.
            const auto column =
                std::find_if (arranged.columns.begin(), arranged.columns.end(),
                              [&] (const Column& c) { return std::equal_to<double>() (c.time, note.start); });
            ASSERT_NE (column, arranged.columns.end());
            EXPECT_TRUE (has (column->starts, note.pitch));
        }

        for (const auto& column : arranged.columns)
        {
            // Equality of the sorted lists covers three faults at once: a placed note missing, one
            // played twice and a pitch nobody asked for.
            EXPECT_EQ (sounded (column.shape, tuning), placedOf (column));
            int lo = INT_MAX, hi = INT_MIN;
            for (const int fret : column.shape.frets)
            {
                EXPECT_LE (fret, 24);
                // Open strings do not count towards the stretch of the hand, so only frets from 1
                // up set the limits.
                if (fret >= 1)
                {
                    lo = std::min (lo, fret);
                    hi = std::max (hi, fret);
                }
            }
            // With no fretted string the limits keep their starting values, and subtracting them
            // would overflow.
            if (hi >= 1)
            {
                // A difference of 4 means the fretting hand covers at most five neighbouring
                // frets.
                EXPECT_LE (hi - lo, 4);
            }
        }
    }
}

TEST (ArrangerProperties, heldNotesStayPutUnlessTheColumnIsMarkedRefretted)
{
    std::mt19937 random (13);
    for (int trial = 0; trial < 200; ++trial)
    {
        const Arrangement arranged = arrange (randomPart (random, 12, true), standard);
        for (size_t i = 1; i < arranged.columns.size(); ++i)
        {
            const Column& before = arranged.columns[i - 1];
            const Column& now = arranged.columns[i];
            // The voicings are listed without a previous shape. Their ranking does not matter
            // here, as the check only asks whether one of them keeps the held notes.
            const auto options = shapes (placedOf (now), standard, nullptr);
            expectHeldNotesKeptUnlessRefretted (before, now, options, standard);
        }
    }
}

TEST (ArrangerProperties, movesNoMoreThanTheColumnByColumnRuleOnTheSameCandidates)
{
    std::mt19937 random (17);
    const Tuning tunings[]{ standard, dropD, dadgad };
    int shorter = 0;
    for (int trial = 0; trial < 1000; ++trial)
    {
        const auto notes = randomPart (random, 16, trial % 2 == 0);
        // Taken by a different divisor than the overlap above, so over six trials every tuning
        // meets both kinds of part.
        const Tuning& tuning = tunings[trial % 3];
        const Arrangement whole = arrange (notes, tuning);
        const Arrangement stepwise = arrangeColumnByColumn (notes, tuning);

        ASSERT_EQ (whole.columns.size(), stepwise.columns.size());
        for (size_t i = 0; i < whole.columns.size(); ++i)
            EXPECT_EQ (whole.columns[i].dropped, stepwise.columns[i].dropped);
        EXPECT_LE (whole.movement, stepwise.movement);
        shorter += whole.movement < stepwise.movement ? 1 : 0;

        // The reported total is recomputed from neighbouring shapes, so a wrong sum cannot pass
        // the comparison with the stepwise rule.
        std::int64_t total = 0;
        for (size_t i = 1; i < whole.columns.size(); ++i)
            total += movement (whole.columns[i - 1].shape, whole.columns[i].shape);
        EXPECT_EQ (whole.movement, total);
    }
    // Without this the test would also pass if the two rules always gave the same result.
    EXPECT_GT (shorter, 0); // the look-ahead matters on some of these parts
}

TEST (ArrangerProperties, movesNoMoreThanTheColumnByColumnRuleWhereUnisonStringsGiveHundredsOfVoicings)
{
    // Six strings tuned alike: six notes within five frets have up to 720 voicings.
    constexpr Tuning unison{ 52, 52, 52, 52, 52, 52 };
    std::mt19937 random (23);
    // Frets 0 to 6 on every string, so any of the six strings can take any of the notes.
    std::uniform_int_distribution<int> pitch (52, 58);
    std::uniform_int_distribution<int> length (1, 3);
    for (int trial = 0; trial < 40; ++trial)
    {
        std::vector<TimedNote> notes;
        // Six notes at each onset may repeat a pitch, and lengths of up to three steps carry some
        // into later columns, so held notes are covered too.
        for (int onset = 0; onset < 12; ++onset)
            for (int k = 0; k < 6; ++k)
                notes.push_back ({ (double)onset, (double)(onset + length (random)), pitch (random) });

        const Arrangement whole = arrange (notes, unison);
        EXPECT_LE (whole.movement, arrangeColumnByColumn (notes, unison).movement);
        for (const auto& column : whole.columns)
            EXPECT_EQ (sounded (column.shape, unison), placedOf (column));
    }
}

// Brute force over every sequence of voicings, for parts whose notes never overlap a later
// onset: nothing is held, so every sequence is allowed.
std::int64_t leastMovement (const std::vector<std::vector<Shape>>& options, size_t column, const Shape& previous)
{
    // Past the last column there is nothing left to move.
    if (column == options.size())
        return 0;
    // Every column needs at least one option: an empty one would return this maximum, and the
    // caller's addition would overflow it.
    std::int64_t least = INT64_MAX;
    // Tries each voicing and recurses on the rest, so the work grows with the product of the
    // options per column. The first column costs nothing, as the hand has no earlier place.
    for (const auto& shape : options[column])
        least = std::min (least,
                          (column == 0 ? 0 : movement (previous, shape)) + leastMovement (options, column + 1, shape));
    return least;
}

TEST (ArrangerProperties, findsTheLeastTotalMovementOfAllSequences)
{
    std::mt19937 random (19);
    for (int trial = 0; trial < 100; ++trial)
    {
        // Only four onsets keep the number of sequences small enough to try them all, and without
        // overlap no voicing is ruled out by a held note.
        const auto notes = randomPart (random, 4, false);
        const Arrangement arranged = arrange (notes, standard);

        std::vector<std::vector<Shape>> options;
        for (const auto& column : arranged.columns)
        {
            const Notes placed = placedOf (column);
            // A column whose notes were all dropped gets a single default shape, so that the
            // recursion still has one option there.
            options.push_back (placed.empty() ? std::vector<Shape> (1) : shapes (placed, standard, nullptr));
        }
        EXPECT_EQ (arranged.movement, leastMovement (options, 0, Shape()));
    }
}

// The natural fingering chooses other voicings from the same columns: everything the movement
// rule keeps must hold for it too, in unison tunings with their hundreds of voicings as well.
TEST (ArrangerProperties, theNaturalFingeringPlaysTheSameColumnsExactlyAndKeepsHeldNotesInPlace)
{
    std::mt19937 random (29);
    const Tuning tunings[]{ standard, dropD, dadgad, { 30, 42, 54, 66, 78, 90 }, { 52, 52, 52, 52, 52, 52 } };
    for (int trial = 0; trial < 300; ++trial)
    {
        const Tuning& tuning = tunings[trial % 5];
        // Two trials in three have overlapping notes; the third has nothing held, and the
        // fingering is then free in every column.
        const auto notes = randomPart (random, 12, trial % 3 != 0);
        const Arrangement natural = arrange (notes, tuning, Fingering::natural);
        // Inside this test the name hides the brute-force function leastMovement defined above.
        const Arrangement leastMovement = arrange (notes, tuning, Fingering::leastMovement);

        ASSERT_EQ (natural.columns.size(), leastMovement.columns.size());
        for (size_t i = 0; i < natural.columns.size(); ++i)
        {
            const Column& now = natural.columns[i];
            EXPECT_EQ (now.time, leastMovement.columns[i].time);
            // What sounds, starts and is dropped has to be settled before the fingering is chosen,
            // so the two results may differ only in their shapes and what follows from them.
            EXPECT_EQ (now.notes, leastMovement.columns[i].notes);
            EXPECT_EQ (now.starts, leastMovement.columns[i].starts);
            EXPECT_EQ (now.dropped, leastMovement.columns[i].dropped);
            // One of the column's exact voicings within the span.
            EXPECT_EQ (sounded (now.shape, tuning), placedOf (now));
            const auto inList = shapes (placedOf (now), tuning, nullptr);
            // A column with nothing placed has no voicing to look up, so it passes without the
            // search.
            EXPECT_TRUE (placedOf (now).empty() || std::find (inList.begin(), inList.end(), now.shape) != inList.end());

            // The first column has none before it, so there is nothing it could have to hold.
            if (i == 0)
                continue;
            const Column& before = natural.columns[i - 1];
            expectHeldNotesKeptUnlessRefretted (before, now, inList, tuning);
        }
    }
}

} // namespace
} // namespace fretlumen
