// The takes: what the processor records while the host's transport runs, with a play head of
// the test's own, and the tab written from them.

#include "ProcessorTestHelpers.h"

#include "../tab/MidiFixture.h"
#include "notation/TakeTab.h"

#include <cstdlib>
#include <memory>

namespace fretlumen::test
{
namespace
{
constexpr int second = 48000; // blocks of a second: at 120 a minute, two quarter notes each

/** One block of a second at the transport, with these events. */
void play (FretlumenProcessor& p, TestPlayHead& head, const Transport& transport, const std::vector<Event>& events)
{
    head.position = positionOf (transport);
    runBlock (p, events, second);
}

/** The take's notes as "pitch start-end" in quarter notes, "held" for a note not let go. */
std::string placed (const Take& take)
{
    std::string text;
    for (const auto& n : take.notes)
        text += (text.empty() ? "" : ", ") + std::to_string (n.pitch) + " " + tab::decimal (n.startBeat, 6) + "-" +
                (n.endBeat < 0.0 ? std::string ("held") : tab::decimal (n.endBeat, 6));
    return text;
}

struct TakeProcessor : PreparedProcessor
{
    TakeProcessor() { p.setPlayHead (&head); }
    TestPlayHead head;
};
} // namespace

TEST_F (TakeProcessor, notesLandAtTheHostsBeatsAcrossATempoChangeAndASevenEightBar)
{
    play (p, head, { 0.0 }, { noteOn (1, 60, 100, 0), noteOff (1, 60, second / 2) });
    play (p, head, { 4.0, 90.0, 4, 4, 4.0 }, { noteOn (1, 62, 100, second / 2), noteOff (1, 62, second * 2 / 3) });
    // The 7/8 bar from beat 8 on, then the bar after it.
    play (p, head, { 8.0, 120.0, 7, 8, 8.0 }, { noteOn (1, 64, 100, second * 7 / 8) });
    play (p, head, { 11.0, 120.0, 7, 8, 8.0 }, { noteOff (1, 64, second / 4), noteOn (1, 65, 100, second / 2) });
    play (p, head, { 13.0, 120.0, 7, 8, 11.5 }, { noteOff (1, 65, 0) });

    const auto& takes = p.takes();
    ASSERT_EQ (takes.takes().size(), 1u);
    ASSERT_NE (takes.lastTake(), nullptr);
    const Take& take = *takes.lastTake();
    EXPECT_EQ (placed (take), "60 0-1, 62 4.75-5, 64 9.75-11.5, 65 12-13");
    ASSERT_EQ (take.tempos.size(), 3u);
    EXPECT_EQ (take.tempos[1].beat, 4.0) << "the tempo changed at the bar of the note that told it";
    EXPECT_EQ (take.tempos[1].quartersPerMinute, 90.0);
    ASSERT_EQ (take.meters.size(), 2u);
    EXPECT_EQ (take.meters[1].beat, 8.0);
    EXPECT_EQ (take.meters[1].numerator, 7);

    // The documents count the host's bars: 4/4 bars 1-2, then 7/8 from bar 3.
    const auto json = tab::takeJson (take, standard);
    EXPECT_NE (json.find (R"("beat":9.75,"bar":3)"), std::string::npos) << json;
    EXPECT_NE (json.find (R"("beat":12,"bar":4)"), std::string::npos) << json;
    const auto xml = tab::takeMusicXml (take, standard, "test");
    EXPECT_NE (xml.find ("<beats>7</beats>"), std::string::npos);
    EXPECT_NE (xml.find (R"(tempo="90")"), std::string::npos);
    EXPECT_NE (tab::takeTab (take, standard).find ("Played in FRETLUMEN"), std::string::npos);
}

TEST_F (TakeProcessor, aTakeThatStartsInBarSeventeenStartsThere)
{
    play (p, head, { 64.0, 120.0, 4, 4, 64.0 }, { noteOn (1, 64, 100, 0), noteOff (1, 64, second / 4) });
    const Take& take = *p.takes().lastTake();
    EXPECT_NE (tab::takeJson (take, standard).find (R"("beat":64,"bar":17)"), std::string::npos);
    EXPECT_NE (tab::takeTab (take, standard).find ("16 bars rest"), std::string::npos);
}

TEST_F (TakeProcessor, aLoopBackOrTheCursorMovedBackStartsANewTakeAndTheLastEightAreKept)
{
    // A loop of bars 2-3 that wraps inside the block, a note held over its end.
    const Transport looping{ 7.0, 120.0, 4, 4, 4.0, true, 4.0, 8.0 };
    play (p, head, { 5.0 }, { noteOn (1, 60, 100, second / 2) });
    play (p, head, looping, { noteOn (1, 67, 100, second / 4), noteOn (1, 62, 100, second * 3 / 4) });

    const auto* take = p.takes().lastTake();
    ASSERT_EQ (p.takes().takes().size(), 2u);
    EXPECT_EQ (placed (*take), "62 4.5-held");
    EXPECT_EQ (placed (p.takes().takes().front()), "60 6-8, 67 7.5-8") << "held notes end at the loop's end";

    // The host puts the cursor back between two blocks: each time a take of its own.
    for (int again = 0; again < 10; ++again)
        play (p, head, { 4.0 }, { noteOn (1, 50 + again, 100, 0), noteOff (1, 50 + again, second / 2) });

    const auto& takes = p.takes().takes();
    ASSERT_EQ ((int)takes.size(), TakeRecorder::keptTakes);
    EXPECT_EQ (placed (takes.back()), "59 4-5");
    EXPECT_EQ (placed (takes.front()), "52 4-5");
}

TEST_F (TakeProcessor, aStoppedTransportRecordsNoTakeAndStoppingEndsTheHeldNotes)
{
    play (p, head, { 8.0, 120.0, 4, 4, 8.0, false }, { noteOn (1, 60, 100, 0), noteOff (1, 60, second / 2) });
    EXPECT_TRUE (p.takes().takes().empty());
    EXPECT_FALSE (p.takes().lastPressInTake());

    play (p, head, { 8.0 }, { noteOn (1, 64, 100, 0) });
    play (p, head, { 10.0 }, {});
    EXPECT_TRUE (p.takes().lastPressInTake());
    play (p, head, { 12.0, 120.0, 4, 4, 12.0, false }, { noteOff (1, 64, 0), noteOn (1, 67, 100, 10) });
    EXPECT_EQ (placed (*p.takes().lastTake()), "64 8-12");
    EXPECT_FALSE (p.takes().lastPressInTake()) << "what was played last is the live tab's";

    // Without a play head, as before there was one.
    p.setPlayHead (nullptr);
    p.clearTakes();
    runBlock (p, { noteOn (1, 48) });
    EXPECT_TRUE (p.takes().takes().empty());
    EXPECT_FALSE (p.takes().lastPressInTake());
}

TEST_F (TakeProcessor, stringChannelsRecordTheirNotesOnTheirStrings)
{
    p.set ("stringChannels", 1.0f);
    play (p, head, { 0.0 }, {}); // the string mode takes hold
    play (p, head, { 2.0 }, { noteOn (1, 67, 100, 0), noteOn (6, 45, 100, 0), noteOn (10, 72, 100, 0) });
    play (p, head, { 4.0 }, { noteOff (1, 67, 0), noteOff (6, 45, 0), noteOff (10, 72, 0) });

    const Take& take = *p.takes().lastTake();
    ASSERT_EQ (take.notes.size(), 3u);
    for (const auto& note : take.notes)
        EXPECT_EQ (note.string, note.pitch == 67 ? 5 : note.pitch == 45 ? 0 : -1) << note.pitch;
    const auto score = tab::takeScore (take);
    ASSERT_EQ (score.parts.size(), 2u) << "the keyboard's notes and the strings'";
    EXPECT_EQ (score.parts[1].strings, guitarStrings);
}

TEST_F (TakeProcessor, aMidiGuitarsBendsAreWrittenAsTheTabProgramWritesThem)
{
    p.set ("stringChannels", 1.0f);
    Transport stopped;
    stopped.playing = false;
    play (p, head, stopped, {}); // the string mode takes hold

    // The tab program's MIDI guitar, played in blocks of a second: two quarter notes at 120 a minute.
    auto events = tab::test::bentGuitar().events;
    events.sort();
    constexpr int ticksPerBlock = 2 * tab::test::ticksPerQuarter, samplesPerTick = second / ticksPerBlock;
    for (int block = 0; block < 4; ++block)
    {
        std::vector<Event> inBlock;
        for (const auto* held : events)
        {
            const auto& m = held->message;
            const int tick = juce::roundToInt (m.getTimeStamp());
            if (!m.isMetaEvent() && tick / ticksPerBlock == block)
                inBlock.push_back (
                    { { m.getRawData(), m.getRawData() + m.getRawDataSize() }, tick % ticksPerBlock * samplesPerTick });
        }
        play (p, head, { 2.0 * block }, inBlock);
    }
    stopped.beat = 8.0;
    play (p, head, stopped, {});

    const auto* take = p.takes().lastTake();
    ASSERT_NE (take, nullptr);
    const auto text = tab::takeTab (*take, standard);
    EXPECT_NE (text.find ("e|-----------5b5\xc2\xbd------|-10-----------|\n"
                          "B|-------8b9-----------|-10b12--------|\n"
                          "G|-7b9r7---------------|-------7pb9r7-|\n"
                          "D|----------------7b13-|--------------|\n"),
               std::string::npos)
        << text;

    // The curve where the wheel moved, as the host counts the beats.
    const auto json = tab::takeJson (*take, standard);
    EXPECT_NE (json.find ("\"bends\":[null,null,null,[[0,0],[0.25,1.000122],[0.5,2],[0.75,1.000122],[0.875,0]],"
                          "null,null]"),
               std::string::npos)
        << json;

    const auto xml = tab::takeMusicXml (*take, standard, "test");
    EXPECT_NE (xml.find ("<bend><bend-alter>2</bend-alter></bend><bend><bend-alter>-2</bend-alter><release/></bend>"),
               std::string::npos)
        << xml;
    EXPECT_NE (xml.find ("<bend><bend-alter>2</bend-alter><pre-bend/></bend>"), std::string::npos);
}

TEST (TakeQueue, aFloodOfBendsLeavesRoomForThePressesAndReleases)
{
    auto queue = std::make_unique<TakeQueue>();
    TakeEvent bend;
    bend.kind = TakeEvent::Kind::bend;
    std::uint32_t bends = 0;
    while (queue->push (bend))
        ++bends;
    EXPECT_EQ (bends, TakeQueue::ringSize * 3 / 4);

    std::uint32_t presses = 0;
    while (queue->push (TakeEvent{}))
        ++presses;
    EXPECT_EQ (presses, TakeQueue::ringSize / 4);
    EXPECT_EQ (queue->lost(), 2u);
}

namespace
{
/** Sets a variable of this process's environment, or removes it when value is null; Windows has
    no setenv, and its _putenv_s removes a variable set to nothing. */
void setVariable (const char* name, const char* value)
{
#ifdef _WIN32
    _putenv_s (name, value != nullptr ? value : "");
#else
    if (value != nullptr)
        ::setenv (name, value, 1);
    else
        ::unsetenv (name);
#endif
}
} // namespace

TEST_F (TakeProcessor, theTestHookWritesTheLastTakeWhenTheTransportStops)
{
    const auto file = juce::File::createTempFile (".musicxml");
    setVariable (FretlumenProcessor::takeFileVariable, file.getFullPathName().toRawUTF8());
    FretlumenProcessor hooked;
    setVariable (FretlumenProcessor::takeFileVariable, nullptr);
    hooked.prepareToPlay (48000.0, 256);
    hooked.setPlayHead (&head);

    play (hooked, head, { 6.0, 90.0, 3, 4, 6.0 }, { noteOn (1, 55, 100, 0), noteOff (1, 55, second / 2) });
    Access::drainTakes (hooked);
    EXPECT_FALSE (file.existsAsFile()) << "not while the transport runs";

    play (hooked, head, { 7.5, 90.0, 3, 4, 6.0, false }, {});
    Access::drainTakes (hooked);
    ASSERT_TRUE (file.existsAsFile());
    const auto xml = file.loadFileAsString().toStdString();
    EXPECT_NE (xml.find ("<beats>3</beats>"), std::string::npos);
    EXPECT_NE (xml.find (R"(tempo="90")"), std::string::npos);
    file.deleteFile();
}

} // namespace fretlumen::test
