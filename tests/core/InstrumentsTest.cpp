#include "core/Arranger.h"
#include "core/FingeringFeatures.h"
#include "core/Instruments.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace fretlumen
{
namespace
{

using Notes = std::vector<int>;
using Tabs = std::vector<std::string>;

const Tuning& standardOf (Instrument instrument)
{
    return instrumentInfo (instrument).standardTuning();
}

TEST (Instruments, everyTuningHasTheInstrumentsStringsAndEveryNameFindsItsEntry)
{
    std::set<std::string> commands;
    for (int i = 0; i < numInstruments; ++i)
    {
        const InstrumentInfo& info = instrumentInfo (instrumentAt (i));
        SCOPED_TRACE (info.name);
        EXPECT_EQ ((int)info.id, i);
        EXPECT_TRUE (info.strings >= minStrings && info.strings <= maxStrings);
        EXPECT_TRUE (commands.insert (info.command).second);
        EXPECT_EQ (instrumentNamed (info.command), info.id);
        EXPECT_STREQ (info.begin()->command, "standard");
        for (const NamedTuning& named : info)
        {
            EXPECT_EQ ((int)named.tuning.size(), info.strings) << named.name;
            EXPECT_EQ (tuningNamed (info.id, named.command), &named);
            EXPECT_EQ (tuningIndex (info.id, named.tuning), &named - info.begin());
        }
    }
    EXPECT_EQ (instrumentAt (numInstruments), Instrument::guitar);
    EXPECT_EQ (instrumentAt (-1), Instrument::guitar);
    EXPECT_FALSE (instrumentNamed ("banjo"));
    EXPECT_EQ (tuningNamed (Instrument::bass, "dadgad"), nullptr);
    EXPECT_EQ (tuningIndex (Instrument::guitar, { 40, 45, 50, 55, 59, 63 }), -1);
}

TEST (Instruments, theGuitarKeepsItsThreeTuningsInTheMenusOrder)
{
    const InstrumentInfo& guitar = instrumentInfo (Instrument::guitar);
    ASSERT_EQ (guitar.numTunings, 3);
    EXPECT_EQ (guitar.tuningList[0].tuning, standard);
    EXPECT_EQ (guitar.tuningList[1].tuning, dropD);
    EXPECT_EQ (guitar.tuningList[2].tuning, dadgad);
    EXPECT_EQ (Tuning{}.size(), (size_t)guitar.strings);
}

//==============================================================================
/** The sounding notes of a shape on a tuning, ascending. */
Notes notesOf (const Shape& shape, const Tuning& tuning)
{
    Notes notes;
    for (size_t s = 0; s < shape.frets.size(); ++s)
        if (shape.frets[s] >= 0)
            notes.push_back (tuning[s] + shape.frets[s]);
    std::sort (notes.begin(), notes.end());
    notes.erase (std::unique (notes.begin(), notes.end()), notes.end());
    return notes;
}

TEST (Ukulele, theVoicingSearchFindsTheChartShapes)
{
    const Tuning& uke = standardOf (Instrument::ukulele);
    const struct
    {
        Shape shape;
    } cases[]{ { { { 0, 0, 0, 3 } } }, { { { 0, 2, 1, 2 } } }, { { { 0, 0, 1, 0 } } }, { { { 0, 0, 0, 1 } } } };
    for (const auto& c : cases)
    {
        const auto found = shapes (notesOf (c.shape, uke), uke, nullptr);
        ASSERT_FALSE (found.empty()) << c.shape.tab();
        EXPECT_EQ (found.front(), c.shape);
    }
}

TEST (Ukulele, chordNamesReadTheSoundingBassNotTheStringOnTheThumbsSide)
{
    // Re-entrant: the G string sounds above the C and E strings, so the bass is the lowest
    // pitch wherever it lies; on the low-G ukulele the same shapes have the G below.
    const Tuning& uke = standardOf (Instrument::ukulele);
    const Tuning& lowG = instrumentInfo (Instrument::ukulele).tuningList[1].tuning;
    const struct
    {
        Shape shape;
        std::string reentrant, low;
    } cases[]{
        { { { 0, 0, 0, 3 } }, "C major", "C major/G" },    // C in the charts
        { { { 0, 2, 1, 2 } }, "G 7/D", "G 7" },            // G7 in the charts
        { { { 2, 0, 0, 0 } }, "A minor/C", "A minor" },    // A minor in the charts
        { { { 0, 0, 0, 0 } }, "C 6", "A minor 7/G" },      // C6 in the charts
        { { { 0, 2, 3, 2 } }, "G major/D", "G major" },    // G in the charts
        { { { 2, 0, 1, 0 } }, "F major/C", "F major/A" },  // F in the charts
        { { { 2, 1, 0, 0 } }, "A major/C#", "A major" },   // A in the charts
        { { { 2, 2, 2, 0 } }, "D major", "D major/A" },    // D in the charts
        { { { 1, 1, 1, 4 } }, "C# major", "C# major/G#" }, // C# in the charts
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.shape.tab());
        EXPECT_EQ (chords (notesOf (c.shape, uke), false).front(), c.reentrant);
        EXPECT_EQ (chords (notesOf (c.shape, lowG), false).front(), c.low);
    }
}

//==============================================================================
TEST (Capo, shapesAreCountedFromTheCapoAndNoneReachesBelowIt)
{
    // An E major chord with the capo at 2 is the D shape; the open E string now sounds F#.
    const Tuning capo2 = capoed (standard, 2);
    EXPECT_EQ (shapes ({ 52, 59, 64, 68 }, capo2, nullptr).front(), (Shape{ { -1, -1, 0, 2, 3, 2 } }));
    EXPECT_TRUE (shapes ({ 40 }, capo2, nullptr).empty());
    EXPECT_EQ (capoed (standard, 0), standard);
    EXPECT_TRUE (isCapo (0) && isCapo (maxCapo) && !isCapo (-1) && !isCapo (maxCapo + 1));
}

//==============================================================================
/** One column per entry, each struck on its own beat and released before the next. */
Tabs naturally (const std::vector<Notes>& columns, const Tuning& tuning)
{
    std::vector<TimedNote> notes;
    for (size_t i = 0; i < columns.size(); ++i)
        for (const int pitch : columns[i])
            notes.push_back ({ (double)i, i + 1.0, pitch });
    Tabs tabs;
    for (const auto& column : arrange (notes, tuning, Fingering::natural).columns)
        tabs.push_back (column.shape.tab());
    return tabs;
}

std::vector<Notes> line (const Notes& pitches)
{
    std::vector<Notes> columns;
    for (const int pitch : pitches)
        columns.push_back ({ pitch });
    return columns;
}

TEST (NaturalFingeringOnOtherInstruments, aBassLineIsPlayedInPositionWithItsOpenStrings)
{
    const Tuning& bass = standardOf (Instrument::bass);
    // E minor pentatonic up and back in the first position: the open strings ring, the frets
    // are the ones under the first fingers.
    // Or in the second position, the A under the little finger: each note one way throughout.
    const Tabs pentatonic = naturally (line ({ 28, 31, 33, 35, 38, 40, 38, 35 }), bass);
    const Tabs firstPosition{ "0  x  x  x", "3  x  x  x", "x  0  x  x", "x  2  x  x",
                              "x  x  0  x", "x  x  2  x", "x  x  0  x", "x  2  x  x" };
    const Tabs secondPosition{ "0  x  x  x", "3  x  x  x", "5  x  x  x", "x  2  x  x",
                               "x  x  0  x", "x  x  2  x", "x  x  0  x", "x  2  x  x" };
    EXPECT_TRUE (pentatonic == firstPosition || pentatonic == secondPosition) << ::testing::PrintToString (pentatonic);
    // A root-fifth-octave line on A: the open A and the fifth and octave a string up or two.
    EXPECT_EQ (naturally (line ({ 33, 40, 45, 40, 33, 40, 45, 43 }), bass),
               (Tabs{ "x  0  x  x", "x  x  2  x", "x  x  x  2", "x  x  2  x", "x  0  x  x", "x  x  2  x", "x  x  x  2",
                      "x  x  x  0" }));
}

TEST (NaturalFingeringOnOtherInstruments, basslinesAreFingeredWithTheBassTableWhateverTellsTheInstrument)
{
    struct Case
    {
        const char* what;
        Tuning tuning;
        bool bass;
    };
    const Case cases[]{
        { "bass", standardOf (Instrument::bass), true },
        { "5-string bass", standardOf (Instrument::bass5), true },
        { "bass, drop D", { 26, 33, 38, 43 }, true },
        { "6-string bass", { 23, 28, 33, 38, 43, 48 }, true },
        { "bass, capo 7", capoed (standardOf (Instrument::bass), 7), true },
        { "guitar", standard, false },
        { "8-string guitar, drop E: down to E1", { 28, 35, 40, 45, 50, 55, 59, 64 }, false },
        { "7-string guitar tuned down a tritone", { 29, 34, 39, 44, 49, 53, 58 }, false },
        { "baritone", standardOf (Instrument::baritone), false },
        { "ukulele", standardOf (Instrument::ukulele), false },
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ (playsAsBass (c.tuning), c.bass) << c.what;
        EXPECT_EQ (&weightTableFor (c.tuning), c.bass ? &bassWeightTable() : &guitarWeightTable()) << c.what;
    }
}

TEST (NaturalFingeringOnOtherInstruments, aSevenStringRiffChugsOnTheOpenLowStringWithPowerChordsAboveIt)
{
    const Tuning& seven = standardOf (Instrument::guitar7);
    // Moved up as a whole, the power chord keeps its form on the same two strings.
    EXPECT_EQ (naturally ({ { 35 }, { 35 }, { 36, 43 }, { 35 }, { 35 }, { 38, 45 }, { 35 }, { 40, 47 } }, seven),
               (Tabs{ "0  x  x  x  x  x  x", "0  x  x  x  x  x  x", "1  3  x  x  x  x  x", "0  x  x  x  x  x  x",
                      "0  x  x  x  x  x  x", "3  5  x  x  x  x  x", "0  x  x  x  x  x  x", "5  7  x  x  x  x  x" }));
    // A power chord rooted on the A string is played there, as on a six-string guitar, not
    // moved down to the low B and E strings.
    EXPECT_EQ (naturally ({ { 48, 55, 60 }, { 50, 57, 62 } }, seven),
               (Tabs{ "x  x  3  5  5  x  x", "x  x  5  7  7  x  x" }));
}

TEST (NaturalFingeringOnOtherInstruments, aSevenStringRiffOnTheAStringKeepsItsChordsOffTheStringsBelow)
{
    const Tuning& seven = standardOf (Instrument::guitar7);
    // A chug on A with fourths and fifths struck above it: as on a six-string guitar the chords
    // sit on the A and D strings low on the neck, not on the low E and B strings up at the ninth fret.
    const std::vector<Notes> riffs[]{
        { { 45 }, { 45 }, { 49, 54 }, { 49, 54 }, { 45 }, { 45 }, { 48, 54 }, { 48, 54 }, { 45 }, { 45 } },
        { { 45 }, { 45 }, { 48, 55 }, { 45 }, { 45 }, { 47, 54 }, { 45 }, { 45 } },
    };
    for (const auto& riff : riffs)
    {
        std::vector<TimedNote> notes;
        for (size_t i = 0; i < riff.size(); ++i)
            for (const int pitch : riff[i])
                notes.push_back ({ (double)i, i + 1.0, pitch });
        for (const auto& column : arrange (notes, seven, Fingering::natural).columns)
        {
            SCOPED_TRACE (column.shape.tab());
            const auto& frets = column.shape.frets;
            EXPECT_LE (*std::max_element (frets.begin(), frets.end()), 5);
            if (column.starts.size() == 2)
            {
                EXPECT_TRUE (frets[0] < 0 && frets[1] < 0 && frets[2] >= 0 && frets[3] >= 0);
            }
        }
    }
}

TEST (NaturalFingeringOnOtherInstruments, aUkuleleProgressionKeepsTheOpenChordShapes)
{
    const Tuning& uke = standardOf (Instrument::ukulele);
    // C, A minor 7, C7, G7: the high G string rings open above the C string in each.
    EXPECT_EQ (naturally ({ { 60, 64, 67, 72 }, { 60, 64, 67, 69 }, { 60, 64, 67, 70 }, { 62, 65, 67, 71 } }, uke),
               (Tabs{ "0  0  0  3", "0  0  0  0", "0  0  0  1", "0  2  1  2" }));
}

} // namespace
} // namespace fretlumen
