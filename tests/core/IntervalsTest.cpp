/*
 * Checks the labels that name each note of a chord by its distance from a reference note. The
 * tests go through the order of reference: a chord reading if one is passed, else the key's tonic,
 * else the lowest note. Each expected list runs parallel to the input notes, so neither sorting
 * nor dropping of doubled notes is allowed.
 */
#include "core/Intervals.h"

#include <gtest/gtest.h>

namespace fretlumen
{
namespace
{

using Labels = std::vector<std::string>;

// The music signs as the labels write them.
const std::string flat = "\xE2\x99\xAD", sharp = "\xE2\x99\xAF";

TEST (Intervals, countFromTheNamedChordsRoot)
{
    struct Case
    {
        const char* chord;
        std::vector<int> notes;
        Labels labels;
    };
    // Labels count from the root, not the bass: in G 7/B the lowest note 47 is B, four semitones
    // above G, so it is labelled 3 and the root comes last.
    const Case cases[]{
        { "C major 7", { 48, 52, 55, 59 }, { "R", "3", "5", "7" } },
        { "G 7/B", { 47, 50, 53, 55 }, { "3", "5", flat + "7", "R" } },
        { "A half-diminished 7", { 45, 48, 51, 55 }, { "R", flat + "3", flat + "5", flat + "7" } },
        { "C add9", { 48, 50, 52, 55 }, { "R", "9", "3", "5" } },
        { "C minor add9", { 48, 55, 62, 63 }, { "R", "5", "9", flat + "3" } },
        { "C augmented", { 48, 52, 56 }, { "R", "3", sharp + "5" } },
        { "C diminished", { 48, 51, 54 }, { "R", flat + "3", flat + "5" } },
        { "C diminished 7", { 48, 51, 54, 57 }, { "R", flat + "3", flat + "5", flat + flat + "7" } },
        { "C 6", { 48, 52, 55, 57 }, { "R", "3", "5", "6" } },
        { "D 7sus4", { 50, 55, 57, 60 }, { "R", "4", "5", flat + "7" } },
        { "D sus2", { 50, 52, 57 }, { "R", "2", "5" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.chord);
        const auto readings = chordReadings (c.notes);
        // Stops the test before readings[0] would index an empty list.
        ASSERT_FALSE (readings.empty());
        EXPECT_EQ (chords (c.notes, false)[0], c.chord);
        EXPECT_EQ (intervalLabels (c.notes, readings[0], std::nullopt), c.labels);
    }
}

TEST (Intervals, extensionsAsTheChordsNameSaysSo)
{
    // A dominant ninth, as a chord symbol names it: its D is the 9, not the 2.
    const std::vector<int> c9{ 48, 52, 55, 58, 62 };
    EXPECT_EQ (intervalLabels (c9, ChordReading{ 0, 0, "9" }, std::nullopt),
               (Labels{ "R", "3", "5", flat + "7", "9" }));
    EXPECT_EQ (chordToneLabel (5, "11"), "11");
    EXPECT_EQ (chordToneLabel (9, "13"), "13");
    // Distances are folded into one octave: 14 becomes 2, written 2 because a plain 7 names no
    // ninth, and -4 becomes 8, the raised fifth of an augmented chord.
    EXPECT_EQ (chordToneLabel (2 + 12, "7"), "2");
    EXPECT_EQ (chordToneLabel (-4, "augmented"), sharp + "5");
}

TEST (Intervals, withoutAChordFromTheKeysTonicByItsScale)
{
    struct Case
    {
        Scale key;
        std::vector<int> notes;
        Labels labels;
    };
    // The same distance can have two names: six semitones is a raised fourth in F lydian (59 over
    // 53) but a flattened fifth in A blues (63 over 57).
    const Case cases[]{
        { { 9, ScaleType::naturalMinor }, { 57, 60, 64, 65, 67 }, { "R", flat + "3", "5", flat + "6", flat + "7" } },
        { { 9, ScaleType::harmonicMinor }, { 56, 57 }, { "7", "R" } },
        { { 5, ScaleType::lydian }, { 53, 59 }, { "R", sharp + "4" } },
        { { 9, ScaleType::blues }, { 63, 64 }, { flat + "5", "5" } },
        { { 0, ScaleType::major },
          { 61, 63, 66, 68, 70 },
          { flat + "2", flat + "3", flat + "5", flat + "6", flat + "7" } },
        { { 2, ScaleType::dorian }, { 50, 59, 60 }, { "R", "6", flat + "7" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (scaleName (c.key.type));
        EXPECT_EQ (intervalLabels (c.notes, std::nullopt, c.key), c.labels);
    }
}

TEST (Intervals, withNeitherFromTheLowestNote)
{
    // Counted from 52: 64 is an octave up and so R again, 59 is 7 semitones up, and 72 is 20,
    // which folds to 8.
    EXPECT_EQ (intervalLabels ({ 64, 52, 59, 72 }, std::nullopt, std::nullopt), (Labels{ "R", "R", "5", flat + "6" }));
    EXPECT_TRUE (intervalLabels ({}, std::nullopt, std::nullopt).empty());

    // A chord named wins over the key.
    EXPECT_EQ (intervalLabels ({ 55, 59, 62 }, ChordReading{ 7, 7, "major" }, Scale{ 0, ScaleType::major }),
               (Labels{ "R", "3", "5" }));
}

} // namespace
} // namespace fretlumen
