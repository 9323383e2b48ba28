/*
 * Checks the guess of a key from timed notes or from twelve pitch class weights. Most tests write
 * a small part as chords with lengths in beats, let part() turn it into timed notes, and compare
 * the estimate with a known key. The rest feed in weights or odd times directly, to pin down when
 * there is no answer and which notes count at all.
 */
#include "core/KeyEstimation.h"
#include "core/KeySpelling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace fretlumen
{
namespace
{

// A part written as chords and single notes that follow each other, lengths in beats of half a second.
struct Sounding
{
    std::vector<int> pitches;
    double beats;
};

// Lays the events end to end from time zero and plays the whole list again for each repeat,
// without a gap. A four-beat chord lasts from 0 to 2 seconds, so the next event starts at 2.
std::vector<TimedNote> part (const std::vector<Sounding>& events, int repeats = 1)
{
    constexpr double secondsPerBeat = 0.5;
    std::vector<TimedNote> notes;
    double time = 0.0;
    for (int r = 0; r < repeats; ++r)
        for (const Sounding& event : events)
        {
            for (const int pitch : event.pitches)
                notes.push_back ({ time, time + event.beats * secondsPerBeat, pitch });
            // Moves on only after all pitches of the event are added, so that the notes of a chord
            // share one start.
            time += event.beats * secondsPerBeat;
        }
    return notes;
}

TEST (KeyEstimation, findsTheKeyOfSmallParts)
{
    struct Case
    {
        const char* what;
        std::vector<TimedNote> notes;
        const char* key;
    };
    const Case cases[]{
        { "C major: I IV V I",
          part ({ { { 48, 52, 55, 60 }, 4 }, { { 53, 57, 60 }, 2 }, { { 55, 59, 62 }, 2 }, { { 48, 52, 55, 60 }, 4 } }),
          "C major" },
        { "A minor: i iv V i, the dominant's G#",
          part ({ { { 45, 52, 57, 60, 64 }, 4 },
                  { { 50, 57, 62, 65 }, 2 },
                  { { 40, 52, 56, 59, 64 }, 2 },
                  { { 45, 52, 57, 60, 64 }, 4 } }),
          "A minor" },
        { "F major: F Bb C F",
          part ({ { { 41, 48, 53, 57, 60 }, 4 },
                  { { 46, 53, 58, 62, 65 }, 2 },
                  { { 48, 55, 60, 64, 67 }, 2 },
                  { { 41, 48, 53, 57, 60 }, 4 } }),
          "F major" },
        { "E minor riff: E G A B A G E D E",
          part ({ { { 40 }, 2 },
                  { { 40 }, 1 },
                  { { 43 }, 1 },
                  { { 45 }, 1 },
                  { { 47 }, 1 },
                  { { 45 }, 1 },
                  { { 43 }, 1 },
                  { { 40 }, 2 },
                  { { 50 }, 1 },
                  { { 52 }, 2 } }),
          "E minor" },
        { "D dorian vamp Dm7 Em7, roots in the bass: D minor, B as its raised sixth",
          part ({ { { 38, 50, 53, 57, 60 }, 4 }, { { 40, 52, 55, 59, 62 }, 4 } }, 2), "D minor" },
        { "A mixolydian vamp A G D: the parent major, as no major key on A holds the G",
          part ({ { { 45, 52, 57, 61, 64 }, 4 }, { { 43, 50, 55, 59 }, 2 }, { { 50, 57, 62, 66 }, 2 } }, 2),
          "D major" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto estimate = estimateKey (c.notes);
        // The key is read through the optional below, so an empty estimate has to end the test
        // here.
        ASSERT_TRUE (estimate.has_value());
        EXPECT_EQ (keyName (estimate->key), c.key);
    }
}

TEST (KeyEstimation, transposingThePartTransposesTheKey)
{
    const auto minorRiff =
        part ({ { { 40 }, 2 }, { { 43 }, 1 }, { { 45 }, 1 }, { { 47 }, 1 }, { { 50 }, 1 }, { { 52 }, 2 } });
    // Twelve shifts put the riff, E minor at shift 0, on every tonic once. The last ones pass 11
    // to minorKey and beyond, up to 15, so the check also needs tonics to wrap at the octave.
    for (int shift = 0; shift < 12; ++shift)
    {
        // A fresh copy each time, or the shifts would add up from one round to the next.
        auto notes = minorRiff;
        for (auto& note : notes)
            note.pitch += shift;
        const auto estimate = estimateKey (notes);
        ASSERT_TRUE (estimate.has_value());
        EXPECT_EQ (estimate->key, minorKey (4 + shift));
    }
}

TEST (KeyEstimation, longNotesOutweighShortOnes)
{
    // The same pitches: G major when G and D ring, E minor when E and B do.
    EXPECT_EQ (estimateKey (part ({ { { 43 }, 8 }, { { 50 }, 4 }, { { 40 }, 1 }, { { 47 }, 1 } }))->key, majorKey (7));
    // Here E lasts 4 seconds and B 2, against half a second each for G and D. Both keys have the
    // same signature, so only the lengths can decide between them.
    EXPECT_EQ (estimateKey (part ({ { { 43 }, 1 }, { { 50 }, 1 }, { { 40 }, 8 }, { { 47 }, 4 } }))->key, minorKey (4));
}

TEST (KeyEstimation, nothingToHearGivesNoKey)
{
    EXPECT_FALSE (estimateKey (std::vector<TimedNote>{}).has_value());
    EXPECT_FALSE (estimateKey (PitchClassWeights{}).has_value());

    // Equal weights fit every tonic alike, so no key stands out; silence and an even spread both
    // give an empty result.
    PitchClassWeights even;
    even.fill (1.0);
    EXPECT_FALSE (estimateKey (even).has_value());

    // Notes without a time are left out; one without an end still counts.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<TimedNote> notes{ { nan, 1.0, 61 },
                                        { 0.0, std::numeric_limits<double>::infinity(), 61 },
                                        { 0.0, 0.0, 60 } };
    // The first two notes are both pitch class 1, one with no valid start and one with an infinite
    // end, so that weight must stay exactly zero. The last starts and ends at 0 and is given the
    // shortest length instead of nothing, which leaves C as the only weight.
    const PitchClassWeights weights = durationWeights (notes);
    EXPECT_EQ (weights[1], 0.0);
    EXPECT_EQ (weights[0], shortestHeardSeconds);
    ASSERT_TRUE (estimateKey (notes).has_value());
    EXPECT_EQ (estimateKey (notes)->key, majorKey (0));
}

} // namespace
} // namespace fretlumen
