/*
 * Drives the processor block by block as a host would and checks what its tracker holds and what
 * an editor reads from it. Events given to runBlock pass the channel filter into the tracker, and
 * readSnapshot brings the resulting picture out; Access looks at the inner state between the two.
 * Parameter changes and clears are requested outside the block and carried out in the next one, so
 * several tests run an empty block in between. Later parts cover the place of notes on the host's
 * timeline, silent output, bus layouts and the editor.
 */
#include "ProcessorTestHelpers.h"

using namespace fretlumen::test;

namespace
{
constexpr double msPerSampleAt48k = 1000.0 / 48000.0;

// Looks straight into the tracker, without a snapshot, so it also works before anything is read.
// The result is a reference and follows later blocks; the note is used as an index unchecked.
const fretlumen::NoteVisual& visualOf (const FretlumenProcessor& p, int note)
{
    return Access::tracker (p).visuals[(size_t)note];
}
} // namespace

//==============================================================================
TEST_F (PreparedProcessor, noteOnWithVelocityZeroReleasesAtItsEventTime)
{
    runBlock (p, { noteOn (1, 60, 100, 0), noteOn (1, 60, 0, 48) });

    EXPECT_FALSE (visualOf (p, 60).held);
    // The release is the last event of the block, so its time and the processor's last event time
    // must be the same number.
    EXPECT_EQ (visualOf (p, 60).releasedAt, p.lastEventTime.load());
}

TEST_F (PreparedProcessor, eventTimeIsTheBlockStartPlusTheClampedOffset)
{
    runBlock (p, { noteOn (1, 60), noteOn (1, 61), noteOn (1, 62) });

    // Same block, same start: only the offsets differ.
    runBlock (p, { noteOff (1, 60, -5), noteOff (1, 61, 0), noteOff (1, 62, 300) });

    // Note 61 was released at offset 0, so its time stands for the start of the block, which the
    // test cannot know beforehand.
    const auto start = visualOf (p, 61).releasedAt;
    EXPECT_EQ (visualOf (p, 60).releasedAt, start);
    // Offset 300 lies past the block of 256 samples and is moved to its last one, 255, which is
    // 5.3125 ms after the start. Offset -5 is moved up to 0 in the same way.
    EXPECT_NEAR (visualOf (p, 62).releasedAt - start, 255 * msPerSampleAt48k, 1e-6);
    EXPECT_EQ (p.lastEventTime.load(), visualOf (p, 62).releasedAt);
}

TEST_F (PreparedProcessor, eventTimesFollowThePreparedSampleRate)
{
    // Replaces the rate set by the fixture. 100 samples last about 2.268 ms at 44100 and 2.083 ms
    // at 48000, far enough apart for the tolerance to tell which rate was used.
    p.prepareToPlay (44100.0, 256);
    runBlock (p, { noteOn (1, 60), noteOn (1, 61) });
    runBlock (p, { noteOff (1, 60, 0), noteOff (1, 61, 100) });
    EXPECT_NEAR (visualOf (p, 61).releasedAt - visualOf (p, 60).releasedAt, 100 * 1000.0 / 44100.0, 1e-6);
}

TEST_F (PreparedProcessor, aOneSampleBlockPutsEveryEventAtItsStart)
{
    runBlock (p, { noteOn (1, 60), noteOn (1, 61) });
    // The last argument is the block's length. Its only sample is 0, so offset 40 is moved there.
    runBlock (p, { noteOff (1, 60, 0), noteOff (1, 61, 40) }, 1);
    EXPECT_EQ (visualOf (p, 61).releasedAt, visualOf (p, 60).releasedAt);
}

// sizeof counts the members themselves and not what they allocate. Two processors at the limit of
// 128 KB each take a quarter of that megabyte.
TEST (Processor, isSmallEnoughToBeMadeOnAThreadsStack)
{
    // Hosts and tests make processors as locals too, two at a time; Windows gives a thread one
    // megabyte of stack, so the large fixed buffers live on the heap.
    EXPECT_LT (sizeof (FretlumenProcessor), 128u * 1024u);
}

TEST (Processor, sampleRateFallsBackToFortyEightKilohertz)
{
    struct Case
    {
        double given, used;
    };
    FretlumenProcessor p;
    EXPECT_EQ (Access::sampleRate (p), 48000.0);

    // One processor goes through all cases in order, so the 0 after 44100 shows that the fallback
    // is 48000 and not the rate used before. NaN fails every ordered comparison: a check for rates
    // of zero or below would let it through.
    for (const auto c : { Case{ 44100.0, 44100.0 }, Case{ 0.0, 48000.0 }, Case{ 96000.0, 96000.0 },
                          Case{ -1.0, 48000.0 }, Case{ std::nan (""), 48000.0 } })
    {
        p.prepareToPlay (c.given, 512);
        EXPECT_EQ (Access::sampleRate (p), c.used) << "given " << c.given;
    }
}

TEST_F (PreparedProcessor, everyEventOfAtLeastOneByteStampsTheLastEventTime)
{
    const std::vector<Event> ignoredByTheTracker[] = {
        { raw ({ 0xc0, 5 }) },                // program change: two bytes
        { raw ({ 0xf8 }) },                   // clock: one byte
        { raw ({ 0xe0, 0, 64 }) },            // pitch bend
        { raw ({ 0xf0, 0x7e, 0x01, 0xf7 }) }, // sysex
        { controller (1, 7, 100) },           // volume: no rule
    };

    for (const auto& events : ignoredByTheTracker)
    {
        // A time no real event can have, so a positive value afterwards must come from this block.
        p.lastEventTime.store (-1000.0);
        runBlock (p, events);
        EXPECT_GT (p.lastEventTime.load(), 0.0);
        EXPECT_TRUE (heldNotes (snapshotOf (p)).empty());
    }
}

TEST_F (PreparedProcessor, dataBytesAreMaskedToSevenBits)
{
    runBlock (p, { raw ({ 0x90, 0x80 | 60, 0x80 }) }); // velocity 0x80 masks to 0: a release, not a press
    EXPECT_TRUE (heldNotes (snapshotOf (p)).empty());

    // 0x80 | 60 is 188, which masks back to note 60, and 0x81 masks to velocity 1, the softest
    // press.
    runBlock (p, { raw ({ 0x90, 0x80 | 60, 0x81 }) });
    EXPECT_EQ (heldNotes (snapshotOf (p)), std::vector<int>{ 60 });
}

TEST_F (PreparedProcessor, shortChannelMessagesChangeNothing)
{
    // Each of the three lacks a data byte its status calls for: a note off without velocity,
    // controller 123 without value, a bare note on. Reading a missing byte as 0 would let the
    // first two release note 60.
    runBlock (p, { noteOn (1, 60), raw ({ 0x80, 60 }), raw ({ 0xb0, 123 }), raw ({ 0x90 }) });
    EXPECT_EQ (heldNotes (snapshotOf (p)), std::vector<int>{ 60 });
}

TEST_F (PreparedProcessor, systemResetClearsEveryNoteWhateverTheFilter)
{
    p.set ("channel", 2.0f);
    runBlock (p, { noteOn (2, 60), noteOn (2, 64) });
    // A system reset is a single byte without a channel, so the filter has nothing to compare and
    // must not hold it back.
    runBlock (p, { raw ({ 0xff }) });

    const auto s = snapshotOf (p);
    EXPECT_TRUE (heldNotes (s).empty());
    // -1 stands for no release at all. A release time here would leave the note fading.
    EXPECT_EQ (s[60].releasedAt, -1.0);
}

TEST_F (PreparedProcessor, filteredChannelsStillStampTheTimeAndPublish)
{
    p.set ("channel", 5.0f);
    // Lets the new channel and the clear it asks for take effect first, so the next block is only
    // about filtering.
    runBlock (p);
    p.lastEventTime.store (-1000.0);

    runBlock (p, { noteOn (3, 60), noteOn (5, 62) });
    EXPECT_GT (p.lastEventTime.load(), 0.0);
    EXPECT_EQ (heldNotes (snapshotOf (p)), std::vector<int>{ 62 });
}

TEST_F (PreparedProcessor, changingTheChannelClearsEveryNoteWithoutFade)
{
    // Covers three cases at once: a note on another channel, one held on the channel about to be
    // chosen, and one already released and fading. The change wipes all three.
    runBlock (p, { noteOn (1, 60), noteOn (4, 64), noteOn (4, 67), noteOff (4, 67) });
    p.set ("channel", 4.0f);
    runBlock (p);

    const auto s = snapshotOf (p);
    EXPECT_TRUE (heldNotes (s).empty());
    EXPECT_EQ (s[67].releasedAt, -1.0);
    EXPECT_EQ (Access::tracker (p).channelFilter, 4);
}

TEST_F (PreparedProcessor, channelChangedByTheHostAlsoResetsTheTracker)
{
    runBlock (p, { noteOn (1, 60) });
    // Index 10 is the channel in the host's order. Hosts speak in values from 0 to 1, so channel 1
    // of a range of 0 to 16 is sent as 0.0625.
    auto* channel = dynamic_cast<juce::RangedAudioParameter*> (p.getParameters()[10]);
    channel->setValueNotifyingHost (channel->convertTo0to1 (1.0f)); // no clear request on this path
    // Channel 1 passes both the old setting, which lets all channels through, and the new one.
    // Note 60 can therefore only have gone through the reset, not by being filtered.
    runBlock (p, { noteOn (1, 62) });

    EXPECT_EQ (heldNotes (snapshotOf (p)), std::vector<int>{ 62 });
}

TEST_F (PreparedProcessor, switchingFollowSustainOffReleasesPedalNotesAtTheBlockStart)
{
    p.set ("sustain", 1.0f);
    // The key of 67 is up and only the pedal holds it, while the key of 60 is still down.
    // Switching the option off may release only the first.
    runBlock (p, { controller (1, 64, 127), noteOn (1, 67), noteOff (1, 67), noteOn (1, 60) });
    ASSERT_EQ (heldNotes (snapshotOf (p)), (std::vector<int>{ 60, 67 }));

    p.set ("sustain", 0.0f);
    // The two readings enclose the block, so the release must carry the time of this block and not
    // that of the earlier key release.
    const auto before = juce::Time::getMillisecondCounterHiRes();
    runBlock (p);
    const auto after = juce::Time::getMillisecondCounterHiRes();

    const auto s = snapshotOf (p);
    EXPECT_EQ (heldNotes (s), std::vector<int>{ 60 });
    EXPECT_GE (s[67].releasedAt, before);
    EXPECT_LE (s[67].releasedAt, after);
    // The array counts from 0, so this is the pedal of channel 1.
    EXPECT_TRUE (Access::tracker (p).pedal[0]); // the pedal itself is still down
}

TEST_F (PreparedProcessor, switchingFollowSustainOnKeepsReleasedNotesReleased)
{
    // Following the pedal is off by default, so 67 is truly released, yet the pedal's position is
    // recorded all the same.
    runBlock (p, { controller (1, 64, 127), noteOn (1, 67), noteOff (1, 67) });
    p.set ("sustain", 1.0f);
    runBlock (p, { noteOn (1, 69), noteOff (1, 69) });

    EXPECT_EQ (heldNotes (snapshotOf (p)), std::vector<int>{ 69 }); // the pedal recorded earlier applies now
}

//==============================================================================
TEST (SnapshotChannel, freshProcessorShowsAnEmptyNeck)
{
    // Read without prepareToPlay or any block, as when an editor opens before audio runs.
    FretlumenProcessor p;
    const auto s = snapshotOf (p);
    EXPECT_TRUE (sameVisuals (s, fretlumen::Snapshot{}));
}

TEST_F (PreparedProcessor, readSnapshotShowsWhatTheTrackerHolds)
{
    runBlock (p, { noteOn (1, 60), noteOn (1, 64), noteOn (1, 67), noteOff (1, 64) });
    const auto s = snapshotOf (p);
    EXPECT_TRUE (sameVisuals (s, Access::tracker (p).visuals));
    // Reading takes the queued changes out, so nothing may be left once the picture is up to date.
    EXPECT_EQ (Access::queued (p), 0u);
}

TEST_F (PreparedProcessor, clearShowsAnEmptyNeckUntilTheNextBlockCarriesItOut)
{
    runBlock (p, { noteOn (1, 60), noteOn (1, 64) });
    p.clearNotes();

    // The reader sees the clear at once, although the tracker, which belongs to the audio thread,
    // still holds both notes.
    EXPECT_TRUE (sameVisuals (snapshotOf (p), fretlumen::Snapshot{}));
    EXPECT_EQ (heldNotes (Access::tracker (p).visuals).size(), 2u); // not carried out yet

    // The pending clear has to come before the block's own events; the other way round it would
    // take note 67 with it.
    runBlock (p, { noteOn (1, 67) });
    EXPECT_FALSE (Access::clearPending (p));
    EXPECT_EQ (heldNotes (snapshotOf (p)), std::vector<int>{ 67 });
}

TEST_F (PreparedProcessor, prepareToPlayCarriesOutPendingClears)
{
    runBlock (p, { noteOn (1, 60) });
    p.clearNotes();
    // A second request before the first is carried out; one call to prepareToPlay settles both.
    p.clearNotes();
    p.prepareToPlay (48000.0, 256);

    EXPECT_FALSE (Access::clearPending (p));
    EXPECT_TRUE (heldNotes (snapshotOf (p)).empty());
}

TEST_F (PreparedProcessor, overflowingTheRingDropsChangesButNotThePicture)
{
    // 1500 changes: press and release notes 0..127 in turn, six times over, minus a few.
    std::vector<Event> events;

    // The last event has i = 1499, which is 219 in its round of 256, a release of note 91. The
    // final state is thus mixed, with 92 to 127 held and the rest released, and a picture missing
    // the late changes would differ.
    for (int i = 0; events.size() < 1500; ++i)
        events.push_back (i % 256 < 128 ? noteOn (1, i % 128) : noteOff (1, i % 128));

    runBlock (p, events);
    // The ring is full at 1024, so 476 of the 1500 changes found no room.
    EXPECT_EQ (Access::queued (p), 1024u);

    fretlumen::Snapshot out{};
    // The picture must match the tracker all the same, including the changes that never entered
    // the ring, and reading must leave the ring empty.
    EXPECT_TRUE (p.readSnapshot (out));
    EXPECT_TRUE (sameVisuals (out, Access::tracker (p).visuals));
    EXPECT_EQ (Access::queued (p), 0u);
}

TEST_F (PreparedProcessor, stringModeReachesTheEditorWithEachStringsNoteAndBend)
{
    // Choice 1 gives channels 1 to 6 to the strings. Channel 1 then feeds the first voice and
    // channel 2 the second, while channel 7 counts as keyboard input.
    p.set ("stringChannels", 1.0f);
    // The two bend bytes make 16383, the highest value of a 14-bit bend, which must arrive as
    // exactly 2.0 and not a step short of it.
    runBlock (p, { noteOn (1, 67), raw ({ 0xe0, 0x7f, 0x7f }), noteOn (7, 60), noteOn (2, 64), noteOff (2, 64) });

    fretlumen::Picture out;
    out.voices.fill ({ 99, true, 5.0, 7.0 }); // nothing a real picture contains
    EXPECT_TRUE (p.readSnapshot (out));

    const auto& tracker = Access::tracker (p);
    EXPECT_TRUE (out == (fretlumen::Picture{ tracker.visuals, tracker.keyboard, tracker.voices }));
    EXPECT_EQ (out.voices[0], (fretlumen::Voice{ 67, true, -1.0, 2.0 }));
    EXPECT_EQ (out.voices[1].note, 64);
    EXPECT_FALSE (out.voices[1].held);
    EXPECT_EQ (heldNotes (out.keyboard), std::vector<int>{ 60 });
    // notes joins both sources, the string's 67 and the keyboard's 60, while keyboard holds only
    // the latter.
    EXPECT_EQ (heldNotes (out.notes), (std::vector<int>{ 60, 67 }));

    p.set ("stringChannels", 0.0f); // other channels now: the display empties at once
    EXPECT_TRUE (p.readSnapshot (out));
    // No block has run since the setting changed, so the empty picture comes from the reading side
    // alone.
    EXPECT_TRUE (out == fretlumen::Picture{});

    // Off again: every channel is keyboard input, string mode's keyboard notes forgotten.
    runBlock (p, { noteOn (1, 67), noteOn (7, 60) });
    EXPECT_TRUE (p.readSnapshot (out));
    EXPECT_EQ (heldNotes (out.keyboard), (std::vector<int>{ 60, 67 }));
    EXPECT_TRUE (out.keyboard == out.notes);
}

//==============================================================================
TEST_F (PreparedProcessor, everyNoteReachesTheEditorWithItsPlaceOnTheHostsTimeline)
{
    TestPlayHead head;
    p.setPlayHead (&head);
    constexpr int second = 48000; // blocks of a second: an event's offset moves its beat far

    // One block with one event in it. The steps run in order on the same processor, so notes
    // pressed early are still held at the end.
    struct Step
    {
        const char* what;
        // The rows give the block's start in quarter notes, tempo, time signature, start of the
        // bar, whether it plays, and the loop's start and end. Fields left out take their
        // defaults, among them a tempo of 120.
        Transport transport;
        Event event;
        int note;
        // Worked out from the block's start and the offset: at 90 beats a minute half a second is
        // 0.75 of a beat, so a block starting at 4 puts the event at 4.75.
        double beat, barStart; // where the event falls, in quarter notes
    };
    // A 7/8 bar is 3.5 quarter notes long, so from 8 the next starts at 11.5, and an event at 12
    // belongs to that one although the host still reports 8. With a loop from 12 to 16, a beat of
    // 16.5 wraps to 12.5. When stopped, the offset moves nothing and the beat stays at 20.
    const Step steps[]{
        { "on the first beat", { 0.0 }, noteOn (1, 60, 100, 0), 60, 0.0, 0.0 },
        { "half a second on at 120", { 2.0 }, noteOn (1, 62, 100, second / 2), 62, 3.0, 0.0 },
        { "half a second on at 90", { 4.0, 90.0, 4, 4, 4.0 }, noteOn (1, 64, 100, second / 2), 64, 4.75, 4.0 },
        { "its release", { 5.5, 90.0, 4, 4, 4.0 }, noteOff (1, 64, second * 2 / 3), 64, 6.5, 4.0 },
        { "in a 7/8 bar", { 8.0, 120.0, 7, 8, 8.0 }, noteOn (1, 65, 100, second * 7 / 8), 65, 9.75, 8.0 },
        { "in the next 7/8 bar", { 11.0, 120.0, 7, 8, 8.0 }, noteOn (1, 67, 100, second / 2), 67, 12.0, 11.5 },
        { "past the loop's end",
          { 15.5, 120.0, 4, 4, 12.0, true, 12.0, 16.0 },
          noteOn (1, 69, 100, second / 2),
          69,
          12.5,
          12.0 },
        { "the loop back", { 12.25, 120.0, 4, 4, 12.0, true, 12.0, 16.0 }, noteOn (1, 71, 100, 0), 71, 12.25, 12.0 },
        { "stopped", { 20.0, 120.0, 4, 4, 20.0, false }, noteOn (1, 72, 100, second / 2), 72, 20.0, 20.0 },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        // Set before the block runs, because the block takes its position from the play head while
        // processing.
        head.position = positionOf (step.transport);
        runBlock (p, { step.event }, second);

        fretlumen::Picture out;
        ASSERT_TRUE (p.readSnapshot (out));
        // For a released note this is the place of the release: 64 was pressed at 4.75 and must
        // now say 6.5.
        const auto& at = out.notes[(size_t)step.note].at;
        EXPECT_TRUE (at.known);
        EXPECT_NEAR (at.beat, step.beat, 1e-9);
        EXPECT_NEAR (at.barStart, step.barStart, 1e-9);
        EXPECT_EQ (at.tempo, step.transport.tempo);
        EXPECT_EQ (at.numerator, step.transport.numerator);
        EXPECT_EQ (at.denominator, step.transport.denominator);
        EXPECT_EQ (at.playing, step.transport.playing);
    }

    fretlumen::Picture out;
    ASSERT_TRUE (p.readSnapshot (out));
    // 64 is absent because the fourth step released it.
    EXPECT_EQ (heldNotes (out.notes), (std::vector<int>{ 60, 62, 65, 67, 69, 71, 72 }));
    EXPECT_NEAR (out.notes[60].at.beat, 0.0, 1e-9); // a held note keeps where it was pressed

    // All Sound Off leaves nothing fading and nothing placed; the editor sees the tracker's notes.
    runBlock (p, { controller (1, 120, 0) });
    ASSERT_TRUE (p.readSnapshot (out));
    EXPECT_TRUE (out.notes == Access::tracker (p).visuals);
    EXPECT_TRUE (out.notes == fretlumen::Snapshot{});

    // Without a play head the notes carry nothing, as before there was one.
    p.setPlayHead (nullptr);
    runBlock (p, { noteOn (1, 74) });
    ASSERT_TRUE (p.readSnapshot (out));
    EXPECT_TRUE (out.notes[74].held);
    // The place must equal a default one, so nothing of the positions reported earlier may linger.
    EXPECT_EQ (out.notes[74].at, fretlumen::HostTime{});
}

TEST (Processor, aStoppedTransportShowsTheNotesAsWithoutAPlayHead)
{
    FretlumenProcessor plain, stopped;
    TestPlayHead head;
    // Stands still at beat 8, with only the last flag telling it from a playing transport.
    head.position = positionOf ({ 8.0, 120.0, 4, 4, 8.0, false });
    stopped.setPlayHead (&head);

    fretlumen::Picture pictures[2];
    // The pedal goes down before either key comes up, so with sustain followed both notes outlast
    // this block.
    const std::vector<Event> events{ noteOn (1, 60, 100, 0), noteOn (1, 64, 100, 10), controller (1, 64, 127, 20),
                                     noteOff (1, 60, 30), noteOff (1, 64, 200) };
    FretlumenProcessor* processors[]{ &plain, &stopped };

    for (size_t i = 0; i < 2; ++i)
    {
        // A constant clock leaves the event offsets as the only source of the release times, which
        // can then be compared for equality between the two processors.
        processors[i]->clock = [] { return 5000.0; }; // the same release times in both
        processors[i]->prepareToPlay (48000.0, 256);
        processors[i]->set ("sustain", 1.0f);
        runBlock (*processors[i], events);
        // Lifting the pedal is what releases both notes, at sample 100 of the second block.
        runBlock (*processors[i], { controller (1, 64, 0, 100) });
        ASSERT_TRUE (processors[i]->readSnapshot (pictures[i]));
    }

    for (size_t n = 0; n < fretlumen::numNotes; ++n)
    {
        EXPECT_EQ (pictures[1].notes[n].held, pictures[0].notes[n].held) << n;
        EXPECT_EQ (pictures[1].notes[n].releasedAt, pictures[0].notes[n].releasedAt) << n;
        EXPECT_EQ (pictures[0].notes[n].at, fretlumen::HostTime{}) << n;
    }

    EXPECT_GT (pictures[0].notes[60].releasedAt, 0.0); // the pedal's release came through
    EXPECT_TRUE (pictures[1].notes[60].at.known);
    EXPECT_FALSE (pictures[1].notes[60].at.playing);
    // The release fell 100 samples into its block, yet the beat is exactly 8, since time does not
    // advance while stopped.
    EXPECT_EQ (pictures[1].notes[60].at.beat, 8.0);
}

TEST_F (PreparedProcessor, aStringsVoiceCarriesWhereItsNoteAndItsLatestBendFell)
{
    TestPlayHead head;
    p.setPlayHead (&head);
    p.set ("stringChannels", 1.0f);

    head.position = positionOf ({ 4.0 });
    runBlock (p, { noteOn (1, 67, 100, 0) }, 48000);
    head.position = positionOf ({ 6.0 });
    // Sample 12000 is a quarter of a second, half a beat at the default tempo of 120, so the bend
    // falls at 6.5.
    runBlock (p, { raw ({ 0xe0, 0x7f, 0x7f }, 12000) }, 48000);

    fretlumen::Picture out;
    ASSERT_TRUE (p.readSnapshot (out));
    // The note keeps the place where it was pressed; only the voice moves on to the bend.
    EXPECT_NEAR (out.notes[67].at.beat, 4.0, 1e-9);
    EXPECT_NEAR (out.voices[0].at.beat, 6.5, 1e-9);
    EXPECT_EQ (out.voices[0].bend, 2.0);
}

TEST_F (PreparedProcessor, emptyBlockPublishesNothingNew)
{
    runBlock (p, { noteOn (1, 60) });
    // Empties the queue, so anything counted after the next block must have come from that empty
    // block.
    snapshotOf (p);
    runBlock (p);
    EXPECT_EQ (Access::queued (p), 0u);
    EXPECT_EQ (heldNotes (snapshotOf (p)), std::vector<int>{ 60 });
}

//==============================================================================
TEST_F (PreparedProcessor, outputIsSilentAndNoMidiLeavesTheBlock)
{
    juce::AudioBuffer<float> audio (2, 128);

    // No sample is zero to begin with, so silence afterwards shows that the block wrote it and did
    // not merely leave the buffer alone.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 128; ++i)
            audio.setSample (ch, i, 0.5f + (float)i);

    auto midi =
        midiOf ({ noteOn (1, 60, 100, 3), controller (1, 64, 127, 7), noteOn (1, 64, 90, 9), raw ({ 0xc0, 1 }, 100) });
    p.processBlock (audio, midi);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 128; ++i)
            ASSERT_EQ (audio.getSample (ch, i), 0.0f);

    // The buffer is shared with the host, and whatever stayed in it would be passed on as the
    // plugin's output.
    EXPECT_TRUE (midi.isEmpty());
    EXPECT_EQ (heldNotes (snapshotOf (p)), (std::vector<int>{ 60, 64 })); // read before it was emptied
}

TEST (Processor, acceptsNoInputAndAStereoOrMonoOutput)
{
    using Set = juce::AudioChannelSet;
    struct Case
    {
        juce::Array<Set> inputs, outputs;
        bool supported;
    };
    // A disabled input bus counts as no input. A working input, more than two output channels, or
    // no output at all is refused.
    const Case cases[] = {
        { {}, { Set::stereo() }, true },
        { {}, { Set::mono() }, true },
        { { Set::disabled() }, { Set::stereo() }, true },
        { { Set::stereo() }, { Set::stereo() }, false },
        { {}, { Set::create5point1() }, false },
        { {}, {}, false },
    };

    FretlumenProcessor p;

    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses = c.inputs;
        layout.outputBuses = c.outputs;
        EXPECT_EQ (p.isBusesLayoutSupported (layout), c.supported)
            << layout.inputBuses.size() << " in, " << layout.outputBuses.size() << " out";
    }
}

TEST (Processor, describesItselfToTheHost)
{
    FretlumenProcessor p;
    EXPECT_EQ (p.getName(), "FRETLUMEN");
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_TRUE (p.hasEditor());
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getProgramName (0), "Default");
    EXPECT_EQ (p.getTotalNumInputChannels(), 0);
    EXPECT_EQ (p.getTotalNumOutputChannels(), 2);
    // false asks for the output side, true would mean the inputs.
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Silent output");
    // Before any event the time lies far below zero, so a new processor does not look as if
    // something had just been played.
    EXPECT_LT (p.lastEventTime.load(), -999.0);
}

TEST (Processor, entryPointMakesAProcessorWithAnEditor)
{
    // The entry point hands over a plain pointer that the caller owns, hence the unique_ptr around
    // it.
    std::unique_ptr<juce::AudioProcessor> p (createPluginFilter());
    ASSERT_NE (dynamic_cast<FretlumenProcessor*> (p.get()), nullptr);

    // The caller owns the editor as well. Being declared after p it is destroyed first, as JUCE
    // requires: a processor must outlive its editor.
    std::unique_ptr<juce::AudioProcessorEditor> editor (p->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 1120);
    EXPECT_EQ (editor->getHeight(), 760);
}
