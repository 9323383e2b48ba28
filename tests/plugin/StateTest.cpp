/*
 * Checks how a processor's settings are saved to a binary block and read back, with good, old,
 * damaged and hostile-looking input. Most tests make a block, either by saving one processor or by
 * framing XML text by hand, load it into another processor and compare parameter values. The count
 * of clear requests tells whether a block was accepted: an accepted one asks for a clear even if
 * it changes no parameter, a rejected one asks for none. Tests about nesting load on a thread with
 * a small stack. The last two skip the block and give number text straight to the reader's parser,
 * comparing it with JUCE's.
 */
#include "ProcessorTestHelpers.h"
#include "plugin/SavedState.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

using namespace fretlumen::test;

namespace
{
// The value is the parameter's plain one, such as a note number or choice index, not the 0 to 1
// form hosts use.
struct Setting
{
    const char* id;
    float value;
};

// A value other than the default for every parameter.
const Setting changedSettings[] = {
    { "string0", 38 },       { "string1", 43 },   { "string2", 48 }, { "string3", 53 },  { "string4", 57 },
    { "string5", 62 },       { "left", 1 },       { "view", 1 },     { "labels", 0 },    { "sustain", 1 },
    { "channel", 10 },       { "middleC", 3 },    { "flats", 1 },    { "firstFret", 5 }, { "zoom", 1 },
    { "stringChannels", 3 }, { "instrument", 4 }, { "capo", 2 },     { "string6", 60 },  { "string7", 66 },
    { "markerLabels", 2 },   { "key", 6 },        { "scale", 5 },
};

// What the parameters added since 0.1.0 load as from a state without them: the six-string
// guitar with no capo and no string channels, note names on the markers and no key.
const Setting addedSince010[] = {
    { "stringChannels", 0 }, { "instrument", 0 },   { "capo", 0 }, { "string6", 59 },
    { "string7", 64 },       { "markerLabels", 0 }, { "key", 0 },  { "scale", 0 },
};

juce::MemoryBlock savedState (FretlumenProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

/** The binary form of this XML text, exactly as the processor's writer frames it. */
juce::MemoryBlock binaryOf (const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    return block;
}

/** Hand-framed binary XML: magic, text length, text, optionally padded to a total size. */
juce::MemoryBlock framed (const juce::String& text, size_t totalSize = 0)
{
    // Held as bytes, so the length field and the padding below count UTF-8 bytes rather than
    // characters.
    auto utf8 = text.toStdString();

    // The total includes the 8-byte header: 65536 leaves 65528 bytes of text. The total must be at
    // least 8 and leave room for the whole text, since resize would cut a longer one.
    if (totalSize > 0)
        utf8.resize (totalSize - 8, ' '); // trailing white space after the root

    juce::MemoryOutputStream out;
    // writeInt stores little-endian, the order JUCE's binary XML header uses. Unlike JUCE's
    // writer, these helpers put no zero byte after the text.
    out.writeInt (0x21324356);
    out.writeInt ((int)utf8.size());
    out.write (utf8.data(), utf8.size());
    return out.getMemoryBlock();
}

/** Framed raw bytes, for text that is not valid UTF-8. */
juce::MemoryBlock framedBytes (const std::string& bytes)
{
    // Takes a std::string because the bytes must reach the block unchanged; a juce::String is
    // meant to hold valid text.
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt ((int)bytes.size());
    out.write (bytes.data(), bytes.size());
    return out.getMemoryBlock();
}

/** Framed text with any value in the length field. */
juce::MemoryBlock framedWithLength (const juce::String& text, std::uint32_t length)
{
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    // The cast keeps the bit pattern, so 0x80000000 reaches the header as given. The text is
    // written whole whatever the length claims.
    out.writeInt ((int)length);
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    return out.getMemoryBlock();
}

juce::String stateText (const juce::String& children, const juce::String& root = "FRETLUMEN")
{
    return "<" + root + ">" + children + "</" + root + ">";
}

// Nothing is escaped, so a value can carry markup of its own: "&#53;" goes in as a character
// reference and is read as 5.
juce::String param (const juce::String& id, const juce::String& value)
{
    return "<PARAM id=\"" + id + "\" value=\"" + value + "\"/>";
}

void load (FretlumenProcessor& p, const juce::MemoryBlock& block)
{
    p.setStateInformation (block.getData(), (int)block.getSize());
}

void expectEveryParameterInRange (const FretlumenProcessor& p)
{
    for (auto* raw : p.getParameters())
    {
        // The cast is used unchecked, so a parameter added to the processor must be a
        // RangedAudioParameter for this helper to work.
        auto* param = dynamic_cast<juce::RangedAudioParameter*> (raw);
        const auto range = param->getNormalisableRange();
        const auto v = p.value (param->getParameterID());
        // The assertion leaves this helper at the first bad parameter, but the calling test goes
        // on.
        ASSERT_TRUE (std::isfinite (v) && v >= range.start && v <= range.end) << param->getParameterID() << " = " << v;
    }
}

std::vector<float> allValues (const FretlumenProcessor& p)
{
    std::vector<float> values;

    // Only ids listed in changedSettings are compared, so a new parameter needs a row there to be
    // covered by the round trip.
    for (const auto& row : changedSettings)
        values.push_back (p.value (row.id));

    return values;
}

/** Runs a job on a thread with a small stack, as plug-in hosts restore state on. */
void onSmallStack (std::function<void()> job)
{
    static constexpr size_t stackBytes = 256 * 1024;

    // Owns the job, so the callable itself lives as long as the thread that runs it.
    struct Runner final : juce::Thread
    {
        explicit Runner (std::function<void()> j) : juce::Thread ("state loader", stackBytes), job (std::move (j)) {}
        void run() override { job(); }
        std::function<void()> job;
    };

    Runner runner (std::move (job));
    ASSERT_TRUE (runner.startThread());
    // The job does not look at the exit signal, so this waits for it to finish, ten seconds at
    // most, and is false if the thread had to be killed. Waiting here also keeps the locals that
    // callers capture by reference alive while the job runs.
    ASSERT_TRUE (runner.stopThread (10000));
}

// Depth 2 gives <a><a></a></a>. A caller may put attributes in the opening tag, but its name must
// still match the closing one.
juce::String nested (int depth, const juce::String& open = "<a>", const juce::String& close = "</a>")
{
    juce::String text;

    for (int i = 0; i < depth; ++i)
        text << open;

    for (int i = 0; i < depth; ++i)
        text << close;

    return text;
}
} // namespace

//==============================================================================
TEST (SavedState, isTheParameterTreeUnderAFretlumenRoot)
{
    FretlumenProcessor p;
    p.set ("middleC", 5.0f);
    const auto block = savedState (p);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int)block.getSize());

    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "FRETLUMEN");
    // One child for each parameter, so a parameter left out of the saved state shows up here.
    EXPECT_EQ (xml->getNumChildElements(), p.getParameters().size());
    // The plain value 5 is saved, not its normalised position in the range.
    EXPECT_EQ (xml->getChildByAttribute ("id", "middleC")->getDoubleAttribute ("value"), 5.0);
    EXPECT_EQ (xml->getChildElement (0)->getTagName(), "PARAM");
}

TEST (SavedState, carriesTheWholeNumberAParameterHoldsEvenWhenItsTreeIsAFloatStepOff)
{
    FretlumenProcessor p;
    auto tree = fretlumen::test::Access::parameters (p).state.getChildWithProperty ("id", "string3");
    // The float just below 55 is about 54.999996. It is written straight into the tree, behind the
    // parameter, which holds whole numbers.
    tree.setProperty ("value", std::nextafter (55.0f, 0.0f), nullptr); // as JUCE 8 can leave it

    const auto block = savedState (p);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int)block.getSize());

    ASSERT_NE (xml, nullptr);
    // The text is compared, not a number, so a saved 54.999996 cannot pass by being rounded on the
    // way.
    EXPECT_EQ (xml->getChildByAttribute ("id", "string3")->getStringAttribute ("value"), "55.0");
}

TEST (SavedState, roundTripRestoresEveryParameterAndLeavesAClearPending)
{
    FretlumenProcessor original;

    for (const auto& s : changedSettings)
        original.set (s.id, s.value);

    const auto block = savedState (original);

    FretlumenProcessor restored;
    restored.prepareToPlay (48000.0, 256);
    // Leaves note 60 held before the load, so the empty picture below comes from the load and not
    // from an idle processor.
    runBlock (restored, { noteOn (1, 60) });
    load (restored, block);

    EXPECT_EQ (allValues (restored), allValues (original));
    // No block has run since the load, so the request still waits, yet the snapshot read next
    // already shows no held notes.
    EXPECT_TRUE (Access::clearPending (restored));
    EXPECT_TRUE (heldNotes (snapshotOf (restored)).empty());

    // The next block carries out the clear, which ends the pending state.
    runBlock (restored);
    EXPECT_FALSE (Access::clearPending (restored));
}

TEST (SavedState, stateOfThisVersionStillLoads)
{
    // Saved by version 0.1.0 and never regenerated: it stands for users' projects.
    juce::MemoryBlock block;
    ASSERT_TRUE (juce::File (FRETLUMEN_STATE_FIXTURE).loadFileAsData (block));

    // It was saved before "String channels", the instrument, the capo and the learning views
    // existed: they load as their defaults, also over a processor that had them set, and every
    // other parameter as saved.
    FretlumenProcessor p;

    for (const auto& s : changedSettings)
        p.set (s.id, s.value);

    load (p, block);

    for (const auto& s : changedSettings)
    {
        // Ids are C strings, so strcmp compares their text; comparing the pointers would only
        // compare addresses.
        const auto added = std::find_if (std::begin (addedSince010), std::end (addedSince010),
                                         [&s] (const Setting& a) { return std::strcmp (a.id, s.id) == 0; });
        // An id found in addedSince010 must have its listed default, any other the changed value.
        // For capo that is 0 although 2 was set before the load; for string0 it is 38.
        EXPECT_EQ (p.value (s.id), added != std::end (addedSince010) ? added->value : s.value) << s.id;
    }

    EXPECT_EQ (p.instrument(), fretlumen::Instrument::guitar);
    // The tuning follows the saved string0 to string5.
    EXPECT_EQ (p.tuning(), (fretlumen::Tuning{ 38, 43, 48, 53, 57, 62 }));
    EXPECT_EQ (p.capo(), 0);
}

TEST (SavedState, anInstrumentOfEightStringsWithACapoComesBackAsSaved)
{
    // Uses all eight strings, so string6 and string7 have to come back as well, unlike in the
    // six-string states.
    FretlumenProcessor eight;
    eight.setInstrument (fretlumen::Instrument::guitar8);
    eight.setTuning ({ 28, 35, 40, 45, 50, 55, 59, 64 });
    eight.set ("capo", 12.0f);

    FretlumenProcessor restored;
    load (restored, savedState (eight));
    EXPECT_EQ (restored.instrument(), fretlumen::Instrument::guitar8);
    EXPECT_EQ (restored.tuning(), (fretlumen::Tuning{ 28, 35, 40, 45, 50, 55, 59, 64 }));
    EXPECT_EQ (restored.capo(), 12);
}

TEST (SavedState, stringChannelsComesBackAsSavedAndOffIsSavedAsZero)
{
    FretlumenProcessor on;
    on.set ("stringChannels", 11.0f);
    FretlumenProcessor off;

    FretlumenProcessor restored;
    load (restored, savedState (on));
    // Checked as the plain choice index, so 11 must come back as 11 and not as a fraction of the
    // range.
    EXPECT_EQ (restored.value ("stringChannels"), 11.0f);

    // Off is saved as the choice index 0.
    const auto xml =
        juce::AudioProcessor::getXmlFromBinary (savedState (off).getData(), (int)savedState (off).getSize());
    ASSERT_NE (xml, nullptr);
    // Read as text because a missing value attribute would also read as the number 0.
    EXPECT_EQ (xml->getChildByAttribute ("id", "stringChannels")->getStringAttribute ("value"), "0.0");
}

TEST (SavedStateWindow, theEditorsSizeIsKeptBesideTheParametersAndRestored)
{
    FretlumenProcessor original;
    original.set ("middleC", 5.0f);
    original.setEditorSize ({ 1500, 1000 });
    const auto block = savedState (original);

    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int)block.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getIntAttribute ("windowWidth"), 1500);
    EXPECT_EQ (xml->getIntAttribute ("windowHeight"), 1000);
    // The size is stored as attributes of the root, so the number of children still equals the
    // number of parameters.
    EXPECT_EQ (xml->getNumChildElements(), original.getParameters().size()) << "not a parameter: no host automates it";

    FretlumenProcessor restored;
    restored.setStateInformation (block.getData(), (int)block.getSize());
    EXPECT_EQ (restored.editorSize(), (fretlumen::state::WindowSize{ 1500, 1000 }));
    // A parameter is checked as well, since the size attributes must not keep the children from
    // being read.
    EXPECT_EQ (restored.value ("middleC"), 5.0f);
}

TEST (SavedStateWindow, aStateSavedBeforeTheSizeWasKeptLoadsAsBeforeAndKeepsNoSize)
{
    juce::MemoryBlock block;
    ASSERT_TRUE (juce::File (FRETLUMEN_STATE_FIXTURE).loadFileAsData (block));

    FretlumenProcessor p;
    p.setEditorSize ({ 1300, 900 }); // from an editor opened before the project was loaded
    p.setStateInformation (block.getData(), (int)block.getSize());

    // A state without a size replaces the 1300 by 900 set above with no size; it does not leave it
    // standing.
    EXPECT_FALSE (p.editorSize().known()) << "the editor opens at its default";

    FretlumenProcessor asBefore; // the parameters load as they did before the size was kept
    load (asBefore, block);
    EXPECT_EQ (allValues (p), allValues (asBefore));
}

TEST (SavedStateWindow, aSizeNoWindowCanHaveIsNoSizeAndTheParametersStillLoad)
{
    // The attributes are pasted as they stand into the root tag. An empty size means the pair must
    // be read as no size at all, even when one half is good.
    struct Row
    {
        const char* attributes;
        fretlumen::state::WindowSize size;
    };

    const Row rows[] = {
        { R"(windowWidth="1500" windowHeight="1000")", { 1500, 1000 } },
        { R"(windowHeight="1000" windowWidth="1500")", { 1500, 1000 } },
        { R"(windowWidth="1500")", {} }, // half a size
        { R"(windowWidth="0" windowHeight="1000")", {} },
        { R"(windowWidth="-1500" windowHeight="1000")", {} },
        { R"(windowWidth="1500.5" windowHeight="1000")", {} },
        { R"(windowWidth=" 1500" windowHeight="1000")", {} },
        { R"(windowWidth="1500px" windowHeight="1000")", {} },
        { R"(windowWidth="99999" windowHeight="1000")", {} }, // longer than any screen
        { R"(windowWidth="99999999999999999999" windowHeight="1000")", {} },
        { R"(windowWidth="" windowHeight="1000")", {} },
    };

    for (const auto& row : rows)
    {
        const auto text =
            juce::String ("<FRETLUMEN ") + row.attributes + R"(><PARAM id="middleC" value="3.0"/></FRETLUMEN>)";
        const auto block = framed (text);

        FretlumenProcessor p;
        p.setStateInformation (block.getData(), (int)block.getSize());
        EXPECT_EQ (p.editorSize(), row.size) << row.attributes;
        // 3 differs from the default 4, so this shows that the children were applied even where
        // the size was refused.
        EXPECT_EQ (p.value ("middleC"), 3.0f) << row.attributes;
    }
}

TEST (SavedState, rejectedBlocksChangeNothingAndAskForNoClear)
{
    // Well-formed and with a value that would apply, so the root's name is the one reason to
    // refuse it.
    juce::XmlElement otherRoot ("OTHER");
    otherRoot.createNewChildElement ("PARAM")->setAttribute ("id", "middleC");
    otherRoot.getChildElement (0)->setAttribute ("value", 5);

    // The padded row is 65537 bytes, one more than the 65536 that a later test loads. The rows
    // hold a value of 5 where they have one, so a block wrongly accepted would move middleC off
    // its default.
    const juce::MemoryBlock cases[] = {
        binaryOf (otherRoot),
        framed (stateText (param ("middleC", "5"), "fretlumen")), // the root's name is exact
        framed (stateText (param ("middleC", "5")), 65537),
        framed ("not xml at all"),
        juce::MemoryBlock ("garbage that is not binary xml", 30),
        framed ("<FRETLUMEN>" + param ("middleC", "5")),                                // unclosed root
        framedBytes (stateText (param ("middleC", "5")).toStdString() + "\xf0"),        // truncated UTF-8 sequence
        framedBytes ("<FRETLUMEN><PARAM id=\"middleC\" value=\"5\"/>\x80</FRETLUMEN>"), // stray continuation byte
    };

    for (const auto& block : cases)
    {
        // The pointer difference is the row's index, which names the failing block in the output.
        SCOPED_TRACE (&block - cases);
        FretlumenProcessor p;
        load (p, block);
        // 4 is the default of middleC.
        EXPECT_EQ (p.value ("middleC"), 4.0f);
        EXPECT_EQ (Access::clearRequests (p), 0u);
    }
}

TEST (SavedState, emptyBlockIsIgnored)
{
    FretlumenProcessor p;
    const char nothing = 0;
    // Size 0 is tried with a valid pointer and then with null, since a host may pass either for an
    // empty state.
    p.setStateInformation (&nothing, 0);
    p.setStateInformation (nullptr, 0);
    EXPECT_EQ (Access::clearRequests (p), 0u);
}

TEST (SavedState, blockOfExactlySixtyFourKilobytesIsDecoded)
{
    const auto block = framed (stateText (param ("middleC", "5")), 65536);
    // Confirms that the padding gave exactly the largest accepted size; otherwise the test could
    // pass well below the limit.
    ASSERT_EQ (block.getSize(), 65536u);

    FretlumenProcessor p;
    load (p, block);
    // The value applies although thousands of spaces follow the root, so white space there does
    // not count as content.
    EXPECT_EQ (p.value ("middleC"), 5.0f);
    EXPECT_EQ (Access::clearRequests (p), 1u);
}

TEST (SavedState, acceptedBlockAsksForOneClearEvenWhenNothingMatches)
{
    FretlumenProcessor p;
    load (p, framed (stateText (param ("volume", "3") + "<other/>")));
    // The root is right, so the block counts as accepted: notes are cleared although neither child
    // names a parameter.
    EXPECT_EQ (Access::clearRequests (p), 1u);
    EXPECT_EQ (p.value ("middleC"), 4.0f);
}

TEST (SavedState, readerAppliesMatchingChildrenOneByOne)
{
    // Each case checks two parameters. The second is often a control that must keep its default or
    // still load beside the odd input.
    struct Case
    {
        const char* name;
        juce::String children;
        Setting expected[2];
    };
    // Values are read, dropped if not finite, then rounded and clamped. "loud" and a missing value
    // both read as 0, which middleC's range lifts to 3 while labels keeps 0. "40.6" becomes 41,
    // and "120" stops at 103. A huge positive exponent gives infinity and is skipped, so string0
    // keeps 40; a huge negative one gives 0, which is applied to string2.
    const Case cases[] = {
        { "non-finite values are skipped beside good ones",
          param ("string0", "nan") + param ("string1", "inf") + param ("string2", "1e999") + param ("middleC", "5"),
          { { "string0", 40 }, { "middleC", 5 } } },
        { "a non-finite value does not undo an earlier good one",
          param ("string2", "52") + param ("string2", "-inf"),
          { { "string2", 52 }, { "string1", 45 } } },
        { "the last of a duplicated id wins",
          param ("string1", "47") + param ("string1", "44"),
          { { "string1", 44 }, { "string0", 40 } } },
        { "values are clamped to the range",
          param ("string0", "120") + param ("channel", "20"),
          { { "string0", 103 }, { "channel", 16 } } },
        { "integers are rounded",
          param ("string0", "40.6") + param ("firstFret", "-4"),
          { { "string0", 41 }, { "firstFret", 1 } } },
        { "children of any tag name count",
          "<X id=\"flats\" value=\"1\"/><Y id=\"zoom\" value=\"1\" extra=\"z\"/>",
          { { "flats", 1 }, { "zoom", 1 } } },
        { "only the root's own children are read",
          "<group>" + param ("middleC", "5") + "</group>" + param ("left", "1"),
          { { "middleC", 4 }, { "left", 1 } } },
        { "a child without a value reads as zero",
          "<PARAM id=\"middleC\"/><PARAM id=\"labels\"/>",
          { { "middleC", 3 }, { "labels", 0 } } },
        { "unknown ids and children without id are ignored",
          param ("strings", "1") + "<PARAM value=\"3\"/>" + param ("left", "1"),
          { { "left", 1 }, { "middleC", 4 } } },
        { "exponents too long for the number parser still overflow or underflow",
          param ("string0", "1e99999999999") + param ("string1", "-1E+0000099999999999") +
              param ("string2", "7e-99999999999"),
          { { "string0", 40 }, { "string2", 0 } } },
        { "short exponents read as written",
          param ("string0", "4.2e01") + param ("string1", "5e0") + param ("string2", "3E+1"),
          { { "string0", 42 }, { "string1", 5 } } },
        { "text that is no number reads as zero",
          param ("middleC", "loud") + param ("labels", "x"),
          { { "middleC", 3 }, { "labels", 0 } } },
    };

    for (const auto& c : cases)
    {
        // A fresh processor for each case, so that untouched parameters are at their defaults.
        FretlumenProcessor p;
        load (p, framed (stateText (c.children)));

        for (const auto& e : c.expected)
            EXPECT_EQ (p.value (e.id), e.value) << c.name << ": " << e.id;
    }
}

//==============================================================================
TEST (SavedState, everyTruncationOfAValidBlockLeavesParametersInRange)
{
    FretlumenProcessor source;

    for (const auto& s : changedSettings)
        source.set (s.id, s.value);

    const auto block = savedState (source);

    // Runs from no bytes to the whole block, both included, so cuts inside the 8-byte header are
    // tried too. The header still states the full text length, which then points past the bytes
    // given.
    for (size_t length = 0; length <= block.getSize(); ++length)
    {
        // A new processor for each length, so an earlier prefix cannot change the starting values
        // of a later one.
        FretlumenProcessor p;
        p.setStateInformation (block.getData(), (int)length);
        expectEveryParameterInRange (p);
    }
}

TEST (SavedState, randomAndMutatedBlocksLeaveParametersInRange)
{
    static constexpr int rounds = 2000;
    // The seed is fixed and the standard defines this generator's sequence, so a failing round can
    // be repeated.
    std::mt19937 random (20240611u);
    const auto valid = framed (stateText (param ("string0", "38") + param ("channel", "9") + param ("view", "1")));

    // One processor takes the whole sequence, so the range must hold from whatever values earlier
    // blocks left, not just from the defaults.
    FretlumenProcessor p;

    for (int round = 0; round < rounds; ++round)
    {
        // A valid block with a few bytes changed, header included.
        auto mutated = valid;
        // One to six writes. Two may hit the same byte, or write the value already there, so a
        // round can also leave the block as it was.
        const auto changes = 1 + (int)(random() % 6);

        for (int i = 0; i < changes; ++i)
            static_cast<std::uint8_t*> (mutated.getData())[random() % mutated.getSize()] = (std::uint8_t)random();

        load (p, mutated);

        // A block of random bytes behind a plausible header.
        std::vector<std::uint8_t> noise (8 + random() % 300);

        for (auto& b : noise)
            b = (std::uint8_t)random();

        // The noise is at least 8 bytes long, so the subtraction cannot wrap, and the header fits.
        // With a right magic and length, the random text gets past the header checks instead of
        // being refused there.
        const std::uint32_t magic = 0x21324356, length = (std::uint32_t) (noise.size() - 8);
        std::memcpy (noise.data(), &magic, 4);
        std::memcpy (noise.data() + 4, &length, 4);
        p.setStateInformation (noise.data(), (int)noise.size());

        // Checked once a round, after both the mutated block and the noise have been loaded.
        expectEveryParameterInRange (p);
    }
}

//==============================================================================
TEST (SavedState, deeplyNestedBlockIsRejectedOnASmallStack)
{
    // 9000 levels once overflowed a host thread's stack inside the XML parser.
    const auto block = framed (stateText (param ("middleC", "5") + nested (9000)));
    // 9000 pairs of 7 bytes make 63000, so the block stays under the size limit and is refused for
    // its depth, not its length.
    ASSERT_LT (block.getSize(), 65536u);

    FretlumenProcessor p;
    onSmallStack ([&] { load (p, block); });

    // The good PARAM comes before the nesting, so this also shows that nothing is applied before
    // the whole text has been accepted.
    EXPECT_EQ (p.value ("middleC"), 4.0f);
    EXPECT_EQ (Access::clearRequests (p), 0u);
}

// The counterpart of the test above: the small stack alone does not keep an ordinary state from
// loading.
TEST (SavedState, validBlockLoadsOnASmallStack)
{
    FretlumenProcessor source;
    source.set ("middleC", 5.0f);
    const auto block = savedState (source);

    FretlumenProcessor p;
    onSmallStack ([&] { load (p, block); });
    EXPECT_EQ (p.value ("middleC"), 5.0f);
}

TEST (SavedState, onlyWellFormedXmlWithinSixteenLevelsAndWithoutDeclarationsIsAccepted)
{
    // With the root as level 1, nested (15) fills levels 2 to 16 and passes, while nested (16)
    // reaches 17. Replacing the innermost pair of nested (15) puts <b/> on level 17, so a
    // self-closed element counts as a level too. The 3000 siblings show that the limit is on depth
    // and not on the number of elements.
    struct Case
    {
        const char* name;
        juce::String text;
        bool accepted;
    };
    // The root is level 1 and its PARAM children level 2.
    const Case cases[] = {
        { "sixteen levels", stateText (param ("middleC", "5") + nested (15)), true },
        { "seventeen levels", stateText (param ("middleC", "5") + nested (16)), false },
        { "a self-closed leaf on the seventeenth",
          stateText (param ("middleC", "5") + nested (15).replace ("<a></a>", "<a><b/></a>")), false },
        { "attributes holding /> hide nothing", stateText (param ("middleC", "5") + nested (20, "<a x=\"/>\">")),
          false },
        { "comments, CDATA and processing instructions anywhere",
          "<?xml version=\"1.0\"?><!-- <a><a> --><FRETLUMEN><?p?>x" + param ("middleC", "5") +
              "<![CDATA[<a><a><a>]]></FRETLUMEN><?q?>",
          true },
        { "an encoding declaration does not change how the text is read",
          "<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + stateText (param ("middleC", "5")), true },
        { "the five escapes and character references", stateText (param ("middleC", "&#53;") + "&amp;&lt;&#x41;"),
          true },
        { "a DOCTYPE", "<!DOCTYPE FRETLUMEN>" + stateText (param ("middleC", "5")), false },
        { "an entity declaration",
          "<!DOCTYPE FRETLUMEN [<!ENTITY e \"<a/>\">]>" + stateText (param ("middleC", "5") + "&e;"), false },
        { "an undeclared entity", stateText (param ("middleC", "5") + "&x;"), false },
        { "an escape in capitals", stateText (param ("middleC", "5") + "&LT;"), false },
        { "an unterminated comment", stateText (param ("middleC", "5")) + "<!--", false },
        { "content after the root", stateText (param ("middleC", "5")) + "<a/>", false },
        { "an end tag that does not match", "<FRETLUMEN>" + param ("middleC", "5") + "</FRETLUMEX>", false },
        { "a repeated attribute", stateText ("<PARAM id=\"middleC\" value=\"5\" value=\"3\"/>"), false },
        { "a byte-order mark, which JUCE's parser never accepted",
          juce::String::fromUTF8 ("\xef\xbb\xbf") + stateText (param ("middleC", "5")), false },
        { "flat siblings of any number",
          stateText (param ("middleC", "5") + juce::String::repeatedString ("<b></b>", 3000)), true },
    };

    for (const auto& c : cases)
    {
        FretlumenProcessor p;
        // The text is framed inside the job, and the load runs on the small stack for accepted and
        // refused cases alike.
        onSmallStack ([&] { load (p, framed (c.text)); });
        EXPECT_EQ (p.value ("middleC"), c.accepted ? 5.0f : 4.0f) << c.name;
        // The count is checked beside the value, because a refused block must not clear the notes
        // either.
        EXPECT_EQ (Access::clearRequests (p), c.accepted ? 1u : 0u) << c.name;
    }
}

TEST (SavedState, binaryHeaderIsBoundedAsJuceBoundsIt)
{
    struct Case
    {
        const char* name;
        juce::MemoryBlock block;
        bool accepted;
    };
    // This text is 54 bytes. A length of 53 cuts the final > and leaves the root unclosed, while
    // 1054 points past the end and is limited to the bytes present. With "<junk" appended, a
    // length of 54 hides the junk, which would otherwise make the text malformed.
    const auto text = stateText (param ("middleC", "5"));
    const auto size = (std::uint32_t)text.getNumBytesAsUTF8();
    const Case cases[] = {
        { "a length past the block's end reads to the end", framedWithLength (text, size + 1000), true },
        { "a length that cuts the text after the root", framedWithLength (text + "<junk", size), true },
        { "a length that cuts the root", framedWithLength (text, size - 1), false },
        { "a zero byte ends the text", framedBytes (text.toStdString() + std::string (1, '\0') + "<junk"), true },
        { "a length of zero", framedWithLength (text, 0), false },
        { "a length past INT_MAX", framedWithLength (text, 0x80000000u), false },
        { "the header alone", framedWithLength ("", 8), false },
    };

    for (const auto& c : cases)
    {
        // Loaded on the test's own stack: the text is shallow, and it is the header that varies.
        FretlumenProcessor p;
        load (p, c.block);
        EXPECT_EQ (p.value ("middleC"), c.accepted ? 5.0f : 4.0f) << c.name;
        EXPECT_EQ (Access::clearRequests (p), c.accepted ? 1u : 0u) << c.name;
    }
}

//==============================================================================
TEST (SavedStateNumbers, everyValueJuceWritesReadsBackExactly)
{
    // JUCE writes a parameter's plain value (a float) as a var holding a double.
    std::vector<float> written{ 0.0f, 1.0f, 40.0f, 103.0f, -3.0f, 0.5f, 55.0000038f, 1.0e-6f, 2.5e7f, 3.4e38f };
    // A fixed seed again, so a value that fails to read back turns up on each run.
    std::mt19937 random (7u);

    for (int i = 0; i < 2000; ++i)
    {
        const auto bits = (std::uint32_t)random(); // 32 random bits in a type that may be wider
        float f;
        // Copying the bits gives floats of every magnitude, tiny subnormal ones and negatives
        // included, which drawing from a numeric range would hardly reach.
        std::memcpy (&f, &bits, sizeof (f));

        // Patterns with all exponent bits set are infinities or NaNs and are left out; about one
        // in 256 is such a pattern.
        if (std::isfinite (f))
            written.push_back (f);
    }

    for (const auto f : written)
    {
        const auto text = juce::var ((double)f).toString();
        // Exact equality is meant: the text has enough digits that the float must come back bit
        // for bit, without a tolerance.
        EXPECT_EQ (fretlumen::state::valueOf (text.toStdString()), f) << text;
    }
}

TEST (SavedStateNumbers, prefixFormsReadAsJuceReadsThem)
{
    constexpr auto inf = std::numeric_limits<float>::infinity();
    // JUCE's parser under MinGW does not count zeros after the point as significant
    // digits, and the C runtime there counts U+00A0 as white space.
#if JUCE_MINGW
    constexpr auto tinyFraction = 1e-19f;
    constexpr auto afterNoBreakSpace = 5.0f;
#else
    constexpr auto tinyFraction = 0.0f;
    constexpr auto afterNoBreakSpace = 0.0f;
#endif
    struct Case
    {
        const char* text;
        float expected;
        // False keeps the row away from JUCE's own parser, whose exponent would overflow an int,
        // so there the expected value is checked against this reader alone.
        bool juceReadsItSafely = true;
    };
    // The longest number has 21 digits: the first 18 are kept and the other three scale by 1000,
    // giving 1.23456789012345678e20. "0x1A" stops at the x and yields 0. "1e39" is above the
    // largest float, about 3.4e38, so it becomes infinity. The last byte of the no-break space row
    // is written \x35 because a plain 5 would join the hex escape before it.
    const Case cases[] = {
        { "42", 42 },
        { " \t\n+7.25", 7.25f },
        { "-3.5E1", -35 },
        { "12abc", 12 },
        { "5.", 5 },
        { ".5", 0.5f },
        { "4.2e01", 42 },
        { "5e", 5 },
        { "5e+x", 5 },
        { "0x1A", 0 },
        { "loud", 0 },
        { "", 0 },
        { "-", 0 },
        { ".", 0 },
        { "e5", 0 },
        { "nah", 0 },
        { "infinite", inf },
        { "-INF", -inf },
        { "1e39", inf },
        { "1e-400", 0 },
        // The first eighteen significant digits are kept; further integer digits scale by ten.
        { "123456789012345678999", 1.23456789012345678e20f },
        { "0.0000000000000000001", tinyFraction },
        { "\xc2\xa0\x35", afterNoBreakSpace }, // U+00A0, then 5
        // JUCE's int exponent would overflow here: the reader saturates instead.
        { "1e99999999999", inf, false },
        { "7e-99999999999", 0, false },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (fretlumen::state::valueOf (c.text), c.expected) << '"' << c.text << '"';

        if (c.juceReadsItSafely)
        {
            // Holds the table itself to JUCE's behaviour. fromUTF8 is needed because the no-break
            // space row is not plain ASCII.
            EXPECT_EQ (juce::String::fromUTF8 (c.text).getFloatValue(), c.expected) << '"' << c.text << '"';
        }
    }

    // NaN compares unequal even to itself, so these two cannot be rows of the table.
    EXPECT_TRUE (std::isnan (fretlumen::state::valueOf ("nan")));
    EXPECT_TRUE (std::isnan (fretlumen::state::valueOf ("-NaN(1)")));
}
