/*
 * Pins down the parameters a host sees and how the processor reads and writes them. The table
 * holds the expected order, names, ranges and defaults, and the first test walks it beside the
 * processor's own list; other tests rely on the same positions as indices. Writes go through set,
 * setTuning and setInstrument, and a listener in the host's place records the gestures and changes
 * they cause. The last tests store raw values past those setters, to check that readers still
 * arrive at whole numbers.
 */
#include "ProcessorTestHelpers.h"

#include <algorithm>

using namespace fretlumen::test;

namespace
{
// One expected parameter. Its row number is also its host index, so moving a row here means that
// the index in the processor has moved too.
struct ParameterRow
{
    const char* id;
    const char* name;
    float minimum, maximum, defaultValue;
    // At most one of these is true in a row; when both are false the parameter must be an integer
    // one.
    bool isBool, isChoice;
};

// Host order, names, ranges and defaults.
const ParameterRow parameterTable[] = {
    { "string0", "String 6 tuning", 0, 103, 40, false, false },
    { "string1", "String 5 tuning", 0, 103, 45, false, false },
    { "string2", "String 4 tuning", 0, 103, 50, false, false },
    { "string3", "String 3 tuning", 0, 103, 55, false, false },
    { "string4", "String 2 tuning", 0, 103, 59, false, false },
    { "string5", "String 1 tuning", 0, 103, 64, false, false },
    { "left", "Left-handed", 0, 1, 0, true, false },
    { "view", "View", 0, 1, 0, false, true },
    { "labels", "Note labels", 0, 1, 1, true, false },
    { "sustain", "Follow sustain", 0, 1, 0, true, false },
    { "channel", "MIDI channel (0 = all)", 0, 16, 0, false, false },
    { "middleC", "Middle C octave", 3, 5, 4, false, false },
    { "flats", "Flat note names", 0, 1, 0, true, false },
    { "firstFret", "First displayed fret", 1, 13, 1, false, false },
    { "zoom", "Visible frets", 0, 1, 0, false, true },
    { "stringChannels", "String channels", 0, 11, 0, false, true },
    { "instrument", "Instrument", 0, 6, 0, false, true },
    { "capo", "Capo", 0, 12, 0, false, false },
    { "string6", "Open string 7 from the low side", 0, 103, 59, false, false },
    { "string7", "Open string 8 from the low side", 0, 103, 64, false, false },
    { "markerLabels", "Marker labels", 0, 2, 0, false, true },
    { "key", "Key", 0, 12, 0, false, true },
    { "scale", "Scale", 0, 11, 0, false, true },
};

/** Counts what a host sees: gestures and value notifications, in order. */
struct HostListener final : juce::AudioProcessorListener
{
    // Logs the index but not the value, so the expected lists describe which parameters were
    // touched and in what order.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
    {
        log.push_back ("change " + juce::String (index));
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        log.push_back ("begin " + juce::String (index));
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        log.push_back ("end " + juce::String (index));
    }

    // Shared by the three callbacks, which is what makes the order between gestures and changes
    // visible.
    std::vector<juce::String> log;
};

// A processor with a host listening from before the first change. The processor keeps a plain
// pointer to the listener, and host is destroyed before p because it is declared later, so the
// destructor removes it while both are alive.
struct ListenedProcessor : ::testing::Test
{
    ListenedProcessor() { p.addListener (&host); }
    ~ListenedProcessor() override { p.removeListener (&host); }

    FretlumenProcessor p;
    HostListener host;
};
} // namespace

TEST (ParameterSet, hostSeesEveryParameterWithItsNameRangeAndDefaultInOrder)
{
    FretlumenProcessor p;
    const auto& params = p.getParameters();
    // Stops the test on a different count, since the loop below indexes the table by the
    // processor's own size.
    ASSERT_EQ (params.size(), (int)std::size (parameterTable));

    for (int i = 0; i < params.size(); ++i)
    {
        const auto& row = parameterTable[i];
        SCOPED_TRACE (row.id);
        auto* param = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (param, nullptr);

        EXPECT_EQ (param->getParameterID(), row.id);
        // The argument is the longest name wanted; 100 is more than any name in the table, so
        // nothing is cut.
        EXPECT_EQ (param->getName (100), row.name);
        EXPECT_EQ (param->getNormalisableRange().start, row.minimum);
        EXPECT_EQ (param->getNormalisableRange().end, row.maximum);
        // value speaks in the parameter's own units, not the 0 to 1 that hosts use.
        EXPECT_EQ (p.value (row.id), row.defaultValue);
        EXPECT_EQ (dynamic_cast<juce::AudioParameterBool*> (param) != nullptr, row.isBool);
        EXPECT_EQ (dynamic_cast<juce::AudioParameterChoice*> (param) != nullptr, row.isChoice);
        EXPECT_EQ (dynamic_cast<juce::AudioParameterInt*> (param) != nullptr, !row.isBool && !row.isChoice);
        EXPECT_EQ (param->getVersionHint(), 1);
        EXPECT_TRUE (param->isAutomatable());
        EXPECT_FALSE (param->isMetaParameter());
        EXPECT_EQ (param->getLabel(), "");
        EXPECT_EQ (param->getCategory(), juce::AudioProcessorParameter::genericParameter);
    }
}

TEST (ParameterSet, choiceParametersOfferTheirTexts)
{
    FretlumenProcessor p;
    const auto& params = p.getParameters();
    // Indices are rows of the table above: 7 is the view and 14 the zoom, and further down 15 is
    // the string channels and 16 the instrument.
    auto* view = dynamic_cast<juce::AudioParameterChoice*> (params[7]);
    auto* zoom = dynamic_cast<juce::AudioParameterChoice*> (params[14]);
    ASSERT_TRUE (view != nullptr && zoom != nullptr);

    EXPECT_EQ (view->choices, juce::StringArray ({ "Playable Shape", "All Positions" }));
    EXPECT_EQ (zoom->choices, juce::StringArray ({ "12 frets", "24 frets" }));

    auto* strings = dynamic_cast<juce::AudioParameterChoice*> (params[15]);
    ASSERT_NE (strings, nullptr);
    // Off and then the first channels 1 to 11, each with the five after it; a start at 12 would
    // run past channel 16. This matches the range 0 to 11 in the table.
    ASSERT_EQ (strings->choices.size(), 12);
    EXPECT_EQ (strings->choices[0], "Off");
    // The three bytes are an en dash in UTF-8. The literal is split before the 6 because a hex
    // escape takes every hex digit that follows, and would swallow it.
    EXPECT_EQ (strings->choices[1], juce::String::fromUTF8 ("Channels 1\xe2\x80\x93"
                                                            "6"));
    EXPECT_EQ (strings->choices[11], juce::String::fromUTF8 ("Channels 11\xe2\x80\x93"
                                                             "16"));

    auto* instrument = dynamic_cast<juce::AudioParameterChoice*> (params[16]);
    ASSERT_NE (instrument, nullptr);
    EXPECT_EQ (instrument->choices, juce::StringArray ({ "Guitar", "7-string guitar", "8-string guitar", "Baritone",
                                                         "Bass", "5-string bass", "Ukulele" }));
}

TEST (ParameterSet, valueOfAnUnknownIdIsZero)
{
    FretlumenProcessor p;
    EXPECT_EQ (p.value ("nothing"), 0.0f);
    // A known id beside the unknown one, with a default other than zero, so a value that returned
    // zero for everything would fail.
    EXPECT_EQ (p.value ("labels"), 1.0f);
}

TEST (ParameterSet, setLandsInsideTheRangeAndRoundsToWholeNumbers)
{
    struct Case
    {
        const char* id;
        float given, stored;
    };
    // Values outside the range stop at its ends, 120 at 103 and -3 at 0, and fractions go to the
    // nearest whole number, 40.6 to 41. For a choice the range is its indices, so a zoom of 7
    // becomes 1.
    const Case cases[] = {
        { "string0", 120.0f, 103.0f }, { "string0", -3.0f, 0.0f }, { "string0", 40.6f, 41.0f },
        { "channel", 20.0f, 16.0f },   { "middleC", 0.0f, 3.0f },  { "firstFret", 13.0f, 13.0f },
        { "view", 1.0f, 1.0f },        { "left", 1.0f, 1.0f },     { "zoom", 7.0f, 1.0f },
    };

    for (const auto& c : cases)
    {
        // A new processor for each case, so no result can come from the case before.
        FretlumenProcessor p;
        p.set (c.id, c.given);
        EXPECT_EQ (p.value (c.id), c.stored) << c.id << " set to " << c.given;
    }
}

TEST_F (ListenedProcessor, everySetIsOneGestureAroundOneHostNotification)
{
    p.set ("middleC", 5.0f);
    p.set ("middleC", 5.0f); // unchanged values still reach the host

    const std::vector<juce::String> expected{ "begin 11", "change 11", "end 11", "begin 11", "change 11", "end 11" };
    EXPECT_EQ (host.log, expected);
}

TEST_F (ListenedProcessor, setOfAnUnknownIdChangesNothingAndAsksForNoClear)
{
    p.set ("nothing", 3.0f);

    EXPECT_TRUE (host.log.empty());
    EXPECT_EQ (Access::clearRequests (p), 0u);
}

TEST (ParameterSet, onlyTheChannelAsksTheAudioThreadToClear)
{
    FretlumenProcessor p;

    p.set ("middleC", 3.0f);
    p.set ("sustain", 1.0f);
    // None of these three changes which channels are heard, so the count must still be 0 when the
    // channel is set; after that it must be exactly 1.
    p.setTuning (fretlumen::dropD);
    EXPECT_EQ (Access::clearRequests (p), 0u);

    p.set ("channel", 3.0f);
    EXPECT_EQ (p.value ("channel"), 3.0f);
    EXPECT_EQ (Access::clearRequests (p), 1u);
}

TEST_F (ListenedProcessor, setTuningStoresTheChangedStringsInOneGesture)
{
    p.setTuning (fretlumen::dadgad); // from standard: strings 0, 4 and 5 change

    EXPECT_EQ (p.tuning(), fretlumen::dadgad);
    // All gestures open before the first change and close after the last. The overlap is what
    // makes the three changes one step for the host.
    const std::vector<juce::String> expected{ "begin 0",  "begin 4", "begin 5", "change 0", "change 4",
                                              "change 5", "end 0",   "end 4",   "end 5" };
    EXPECT_EQ (host.log, expected);

    host.log.clear();
    p.setTuning (fretlumen::dadgad);
    EXPECT_TRUE (host.log.empty()) << "nothing changes, so there is nothing to undo";
}

TEST_F (ListenedProcessor, anInstrumentComesWithItsStandardTuningInOneGesture)
{
    p.set ("capo", 3.0f);
    // Forgets the gesture of the capo, so that the count below covers the instrument alone.
    host.log.clear();
    p.setInstrument (fretlumen::Instrument::bass); // the instrument and the four strings that change

    // Four strings go from 40, 45, 50, 55 to 28, 33, 38, 43. With the instrument itself that makes
    // the five gestures counted below; the parameters of the two upper strings are left alone.
    EXPECT_EQ (p.tuning(), (fretlumen::Tuning{ 28, 33, 38, 43 }));
    EXPECT_EQ (p.capo(), 3) << "the capo stays where it was";
    EXPECT_EQ (
        std::count_if (host.log.begin(), host.log.end(), [] (const juce::String& s) { return s.startsWith ("begin"); }),
        5);
    // The instrument, index 16, opens first, and the last changed string, index 3, closes last.
    EXPECT_EQ (host.log.front(), "begin 16");
    EXPECT_EQ (host.log.back(), "end 3");

    // The 8-string's two strings past a guitar's six are parameters of their own.
    p.setInstrument (fretlumen::Instrument::guitar8);
    EXPECT_EQ (p.tuning(), fretlumen::instrumentInfo (fretlumen::Instrument::guitar8).standardTuning());
    // Eight values reach string0 to string7. The last, 66, differs from the parameter's default of
    // 64, so it can be recognised after the next change of instrument.
    p.setTuning ({ 28, 35, 40, 45, 50, 55, 59, 66 });
    EXPECT_EQ (p.value ("string7"), 66.0f);

    // Back to the guitar: six strings, standard, the others kept in their parameters.
    p.setInstrument (fretlumen::Instrument::guitar);
    // tuning gives only as many strings as the instrument has, so the 66 no longer shows here
    // although its parameter still holds it.
    EXPECT_EQ (p.tuning(), fretlumen::standard);
    EXPECT_EQ (p.value ("string7"), 66.0f);
}

TEST (ParameterSet, setTuningClampsEachStringToItsRange)
{
    FretlumenProcessor p;
    // 110 stops at 103 and -2 at 0, while the four values within the range arrive as given.
    p.setTuning ({ 40, 45, 110, 55, -2, 64 });
    EXPECT_EQ (p.tuning(), (fretlumen::Tuning{ 40, 45, 103, 55, 0, 64 }));
}

TEST (ParameterSet, freshTuningIsStandard)
{
    FretlumenProcessor p;
    EXPECT_EQ (p.tuning(), fretlumen::standard);
}

// A raw value may sit a float step off the whole number it stands for (JUCE 8 keeps
// integer parameters unrounded); every reader must still see the whole number.
TEST (ParameterSet, aRawValueAFloatStepOffAWholeNumberReadsAsThatNumber)
{
    struct Row
    {
        const char* id;
        float raw;
        float expected;
    };

    // nextafter gives the neighbouring float, here about 0.000004 away from 55. Cutting off the
    // fraction would turn the lower neighbour into 54, so a reader has to round.
    const Row table[] = {
        { "string3", std::nextafter (55.0f, 0.0f), 55.0f },
        { "string3", std::nextafter (55.0f, 100.0f), 55.0f },
        { "middleC", std::nextafter (5.0f, 0.0f), 5.0f },
        { "channel", std::nextafter (3.0f, 0.0f), 3.0f },
    };

    for (const auto& row : table)
    {
        FretlumenProcessor p;
        // Stores straight into the parameter's atomic, past set, which would have rounded the
        // value.
        Access::rawValue (p, row.id).store (row.raw);

        EXPECT_EQ (p.value (row.id), row.expected) << row.id;
    }

    FretlumenProcessor p;
    Access::rawValue (p, "string3").store (std::nextafter (55.0f, 0.0f));
    // tuning turns the raw value into an integer on its own path, so it needs the same check as
    // value.
    EXPECT_EQ (p.tuning()[3], 55);
}

TEST_F (PreparedProcessor, theAudioThreadReadsTheChannelAsItsWholeNumber)
{
    // Cut to an integer this would be channel 2 and keep note 60. The two notes on channels 2 and
    // 3 show which filter the audio thread used.
    Access::rawValue (p, "channel").store (std::nextafter (3.0f, 0.0f));
    runBlock (p, { noteOn (2, 60), noteOn (3, 64) });

    EXPECT_EQ (heldNotes (snapshotOf (p)), std::vector<int>{ 64 });
}
