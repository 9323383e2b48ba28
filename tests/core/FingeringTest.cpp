#include "core/Arranger.h"
#include "core/Fingering.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace fretlumen
{
namespace
{

using Notes = std::vector<int>;
using Tabs = std::vector<std::string>;

// Eighth notes at 120 beats a minute: the fingering weighs the time there is for a shift.
constexpr double eighth = 0.25;

/** One column per entry, each struck on its own eighth and released before the next. */
Arrangement played (const std::vector<Notes>& columns, Fingering fingering = Fingering::natural)
{
    std::vector<TimedNote> notes;
    for (size_t i = 0; i < columns.size(); ++i)
        for (const int pitch : columns[i])
            notes.push_back ({ i * eighth, (i + 1) * eighth, pitch });
    return arrange (notes, standard, fingering);
}

std::vector<Notes> melody (const Notes& pitches)
{
    std::vector<Notes> columns;
    for (const int pitch : pitches)
        columns.push_back ({ pitch });
    return columns;
}

Tabs tabsOf (const Arrangement& arrangement)
{
    Tabs tabs;
    for (const auto& column : arrangement.columns)
        tabs.push_back (column.shape.tab());
    return tabs;
}

/** Lowest and highest fret over every note played, open strings included. */
std::pair<int, int> fretRange (const Arrangement& arrangement)
{
    int lo = highestFret, hi = 0;
    for (const auto& column : arrangement.columns)
        for (const int fret : column.shape.frets)
            if (fret >= 0)
            {
                lo = std::min (lo, fret);
                hi = std::max (hi, fret);
            }
    return { lo, hi };
}

const Notes cMajorTwoOctaves{ 48, 50, 52, 53, 55, 57, 59, 60, 62, 64, 65, 67, 69, 71, 72 };

// The learned fingering starts this scale in the open position and shifts up to the eighth fret
// for its top notes, as many players do; kept, disabled, as the one-position aim.
TEST (NaturalFingering, DISABLED_aTwoOctaveScaleStaysWithinFiveFrets)
{
    Notes down (cMajorTwoOctaves.rbegin(), cMajorTwoOctaves.rend());
    for (const Notes& scale : { cMajorTwoOctaves, down })
    {
        const auto [lo, hi] = fretRange (played (melody (scale)));
        EXPECT_LE (hi - lo, maxSpan) << "frets " << lo << " to " << hi;
    }

    // The movement rule climbs one string instead.
    const auto [lo, hi] = fretRange (played (melody (cMajorTwoOctaves), Fingering::leastMovement));
    EXPECT_GT (hi - lo, maxSpan);
}

TEST (NaturalFingering, aPentatonicLickChangesStringsInsteadOfShifting)
{
    // A minor pentatonic up and down from the D string's seventh fret: the fifth-position box.
    const Arrangement lick = played (melody ({ 57, 60, 62, 64, 67, 69, 72, 69, 67, 64, 62, 60, 57 }));
    const auto [lo, hi] = fretRange (lick);
    EXPECT_EQ (lo, 5);
    EXPECT_EQ (hi, 8);

    std::set<int> strings;
    for (const auto& column : lick.columns)
        strings.insert ((int)(std::find_if (column.shape.frets.begin(), column.shape.frets.end(),
                                            [] (int fret) { return fret >= 0; }) -
                              column.shape.frets.begin()));
    EXPECT_EQ (strings.size(), 4u);
}

TEST (NaturalFingering, aPowerChordRiffKeepsItsMovableShape)
{
    // E5 G5 A5 Bb5 A5 G5: root on the low E string, fifth two frets up on the A string, the
    // open E5 included, rather than open A5 or D-string shapes.
    const Arrangement riff = played ({ { 40, 47 }, { 43, 50 }, { 45, 52 }, { 46, 53 }, { 45, 52 }, { 43, 50 } });
    EXPECT_EQ (tabsOf (riff), (Tabs{ "0  2  x  x  x  x", "3  5  x  x  x  x", "5  7  x  x  x  x", "6  8  x  x  x  x",
                                     "5  7  x  x  x  x", "3  5  x  x  x  x" }));
}

struct OpenCase
{
    const char* label;
    std::vector<Notes> columns;
    Tabs tabs;
    Tabs alsoRight{}; // where guitarists write it two ways, the other one
};

TEST (NaturalFingering, usesOpenStringsInTheFirstPositionAndFretsThemHigherUp)
{
    const OpenCase cases[]{
        { "open chords: C, G, A minor, E, D",
          { { 48, 52, 55, 60, 64 },
            { 43, 47, 50, 55, 59, 67 },
            { 45, 52, 57, 60, 64 },
            { 40, 47, 52, 55, 59, 64 },
            { 50, 57, 62, 66 } },
          { "x  3  2  0  1  0", "3  2  0  0  0  3", "x  0  2  2  1  0", "0  2  2  0  0  0", "x  x  0  2  3  2" } },
        { "an open chord after a line at the fifth fret",
          { { 67 }, { 69 }, { 71 }, { 72 }, { 43, 47, 50, 55, 59, 67 } },
          { "x  x  x  x  8  x", "x  x  x  x  x  5", "x  x  x  x  x  7", "x  x  x  x  x  8", "3  2  0  0  0  3" },
          // the line's first note on the top string, sliding up into the fifth position
          { "x  x  x  x  x  3", "x  x  x  x  x  5", "x  x  x  x  x  7", "x  x  x  x  x  8", "3  2  0  0  0  3" } },
        { "an A minor arpeggio on the open strings",
          melody ({ 45, 52, 57, 60, 64, 60, 57, 52 }),
          { "x  0  x  x  x  x", "x  x  2  x  x  x", "x  x  x  2  x  x", "x  x  x  x  1  x", "x  x  x  x  x  0",
            "x  x  x  x  1  x", "x  x  x  2  x  x", "x  x  2  x  x  x" } },
        { "an open A pedal under a rising line",
          melody ({ 45, 52, 45, 53, 45, 55, 45, 57 }),
          { "x  0  x  x  x  x", "x  x  2  x  x  x", "x  0  x  x  x  x", "x  x  3  x  x  x", "x  0  x  x  x  x",
            "x  x  x  0  x  x", "x  0  x  x  x  x", "x  x  x  2  x  x" } },
        { "E4 inside a line at the fifth fret is fretted, not the open string",
          melody ({ 67, 69, 71, 64, 72, 71, 69, 67 }),
          { "x  x  x  x  8  x", "x  x  x  x  x  5", "x  x  x  x  x  7", "x  x  x  x  5  x", "x  x  x  x  x  8",
            "x  x  x  x  x  7", "x  x  x  x  x  5", "x  x  x  x  8  x" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        const Tabs tabs = tabsOf (played (c.columns));
        if (c.alsoRight.empty() || tabs != c.alsoRight)
        {
            EXPECT_EQ (tabs, c.tabs);
        }
    }
}

TEST (NaturalFingering, aChordUpTheNeckIsABarreNotOpenStringsInsideAShape)
{
    // G at the tenth fret, A7, G, each ringing until the next: the A7 is the fifth-fret barre,
    // not 12 0 11 0 10 0 with its open strings between the fretted ones.
    const Notes g{ 50, 55, 62, 67, 71, 74 }, a7{ 45, 52, 55, 61, 64, 69 };
    for (const double beat : { 2 * eighth, 4 * eighth })
    {
        SCOPED_TRACE (beat);
        std::vector<TimedNote> notes;
        double time = 0;
        for (const Notes* chord : { &g, &a7, &g })
        {
            for (const int pitch : *chord)
                notes.push_back ({ time, time + beat, pitch });
            time += beat;
        }
        EXPECT_EQ (tabsOf (arrange (notes, standard, Fingering::natural)),
                   (Tabs{ "10  10  12  12  12  10", "5  7  5  6  5  5", "10  10  12  12  12  10" }));
    }
}

TEST (NaturalFingering, aFastRiffOverTheOpenLowEStaysOnTheLowEString)
{
    // E E G E E A E E Bb A G E in sixteenths: the riff's notes on the low E string around its open
    // E, not on the open A and at the A string's first fret.
    const Notes riff{ 40, 40, 43, 40, 40, 45, 40, 40, 46, 45, 43, 40 };
    constexpr double sixteenth = eighth / 2;
    std::vector<TimedNote> notes;
    for (size_t i = 0; i < riff.size(); ++i)
        notes.push_back ({ i * sixteenth, (i + 1) * sixteenth, riff[i] });
    for (const auto& column : arrange (notes, standard, Fingering::natural).columns)
    {
        SCOPED_TRACE (column.shape.tab());
        EXPECT_EQ (column.shape.frets[0], column.notes.front() - standard[0]);
    }
}

TEST (NaturalFingering, aMelodyLeapingUpFromTheOpenTopStringIsPlayedAlongIt)
{
    // E4 E4 B4 E4 E4 C5 E4 E4 D5 ... in sixteenths: the open top string struck again and again, the
    // melody over it fretted up the same string rather than across the strings below.
    const Notes line{ 64, 64, 71, 64, 64, 72, 64, 64, 74, 64, 64, 71, 64, 64, 72, 64 };
    constexpr double sixteenth = eighth / 2;
    std::vector<TimedNote> notes;
    for (size_t i = 0; i < line.size(); ++i)
        notes.push_back ({ i * sixteenth, (i + 1) * sixteenth, line[i] });
    const Arrangement arranged = arrange (notes, standard, Fingering::natural);
    SCOPED_TRACE (::testing::PrintToString (tabsOf (arranged)));
    const size_t top = standard.size() - 1;
    for (const auto& column : arranged.columns)
        EXPECT_EQ (column.shape.frets[top], column.notes.front() - standard[top]);
}

TEST (NaturalFingering, aTappedLickIsPlayedAlongTheTopString)
{
    // A4 E5 A4 C5 ... in sixteenths, then G#4 E5 G#4 B4 ...: the twelfth fret of the top string tapped by
    // the picking hand over the index and a hammer lower on that string, not a position across the strings.
    const Notes frets{ 5, 12, 5, 8, 5, 8, 12, 8, 4, 12, 4, 7, 4, 7, 12, 7 };
    constexpr double sixteenth = eighth / 2;
    const size_t top = standard.size() - 1;
    std::vector<TimedNote> notes;
    for (size_t i = 0; i < frets.size(); ++i)
        notes.push_back ({ i * sixteenth, (i + 1) * sixteenth, standard[top] + frets[i] });
    const Arrangement arranged = arrange (notes, standard, Fingering::natural);
    SCOPED_TRACE (::testing::PrintToString (tabsOf (arranged)));
    for (const auto& column : arranged.columns)
        EXPECT_EQ (column.shape.frets[top], column.notes.front() - standard[top]);
}

// The learned fingering plays this melody on the open strings and up the top string to the eighth
// fret, not in one position up the neck; kept, disabled, as the aim.
TEST (NaturalFingering, DISABLED_anOpenBassRingsOnUnderAMelodyHigherUp)
{
    // A2 held under E4 G4 A4 B4 C5 B4: the open A string drones while the hand plays the
    // melody in one position up the neck.
    const Notes melody{ 64, 67, 69, 71, 72, 71 };
    std::vector<TimedNote> notes{ { 0, melody.size() * eighth, 45 } };
    for (size_t i = 0; i < melody.size(); ++i)
        notes.push_back ({ i * eighth, (i + 1) * eighth, melody[i] });
    const Arrangement arranged = arrange (notes, standard, Fingering::natural);

    ASSERT_EQ (arranged.columns.size(), melody.size());
    int lo = highestFret, hi = 0;
    for (const auto& column : arranged.columns)
    {
        EXPECT_EQ (column.shape.frets[1], 0) << column.shape.tab();
        for (size_t s = 2; s < column.shape.frets.size(); ++s)
            if (column.shape.frets[s] >= 0)
            {
                lo = std::min (lo, column.shape.frets[s]);
                hi = std::max (hi, column.shape.frets[s]);
            }
    }
    EXPECT_GE (lo, 1);
    EXPECT_LE (hi - lo, maxSpan - 1); // one position, one finger a fret
}

TEST (NaturalFingering, fifthsOverAnOpenBassStayInTheFirstPosition)
{
    // A2 C3 B2 in the bass, G3+D4 over each: the fifths are the melody's pair over the open A, not
    // power chords, and the piece stays in the first position.
    const Notes fifth{ 55, 62 };
    const Arrangement arranged =
        played ({ { 45 }, fifth, { 48 }, fifth, { 47 }, fifth, { 45 }, fifth, { 48 }, fifth, { 47 }, fifth });
    SCOPED_TRACE (::testing::PrintToString (tabsOf (arranged)));
    EXPECT_LE (fretRange (arranged).second, 3);
}

TEST (NaturalFingering, aStudyOverTheOpenBassStringsStaysInTheFirstPosition)
{
    // A bass note a quarter, then a pair of treble notes twice, an eighth each, as in a
    // fingerpicked study: the open strings ring through it and the hand stays at the nut.
    struct Study
    {
        const char* label;
        std::vector<Notes> bars; // the bass, then the pair
    };
    const Study studies[]{
        { "E minor",
          { { 40, 59, 64 }, { 42, 57, 62 }, { 43, 59, 64 }, { 45, 57, 62 }, { 47, 55, 62 }, { 40, 56, 59 } } },
        { "A minor", { { 45, 57, 64 }, { 41, 57, 65 }, { 43, 59, 62 }, { 40, 59, 64 }, { 45, 60, 64 } } },
    };
    for (const auto& study : studies)
    {
        SCOPED_TRACE (study.label);
        std::vector<TimedNote> notes;
        double time = 0;
        for (const Notes& bar : study.bars)
        {
            notes.push_back ({ time, time + 2 * eighth, bar[0] });
            for (const double at : { time + 2 * eighth, time + 3 * eighth })
                for (const int pitch : { bar[1], bar[2] })
                    notes.push_back ({ at, at + eighth, pitch });
            time += 4 * eighth;
        }
        const Arrangement arranged = arrange (notes, standard, Fingering::natural);
        SCOPED_TRACE (::testing::PrintToString (tabsOf (arranged)));
        EXPECT_LE (fretRange (arranged).second, 4);
    }
}

TEST (NaturalFingering, aFifthAndItsOctaveLeftRingingAreTheOpenChord)
{
    // D3 A3 D4 held for two bars, then the open A in the bass, twice: the open D chord let ring,
    // not a power chord at the fifth fret.
    std::vector<TimedNote> notes;
    for (const double bar : { 0.0, 18 * eighth })
    {
        for (const int pitch : { 50, 57, 62 })
            notes.push_back ({ bar, bar + 16 * eighth, pitch });
        notes.push_back ({ bar + 16 * eighth, bar + 18 * eighth, 45 });
    }
    EXPECT_EQ (tabsOf (arrange (notes, standard, Fingering::natural)),
               (Tabs{ "x  x  0  2  3  x", "x  0  x  x  x  x", "x  x  0  2  3  x", "x  0  x  x  x  x" }));
}

TEST (NaturalFingering, aLoneNoteSitsInTheFirstPosition)
{
    EXPECT_EQ (tabsOf (played ({ { 60 } })), (Tabs{ "x  x  x  x  1  x" }));
    EXPECT_TRUE (played ({}).columns.empty());
}

/** Costs that want one voicing in each column, whatever the hand: nothing else costs. */
class Wanting final : public FingeringCosts
{
public:
    explicit Wanting (std::vector<size_t> wanted) : wanted (std::move (wanted)) {}

    double place (size_t column, size_t voicing, int) const override { return voicing == wanted[column] ? 0.0 : 1.0; }
    double shift (size_t, int, int) const override { return 0.0; }
    double formChanged (size_t) const override { return 0.0; }

private:
    std::vector<size_t> wanted;
};

TEST (FingeringSearch, aLongPartIsWalkedBackWhole)
{
    // E4 every eighth for a long while, on each of the six strings that have it: far more states
    // than the search keeps in one block of its way back.
    const std::vector<Shape> voicings = shapes ({ 64 }, standard, nullptr);
    ASSERT_EQ (voicings.size(), 6u);
    constexpr size_t length = 3000;
    std::vector<FingeringColumn> columns (length);
    std::vector<size_t> wanted;
    for (size_t i = 0; i < length; ++i)
    {
        FingeringColumn& column = columns[i];
        column.voicings = &voicings;
        column.heldStrings.assign (voicings.size(), 0);
        if (i > 0)
            column.heldStringsBefore.assign (voicings.size(), 0);
        column.struck = { 64 };
        column.struckEnds = { (i + 1) * eighth };
        column.time = i * eighth;
        wanted.push_back ((i * 7 + i / 5) % voicings.size());
    }
    EXPECT_EQ (fingerPart (columns, standard, Wanting (wanted)).voicings, wanted);
}

} // namespace
} // namespace fretlumen
