#include "core/MusicTheory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <iterator>
#include <random>
#include <set>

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
// Properties over many held sets. Each quality is given by one example chord on C, voiced the
// way a player would write it (the ninth of the add9 chords an octave up): a reading is right
// when its root, moved from C, turns that example into the held pitch classes.
struct Example
{
    const char* quality;
    std::vector<int> onC; // MIDI notes, C4 = 60
};

const Example examples[]{
    { "major", { 60, 64, 67 } },                 // C E G
    { "minor", { 60, 63, 67 } },                 // C Eb G
    { "diminished", { 60, 63, 66 } },            // C Eb Gb
    { "augmented", { 60, 64, 68 } },             // C E G#
    { "sus2", { 60, 62, 67 } },                  // C D G
    { "sus4", { 60, 65, 67 } },                  // C F G
    { "6", { 60, 64, 67, 69 } },                 // C E G A
    { "minor 6", { 60, 63, 67, 69 } },           // C Eb G A
    { "7", { 60, 64, 67, 70 } },                 // C E G Bb
    { "major 7", { 60, 64, 67, 71 } },           // C E G B
    { "minor 7", { 60, 63, 67, 70 } },           // C Eb G Bb
    { "half-diminished 7", { 60, 63, 66, 70 } }, // C Eb Gb Bb
    { "diminished 7", { 60, 63, 66, 69 } },      // C Eb Gb Bbb
    { "minor major 7", { 60, 63, 67, 71 } },     // C Eb G B
    { "7sus4", { 60, 65, 67, 70 } },             // C F G Bb
    { "add9", { 60, 64, 67, 74 } },              // C E G D
    { "minor add9", { 60, 63, 67, 74 } },        // C Eb G D
};

int pitchClass (int note)
{
    return ((note % 12) + 12) % 12;
}

std::set<int> pitchClasses (const std::vector<int>& notes)
{
    std::set<int> classes;
    for (int n : notes)
        classes.insert (pitchClass (n));
    return classes;
}

int lowest (const std::vector<int>& notes)
{
    return *std::min_element (notes.begin(), notes.end());
}

const Example* exampleOf (const std::string& quality)
{
    for (const auto& e : examples)
        if (quality == e.quality)
            return &e;
    return nullptr;
}

/** A name taken apart; "A minor 7/C" reads as root 9, quality "minor 7", bass 0. */
struct Reading
{
    int root = -1;
    std::string quality;
    int bass = -1;

    bool operator== (const Reading& other) const
    {
        return root == other.root && quality == other.quality && bass == other.bass;
    }
};

void PrintTo (const Reading& r, std::ostream* os)
{
    *os << r.root << " " << r.quality << "/" << r.bass;
}

int pitchClassNamed (const std::string& name, bool flats)
{
    for (int pc = 0; pc < 12; ++pc)
        if (pitchName (pc, flats) == name)
            return pc;
    return -1;
}

std::vector<Reading> readingsOf (const Names& names, bool flats)
{
    std::vector<Reading> readings;
    for (const auto& name : names)
    {
        const auto space = name.find (' ');
        const auto slash = name.find ('/');
        Reading r;
        r.root = pitchClassNamed (name.substr (0, space), flats);
        r.quality = space == std::string::npos ? "" : name.substr (space + 1, slash - space - 1);
        r.bass = slash == std::string::npos ? r.root : pitchClassNamed (name.substr (slash + 1), flats);
        readings.push_back (r);
    }
    return readings;
}

/** Every reading names a known quality whose example, moved to the reading's root, has exactly
    the held pitch classes, over the held bass; readings come ordered by how far their root lies
    above the bass, so a reading on the bass itself comes first. */
::testing::AssertionResult readingsFitTheHeldNotes (const std::vector<int>& notes, bool flats)
{
    const Names names = chords (notes, flats);
    const auto readings = readingsOf (names, flats);
    int previousDistance = -1;

    for (size_t i = 0; i < readings.size(); ++i)
    {
        const auto& r = readings[i];
        const Example* example = exampleOf (r.quality);
        if (r.root < 0 || example == nullptr)
            return ::testing::AssertionFailure() << "unreadable name " << names[i];

        std::vector<int> moved;
        for (int n : example->onC)
            moved.push_back (n + r.root);
        if (pitchClasses (moved) != pitchClasses (notes))
            return ::testing::AssertionFailure() << names[i] << " does not have the held pitch classes";

        if (r.bass != pitchClass (lowest (notes)))
            return ::testing::AssertionFailure() << names[i] << " names another bass";
        if (names[i].find ('/') != std::string::npos && r.bass == r.root)
            return ::testing::AssertionFailure() << names[i] << " writes a slash over its own root";

        const int distance = pitchClass (r.root - r.bass);
        if (distance <= previousDistance)
            return ::testing::AssertionFailure() << names[i] << " is out of order";
        previousDistance = distance;
    }
    return ::testing::AssertionSuccess();
}

struct HeldSet
{
    std::vector<int> notes;
    const Example* example = nullptr; // the chord it was built as, if it is one
    int root = 0;
};

/** Half the time an example chord on a random root, its tones spread over octaves, one of them
    perhaps doubled, the list shuffled; otherwise three to six notes anywhere. */
HeldSet randomHeldSet (std::mt19937& random)
{
    auto uniform = [&random] (int lo, int hi) { return std::uniform_int_distribution<int> (lo, hi) (random); };

    HeldSet held;
    if (uniform (0, 1) == 0)
    {
        const auto& example = examples[(size_t)uniform (0, (int)std::size (examples) - 1)];
        held.example = &example;
        held.root = uniform (0, 11);
        const int shift = held.root - 12 + 12 * uniform (0, 2);
        for (int n : example.onC)
            held.notes.push_back (n + shift + 12 * uniform (-1, 1));
        if (uniform (0, 1) == 0)
            held.notes.push_back (held.notes[(size_t)uniform (0, (int)held.notes.size() - 1)] + 12);
        std::shuffle (held.notes.begin(), held.notes.end(), random);
    }
    else
    {
        const int count = uniform (3, 6);
        for (int i = 0; i < count; ++i)
            held.notes.push_back (uniform (36, 84));
    }
    return held;
}

TEST (Chords, everyReadingFitsTheHeldNotesAndEveryBuiltChordIsRead)
{
    std::mt19937 random (7);
    int named = 0;
    for (int i = 0; i < 3000; ++i)
    {
        const HeldSet held = randomHeldSet (random);
        const bool flats = random() % 2 == 0;
        SCOPED_TRACE (::testing::PrintToString (held.notes));

        const Names names = chords (held.notes, flats);
        named += names.empty() ? 0 : 1;
        ASSERT_TRUE (readingsFitTheHeldNotes (held.notes, flats));

        if (held.example != nullptr)
        {
            const int bass = pitchClass (lowest (held.notes));
            const Reading built{ held.root, held.example->quality, bass };
            const auto readings = readingsOf (names, flats);
            ASSERT_NE (std::find (readings.begin(), readings.end(), built), readings.end());
            if (bass == held.root)
            {
                EXPECT_EQ (readings.front(), built);
            }
        }
    }
    EXPECT_GT (named, 1000); // guards the generator: most sets must name a chord
}

TEST (Chords, transposingShiftsEveryRootAndBassAndKeepsTheQualities)
{
    std::mt19937 random (11);
    for (int i = 0; i < 2000; ++i)
    {
        const HeldSet held = randomHeldSet (random);
        const int k = (int)(random() % 11) + 1;
        const bool flats = random() % 2 == 0;
        std::vector<int> shifted;
        for (int n : held.notes)
            shifted.push_back (n + k);
        SCOPED_TRACE (::testing::PrintToString (held.notes) + " up " + std::to_string (k));

        auto expected = readingsOf (chords (held.notes, flats), flats);
        for (auto& r : expected)
        {
            r.root = pitchClass (r.root + k);
            r.bass = pitchClass (r.bass + k);
        }
        ASSERT_EQ (readingsOf (chords (shifted, flats), flats), expected);
    }
}

TEST (Chords, movingNotesByOctavesKeepsTheNamesWhileTheBassStaysLowest)
{
    std::mt19937 random (13);
    for (int i = 0; i < 2000; ++i)
    {
        const HeldSet held = randomHeldSet (random);
        const bool flats = random() % 2 == 0;
        const Names names = chords (held.notes, flats);

        const auto bassAt = (size_t)(std::min_element (held.notes.begin(), held.notes.end()) - held.notes.begin());
        const auto at = (size_t)(random() % held.notes.size());
        const int octaves = std::uniform_int_distribution<int> (-2, 2) (random);
        std::vector<int> moved = held.notes;
        moved[at] += 12 * octaves;

        // A note other than the bass may go anywhere above it; the bass anywhere below the rest.
        std::vector<int> others = moved;
        others.erase (others.begin() + (std::ptrdiff_t)bassAt);
        if (moved[bassAt] > lowest (others))
            continue;

        SCOPED_TRACE (::testing::PrintToString (held.notes) + " to " + ::testing::PrintToString (moved));
        ASSERT_EQ (chords (moved, flats), names);
    }
}

TEST (Chords, symmetricChordsGiveOneNamePerRoot)
{
    EXPECT_EQ (chords ({ 49, 53, 57 }, false).size(), 3u);     // augmented triad
    EXPECT_EQ (chords ({ 50, 53, 56, 59 }, false).size(), 4u); // diminished 7
}

} // namespace
} // namespace fretlumen
