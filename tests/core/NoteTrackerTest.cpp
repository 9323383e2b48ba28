/*
 * Feeds NoteTracker presses, releases and controllers with explicit times, then reads back its
 * public state: visuals by note, and down, sustained and pedal by channel. Calls take channels 1
 * to 16 while the arrays start at 0, so channel 1 is read at index 0. In a visual, a releasedAt of
 * -1.0 means there is no release to fade from; otherwise it is the time passed with the event that
 * ended the note. followSustain is off in a fresh tracker, so the cases in which the pedal must
 * keep notes start from following().
 */
#include "core/NoteTracker.h"

#include <gtest/gtest.h>

using fretlumen::NoteTracker;
using fretlumen::NoteVisual;

namespace
{
void expectVisual (const NoteTracker& t, int note, bool held, double releasedAt)
{
    // The index is not checked, so note must lie in 0 to 127. The times compare exactly because
    // the tracker hands back the value it was given.
    const auto& v = t.visuals[(size_t)note];
    EXPECT_EQ (v.held, held) << "note " << note;
    EXPECT_EQ (v.releasedAt, releasedAt) << "note " << note;
}

NoteTracker following()
{
    NoteTracker t;
    t.followSustain = true;
    return t;
}
} // namespace

TEST (NoteTracker, pressHoldsAndReleaseStampsItsTime)
{
    NoteTracker t;
    t.noteOn (1, 60, 10.0);
    expectVisual (t, 60, true, -1.0);

    t.noteOff (1, 60, 20.0);
    expectVisual (t, 60, false, 20.0);
}

TEST (NoteTracker, pressesAreCountedPerChannel)
{
    NoteTracker t;
    t.noteOn (1, 60, 1.0);
    t.noteOn (1, 60, 2.0);
    t.noteOff (1, 60, 3.0);
    expectVisual (t, 60, true, -1.0);

    t.noteOff (3, 60, 4.0); // a release on another channel matches nothing
    expectVisual (t, 60, true, -1.0);

    t.noteOff (1, 60, 5.0);
    expectVisual (t, 60, false, 5.0);
}

TEST (NoteTracker, releaseWithoutPressKeepsTheEarlierStamp)
{
    NoteTracker t;
    t.noteOn (2, 61, 1.0);
    t.noteOff (2, 61, 2.0);
    t.noteOff (2, 61, 9.0);
    expectVisual (t, 61, false, 2.0);
    // A release that finds no press must leave the count at zero; going below it would leave the
    // note looking pressed.
    EXPECT_EQ (t.down[1][61], 0u);
}

TEST (NoteTracker, pressCountSaturatesInsteadOfWrapping)
{
    NoteTracker t;
    // Sets the count to its limit directly instead of pressing that many times. One more press
    // must leave it there, since a wrap to 0 would read as no key down.
    t.down[0][60] = NoteTracker::maxCount;
    t.noteOn (1, 60, 1.0);
    EXPECT_EQ (t.down[0][60], NoteTracker::maxCount);
    expectVisual (t, 60, true, -1.0);
}

TEST (NoteTracker, pedalKeepsReleasedKeysOfItsOwnChannelOnly)
{
    auto t = following();
    t.cc (1, 64, 127, 1.0);
    t.noteOn (1, 67, 2.0);
    t.noteOff (1, 67, 3.0);
    t.cc (2, 64, 127, 3.5);
    t.noteOn (1, 69, 4.0); // a key still down when the pedal lifts
    t.noteOn (3, 70, 4.0); // the pedals of channels 1 and 2 do not keep it
    t.noteOff (3, 70, 5.0);
    expectVisual (t, 67, true, -1.0);
    expectVisual (t, 70, false, 5.0);

    // Note 67 is stamped with the time the pedal lifts, 6.0, not with its key's release at 3.0.
    t.cc (1, 64, 0, 6.0);
    expectVisual (t, 67, false, 6.0);
    expectVisual (t, 69, true, -1.0);
}

TEST (NoteTracker, pedalThresholdIsSixtyFour)
{
    struct Case
    {
        int value;
        bool down;
    };
    // 63 and 64 lie on either side of the switch point; 0 and 127 are the ends of the controller's
    // range.
    for (const auto c : { Case{ 63, false }, Case{ 64, true }, Case{ 0, false }, Case{ 127, true } })
    {
        auto t = following();
        t.cc (1, 64, c.value, 1.0);
        EXPECT_EQ (t.pedal[0], c.down) << "value " << c.value;
    }
}

TEST (NoteTracker, withoutFollowSustainTheReleaseIsImmediateButThePedalIsRecorded)
{
    NoteTracker t;
    t.cc (1, 64, 127, 1.0);
    t.noteOn (1, 67, 2.0);
    t.noteOff (1, 67, 3.0);
    expectVisual (t, 67, false, 3.0);
    EXPECT_TRUE (t.pedal[0]);
}

TEST (NoteTracker, newPressTakesANoteBackFromThePedal)
{
    auto t = following();
    t.cc (1, 64, 127, 1.0);
    t.noteOn (1, 60, 2.0);
    t.noteOff (1, 60, 3.0);
    t.noteOn (1, 60, 4.0);
    // The key holds the note again, so the pedal's claim is dropped. The release at 5.0 has to
    // renew that claim.
    EXPECT_FALSE (t.sustained[0][60]);
    t.noteOff (1, 60, 5.0);
    expectVisual (t, 60, true, -1.0); // the pedal is still down
}

TEST (NoteTracker, allNotesOffWithPedalDownTurnsKeysIntoSustainedNotes)
{
    auto t = following();
    t.cc (1, 64, 127, 1.0);
    t.noteOn (1, 60, 2.0);
    t.noteOn (1, 64, 2.0);
    // Controller 123 is All Notes Off. It clears the press counts, but the pedal takes the notes
    // over, so they end at 4.0 when it lifts.
    t.cc (1, 123, 0, 3.0);
    expectVisual (t, 60, true, -1.0);
    expectVisual (t, 64, true, -1.0);
    EXPECT_EQ (t.down[0][60], 0u);

    t.cc (1, 64, 0, 4.0);
    expectVisual (t, 60, false, 4.0);
    expectVisual (t, 64, false, 4.0);
}

TEST (NoteTracker, allNotesOffReleasesKeysOfItsChannelAtItsTime)
{
    NoteTracker t;
    t.noteOn (1, 60, 1.0);
    t.noteOn (2, 62, 1.0);
    t.cc (1, 123, 0, 5.0);
    expectVisual (t, 60, false, 5.0);
    expectVisual (t, 62, true, -1.0);
}

TEST (NoteTracker, allSoundOffCancelsEveryFadeOnEveryChannel)
{
    NoteTracker t;
    t.noteOn (2, 50, 1.0);
    t.noteOff (2, 50, 2.0); // fading on channel 2
    t.noteOn (1, 60, 3.0);
    t.noteOn (3, 70, 3.0);
    // Controller 120 is All Sound Off. Where 123 stamps a release time, this leaves -1.0, even for
    // note 50, which was fading on another channel. Note 70 stays because its key is down on
    // channel 3.
    t.cc (1, 120, 0, 4.0);

    expectVisual (t, 50, false, -1.0);
    expectVisual (t, 60, false, -1.0);
    expectVisual (t, 70, true, -1.0);
    EXPECT_FALSE (t.pedal[0]);
}

TEST (NoteTracker, resetAllControllersLiftsThePedalButKeepsKeys)
{
    auto t = following();
    t.cc (1, 64, 127, 1.0);
    t.noteOn (1, 60, 2.0);
    t.noteOn (1, 62, 2.0);
    t.noteOff (1, 62, 3.0);
    // Controller 121 is Reset All Controllers. It acts here like a pedal lift: note 62, kept by
    // the pedal alone, ends at 4.0.
    t.cc (1, 121, 0, 4.0);

    EXPECT_FALSE (t.pedal[0]);
    expectVisual (t, 60, true, -1.0);
    expectVisual (t, 62, false, 4.0);
}

TEST (NoteTracker, controllersWithoutARuleChangeNothing)
{
    NoteTracker t;
    t.noteOn (1, 60, 1.0);
    const auto before = t.visuals;
    t.cc (1, 7, 0, 2.0);
    t.cc (1, 122, 0, 2.0);
    t.cc (0, 123, 0, 2.0); // channel outside 1..16
    t.cc (17, 123, 0, 2.0);
    EXPECT_TRUE (t.visuals == before);
}

TEST (NoteTracker, channelFilterIgnoresOtherChannels)
{
    NoteTracker t;
    t.channelFilter = 5;
    t.noteOn (3, 60, 1.0);
    t.cc (3, 64, 127, 1.0);
    t.noteOn (5, 62, 1.0);
    t.noteOff (3, 62, 2.0);
    t.cc (3, 123, 0, 2.0);

    expectVisual (t, 60, false, -1.0);
    expectVisual (t, 62, true, -1.0);
    EXPECT_FALSE (t.pedal[2]);
}

TEST (NoteTracker, resetForgetsNotesWithoutFadeButKeepsSettings)
{
    auto t = following();
    t.channelFilter = 2;
    t.cc (2, 64, 127, 1.0);
    t.noteOn (2, 60, 1.0);
    t.noteOn (2, 61, 1.0);
    t.noteOff (2, 61, 2.0);
    // Note 60 is held by its key and 61 by the pedal, so both ways of holding a note are cleared.
    t.reset();

    for (int n = 0; n < 128; ++n)
        expectVisual (t, n, false, -1.0);
    EXPECT_EQ (t.down[1][60], 0u);
    EXPECT_FALSE (t.pedal[1]);
    EXPECT_EQ (t.channelFilter, 2);
    EXPECT_TRUE (t.followSustain);
}

TEST (NoteTracker, outOfRangeArgumentsChangeNothing)
{
    NoteTracker t;
    t.noteOn (0, 60, 1.0);
    t.noteOn (17, 60, 1.0);
    t.noteOn (1, 128, 1.0);
    t.noteOn (1, -1, 1.0);
    t.noteOff (17, 60, 1.0);
    t.refreshNote (200, 1.0);
    EXPECT_EQ (t.visuals, fretlumen::Snapshot{});
}
