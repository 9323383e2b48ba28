#include "MusicTheory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <tuple>

namespace fretlumen
{
namespace
{

using Names = std::vector<std::string>;

struct ChordCase
{
    std::vector<int> notes;
    bool flats;
    Names expected;
};

TEST (Chords, namesTheWorkedExamples)
{
    const ChordCase cases[]{
        { { 48, 52, 55 }, false, { "C major" } },
        { { 52, 55, 60 }, false, { "C major/E" } },
        { { 43, 48, 52, 55 }, false, { "C major/G" } },
        { { 48, 52, 55, 57 }, false, { "C 6", "A minor 7/C" } },
        { { 48, 51, 55, 58 }, false, { "C minor 7", "D# 6/C" } },
        { { 48, 51, 55, 58 }, true, { "C minor 7", "Eb 6/C" } },
        { { 48, 51, 55, 57 }, false, { "C minor 6", "A half-diminished 7/C" } },
        { { 47, 50, 53, 57 }, false, { "B half-diminished 7", "D minor 6/B" } },
        { { 48, 50, 55 }, false, { "C sus2", "G sus4/C" } },
        { { 48, 52, 56 }, false, { "C augmented", "E augmented/C", "G# augmented/C" } },
        { { 48, 51, 54, 57 },
          true,
          { "C diminished 7", "Eb diminished 7/C", "Gb diminished 7/C", "A diminished 7/C" } },
        { { 48, 53, 55, 58 }, false, { "C 7sus4" } },
        { { 48, 50, 52, 55 }, false, { "C add9" } },
        { { 48, 50, 51, 55 }, false, { "C minor add9" } },
        { { 48, 52 }, false, {} },
        { { 48, 55, 60 }, false, {} },
        { { 48, 52, 55, 59, 62 }, false, {} },
        { { 48, 60, 64 }, false, {} },
        { { 64, 55, 48 }, false, { "C major" } },
        { { 36, 64, 67, 72, 76 }, false, { "C major" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::PrintToString (c.notes));
        EXPECT_EQ (chords (c.notes, c.flats), c.expected);
    }
}

TEST (Chords, badInputGivesEmptyListsOrPitchClassNames)
{
    const ChordCase cases[]{
        { {}, false, {} },
        { { 60 }, false, {} },
        { { 60, 60, 60 }, false, {} },
        { { 48, 52, 55, 58, 62, 65, 69 }, false, {} },
        { { -12, -8, -5 }, false, { "C major" } },
        { { -1, 3, 6 }, false, { "B major" } },
        { { 200, 204, 207 }, true, { "Ab major" } },
        { { INT_MIN, INT_MIN + 3, INT_MIN + 7 }, false, { "E minor" } }, // INT_MIN has pitch class 4
        { { INT_MAX - 7, INT_MAX - 3, INT_MAX }, false, { "C major" } }, // INT_MAX has pitch class 7
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::PrintToString (c.notes));
        EXPECT_EQ (chords (c.notes, c.flats), c.expected);
    }
}

//==============================================================================
// An independent reading of the naming rule: every (root, quality) whose pitch-class mask equals
// the held mask, ordered by how far the root lies above the bass, then by quality order.
struct Quality
{
    const char* name;
    std::vector<int> intervals;
};

const std::vector<Quality> qualities{
    { "major", { 0, 4, 7 } },
    { "minor", { 0, 3, 7 } },
    { "diminished", { 0, 3, 6 } },
    { "augmented", { 0, 4, 8 } },
    { "sus2", { 0, 2, 7 } },
    { "sus4", { 0, 5, 7 } },
    { "6", { 0, 4, 7, 9 } },
    { "minor 6", { 0, 3, 7, 9 } },
    { "7", { 0, 4, 7, 10 } },
    { "major 7", { 0, 4, 7, 11 } },
    { "minor 7", { 0, 3, 7, 10 } },
    { "half-diminished 7", { 0, 3, 6, 10 } },
    { "diminished 7", { 0, 3, 6, 9 } },
    { "minor major 7", { 0, 3, 7, 11 } },
    { "7sus4", { 0, 5, 7, 10 } },
    { "add9", { 0, 2, 4, 7 } },
    { "minor add9", { 0, 2, 3, 7 } },
};

const char* const sharpNames[]{ "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
const char* const flatNames[]{ "C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B" };

int mod12 (int n)
{
    return ((n % 12) + 12) % 12;
}

Names oracleChords (const std::vector<int>& notes, bool flats)
{
    if (notes.size() < 3)
        return {};
    const char* const* names = flats ? flatNames : sharpNames;

    std::vector<bool> held (12, false);
    for (int n : notes)
        held[(size_t)mod12 (n)] = true;
    const int bass = mod12 (*std::min_element (notes.begin(), notes.end()));

    std::vector<std::tuple<int, size_t, std::string>> readings;
    for (size_t q = 0; q < qualities.size(); ++q)
        for (int root = 0; root < 12; ++root)
        {
            std::vector<bool> tones (12, false);
            for (int d : qualities[q].intervals)
                tones[(size_t)mod12 (root + d)] = true;
            if (tones != held)
                continue;
            std::string name = std::string (names[root]) + " " + qualities[q].name;
            if (root != bass)
                name += std::string ("/") + names[bass];
            readings.emplace_back (mod12 (root - bass), q, name);
        }
    std::sort (readings.begin(), readings.end());

    Names result;
    for (const auto& r : readings)
        result.push_back (std::get<2> (r));
    return result;
}

TEST (Chords, everyQualityRootAndInversionMatchesTheNamingRule)
{
    std::mt19937 random (7);
    for (const auto& quality : qualities)
        for (int root = 0; root < 12; ++root)
            for (size_t bassTone = 0; bassTone < quality.intervals.size(); ++bassTone)
                for (const bool flats : { false, true })
                {
                    // Voice the chord with the chosen tone lowest, the others spread over two octaves above it,
                    // one tone doubled an octave up, and the list shuffled.
                    const int bassNote = 36 + mod12 (root + quality.intervals[bassTone]);
                    std::vector<int> notes{ bassNote };
                    for (size_t t = 0; t < quality.intervals.size(); ++t)
                        if (t != bassTone)
                            notes.push_back (bassNote + mod12 (quality.intervals[t] - quality.intervals[bassTone]) +
                                             12 * (int)(random() % 2));
                    notes.push_back (notes.back() + 12);
                    std::shuffle (notes.begin(), notes.end(), random);

                    const Names names = chords (notes, flats);
                    const char* const* spelling = flats ? flatNames : sharpNames;
                    std::string intended = std::string (spelling[root]) + " " + quality.name;
                    if (bassTone != 0)
                        intended += std::string ("/") + spelling[mod12 (bassNote)];

                    SCOPED_TRACE (intended + " from " + ::testing::PrintToString (notes));
                    EXPECT_EQ (names, oracleChords (notes, flats));
                    EXPECT_NE (std::find (names.begin(), names.end(), intended), names.end());
                    if (bassTone == 0)
                    {
                        EXPECT_EQ (names.front(), intended);
                    }
                }
}

TEST (Chords, symmetricChordsGiveOneNamePerRoot)
{
    EXPECT_EQ (chords ({ 49, 53, 57 }, false).size(), 3u);     // augmented triad
    EXPECT_EQ (chords ({ 50, 53, 56, 59 }, false).size(), 4u); // diminished 7
}

} // namespace
} // namespace fretlumen
