#include "PluginProcessor.h"
#include "PluginEditor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace fretlumen
{

//==============================================================================
void NoteTracker::refreshNote (int note, double time)
{
    if (note < 0 || note > 127)
        return;

    const auto n = (size_t)note;
    bool sounding = false;

    for (size_t c = 0; c < down.size() && !sounding; ++c)
        sounding = down[c][n] > 0 || sustained[c][n];

    auto& visual = visuals[n];

    if (!visual.held && !sounding)
        return; // stays released and keeps the stamp of its release

    visual.releasedAt = (visual.held && !sounding) ? time : -1.0;
    visual.held = sounding;
}

/*  refreshNote() for all 128 notes, with the counts read channel by channel
    (one contiguous row at a time) instead of sixteen strided look-ups per note. */
static void refreshAll (NoteTracker& t, double time)
{
    // Plain ors of whole rows, one array per element type, so they vectorise.
    std::array<std::uint32_t, 128> pressed{};
    std::array<std::uint8_t, 128> kept{};

    for (const auto& row : t.down)
        for (size_t n = 0; n < pressed.size(); ++n)
            pressed[n] |= row[n];

    for (const auto& row : t.sustained)
        for (size_t n = 0; n < kept.size(); ++n)
            kept[n] |= (std::uint8_t)row[n];

    for (size_t n = 0; n < pressed.size(); ++n)
    {
        auto& visual = t.visuals[n];
        const bool sounding = pressed[n] != 0 || kept[n] != 0;

        if (!visual.held && !sounding)
            continue;

        visual.releasedAt = (visual.held && !sounding) ? time : -1.0;
        visual.held = sounding;
    }
}

void NoteTracker::cc (int channel, int controller, int value, double time)
{
    static constexpr int sustainPedal = 64;
    static constexpr int allSoundOff = 120;
    static constexpr int resetAllControllers = 121;
    static constexpr int allNotesOff = 123;
    static constexpr int pedalDownFrom = 64;

    if (channel < 1 || channel > 16)
        return;

    if (channelFilter != 0 && channelFilter != channel)
        return;

    const auto i = (size_t)(channel - 1);

    switch (controller)
    {
    case sustainPedal:
        pedal[i] = value >= pedalDownFrom;

        if (!pedal[i])
            sustained[i].fill (false);
        break;

    case allSoundOff:
        down[i].fill (0);
        sustained[i].fill (false);
        pedal[i] = false;
        break;

    case resetAllControllers:
        pedal[i] = false;
        sustained[i].fill (false);
        break;

    case allNotesOff:
        for (size_t n = 0; n < down[i].size(); ++n)
        {
            if (down[i][n] > 0)
            {
                sustained[i][n] = followSustain && pedal[i];
                down[i][n] = 0;
            }
        }
        break;

    default:
        return;
    }

    refreshAll (*this, time);

    if (controller == allSoundOff)
        for (auto& visual : visuals)
            if (!visual.held)
                visual.releasedAt = -1.0; // no fade anywhere, on any channel
}

} // namespace fretlumen

//==============================================================================
namespace
{
constexpr std::uint8_t systemReset = 0xff;
constexpr double fallbackSampleRate = 48000.0;
constexpr int maxStateBytes = 65536;

// A saved state is its root plus one level of children; anything much deeper
// is damaged or hostile, and JUCE's XML parser recurses once per level.
constexpr int maxStateNesting = 16;

// JUCE's binary XML form: a magic number, the text length, then the UTF-8 text.
constexpr std::uint32_t binaryXmlMagic = 0x21324356;
constexpr int binaryXmlHeaderBytes = 8;

bool isXmlNameChar (juce::juce_wchar c)
{
    return juce::CharacterFunctions::isLetterOrDigit (c) || c == '_' || c == '-' || c == ':' || c == '.';
}

bool startsWith (juce::String::CharPointerType p, const char* prefix)
{
    return juce::CharacterFunctions::compareUpTo (p, juce::CharPointer_ASCII (prefix), (int)std::strlen (prefix)) == 0;
}

// Moves p past the next occurrence of terminator; false when there is none.
bool skipPast (juce::String::CharPointerType& p, const char* terminator)
{
    const auto index = p.indexOf (juce::CharPointer_ASCII (terminator));

    if (index < 0)
        return false;

    p += index + (int)std::strlen (terminator);
    return true;
}

// Moves p past an entity reference that JUCE's parser reads as one character:
// the five named escapes (any case, as the parser compares them) or a plain
// decimal or hexadecimal character number. Any other '&' fails: the parser lets
// such a reference run to the next ';', across any markup, out of sight of a scan.
bool skipEntity (juce::String::CharPointerType& p)
{
    static constexpr const char* named[] = { "&amp;", "&quot;", "&apos;", "&lt;", "&gt;" };
    static constexpr int maxDecimalDigits = 12; // the parser's own limits
    static constexpr int maxHexDigits = 8;

    for (const auto* escape : named)
    {
        const auto length = (int)std::strlen (escape);

        if (p.compareIgnoreCaseUpTo (juce::CharPointer_ASCII (escape), length) == 0)
        {
            p += length;
            return true;
        }
    }

    if (p[1] != '#')
        return false;

    p += 2;
    const bool hex = *p == 'x' || *p == 'X';

    if (hex)
        ++p;

    int digits = 0;

    for (; *p != ';'; ++p, ++digits)
    {
        const bool isDigit = hex ? juce::CharacterFunctions::getHexDigitValue (*p) >= 0 : (*p >= '0' && *p <= '9');

        if (!isDigit || digits >= (hex ? maxHexDigits : maxDecimalDigits))
            return false;
    }

    ++p;
    return digits > 0;
}

/*  True when the XML text's elements nest no deeper than maxDepth, scanned
    without recursion over the same decoded characters the parser will read.
    Deliberately stricter than the parser, so that the scan can overestimate
    the nesting but never underestimate it: anything a saved state never holds
    and that could make the parser read the text differently from this scan
    fails. That is declarations (a DOCTYPE can define entities that expand into
    elements), entity references other than plain escapes, unterminated
    comments, sections or tags, tags that are not plainly well-formed, and
    processing instructions inside elements (one followed by text sends JUCE's
    parser into an endless loop). */
bool nestsWithin (const juce::String& text, int maxDepth)
{
    auto p = text.getCharPointer();
    int depth = 0;

    for (;;)
    {
        const auto c = *p;

        if (c == 0)
            return true;

        if (c == '&')
        {
            if (!skipEntity (p))
                return false;
            continue;
        }

        if (c != '<')
        {
            ++p;
            continue;
        }

        if (startsWith (p, "<!--"))
        {
            if (!skipPast (p, "-->"))
                return false;
            continue;
        }

        if (startsWith (p, "<![CDATA["))
        {
            if (depth == 0 || !skipPast (p, "]]>"))
                return false;
            continue;
        }

        if (startsWith (p, "<?"))
        {
            if (depth > 0 || !skipPast (p, "?>"))
                return false;
            continue;
        }

        if (startsWith (p, "<!"))
            return false;

        if (startsWith (p, "</"))
        {
            depth = std::max (0, depth - 1);

            if (!skipPast (p, ">"))
                return false;
            continue;
        }

        // An opening tag: its name, then attributes name="..." until > or />.
        ++p;

        if (!isXmlNameChar (*p))
            return false;

        if (++depth > maxDepth)
            return false;

        while (isXmlNameChar (*p))
            ++p;

        for (;;)
        {
            p.incrementToEndOfWhitespace();

            if (*p == '/' && p[1] == '>')
            {
                p += 2;
                --depth;
                break;
            }

            if (*p == '>')
            {
                ++p;
                break;
            }

            if (!isXmlNameChar (*p))
                return false;

            while (isXmlNameChar (*p))
                ++p;

            p.incrementToEndOfWhitespace();

            if (*p != '=')
                return false;

            ++p;
            p.incrementToEndOfWhitespace();

            const auto quote = *p;

            if (quote != '"' && quote != '\'')
                return false;

            ++p;

            while (*p != quote)
            {
                if (*p == 0)
                    return false;

                if (*p == '&')
                {
                    if (!skipEntity (p))
                        return false;
                }
                else
                {
                    ++p;
                }
            }

            ++p;
        }
    }
}

/*  False for a binary XML block that must not reach the parser: text that is
    not valid UTF-8 (JUCE's character iteration can step past the end of such
    text) or that nests too deeply. Blocks not in the binary XML form pass;
    getXmlFromBinary turns them away itself. */
bool isSafeToParse (const void* data, int sizeInBytes)
{
    if (sizeInBytes <= binaryXmlHeaderBytes || juce::ByteOrder::littleEndianInt (data) != binaryXmlMagic)
        return true;

    const auto length = (int)juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

    if (length <= 0)
        return true;

    // The same span of text that getXmlFromBinary decodes.
    const auto* text = static_cast<const char*> (data) + binaryXmlHeaderBytes;
    const auto textBytes = std::min (sizeInBytes - binaryXmlHeaderBytes, length);

    return juce::CharPointer_UTF8::isValidString (text, textBytes) &&
           nestsWithin (juce::String::fromUTF8 (text, textBytes), maxStateNesting);
}
/*  A saved value read as a float, as String::getFloatValue reads it, except
    that an exponent too long for JUCE's int accumulator (which would overflow,
    undefined behaviour, and give an arbitrary finite number) is shortened to
    one that still overflows or underflows the same way. */
float plainValueOf (const juce::var& attribute)
{
    static constexpr int longestExponent = 5; // far past double's range, far from int's limit

    auto text = attribute.toString();
    juce::String shortened;
    auto p = text.getCharPointer();

    while (!p.isEmpty())
    {
        const auto c = p.getAndAdvance();
        shortened << juce::String::charToString (c);

        if (c != 'e' && c != 'E')
            continue;

        if (*p == '+' || *p == '-')
            shortened << juce::String::charToString (p.getAndAdvance());

        int zeros = 0;

        for (; *p == '0'; ++p)
            ++zeros;

        int digits = 0;
        auto run = p;

        for (; run.isDigit(); ++run)
            ++digits;

        if (digits > longestExponent)
        {
            shortened << "99999";
            p = run;
        }
        else if (zeros > 0)
        {
            shortened << "0"; // the digits that follow, if any, are copied as they come
        }
    }

    return shortened.getFloatValue();
}
} // namespace

//==============================================================================
FretlumenProcessor::FretlumenProcessor()
    : AudioProcessor (BusesProperties().withOutput ("Silent output", juce::AudioChannelSet::stereo(), true)),
      parameterState (*this, nullptr, "FRETLUMEN", layout())
{
    channelValue = parameterState.getRawParameterValue ("channel");
    sustainValue = parameterState.getRawParameterValue ("sustain");

    for (auto& releasedAt : mirrorReleasedAt)
        releasedAt.store (-1.0);
}

FretlumenProcessor::~FretlumenProcessor() = default;

//==============================================================================
juce::AudioProcessorValueTreeState::ParameterLayout FretlumenProcessor::layout()
{
    static constexpr int versionHint = 1;
    static constexpr int highestOpenString = 103; // lets the top fret still be a MIDI note

    juce::AudioProcessorValueTreeState::ParameterLayout params;

    for (int i = 0; i < 6; ++i)
        params.add (std::make_unique<juce::AudioParameterInt> (
            juce::ParameterID{ "string" + juce::String (i), versionHint }, "String " + juce::String (6 - i) + " tuning",
            0, highestOpenString, fretlumen::standard[(size_t)i]));

    using Bool = juce::AudioParameterBool;
    using Int = juce::AudioParameterInt;
    using Choice = juce::AudioParameterChoice;

    params.add (std::make_unique<Bool> (juce::ParameterID{ "left", versionHint }, "Left-handed", false),
                std::make_unique<Choice> (juce::ParameterID{ "view", versionHint }, "View",
                                          juce::StringArray{ "Playable Shape", "All Positions" }, 0),
                std::make_unique<Bool> (juce::ParameterID{ "labels", versionHint }, "Note labels", true),
                std::make_unique<Bool> (juce::ParameterID{ "sustain", versionHint }, "Follow sustain", false),
                std::make_unique<Int> (juce::ParameterID{ "channel", versionHint }, "MIDI channel (0 = all)", 0, 16, 0),
                std::make_unique<Int> (juce::ParameterID{ "middleC", versionHint }, "Middle C octave", 3, 5, 4),
                std::make_unique<Bool> (juce::ParameterID{ "flats", versionHint }, "Flat note names", false),
                std::make_unique<Int> (juce::ParameterID{ "firstFret", versionHint }, "First displayed fret", 1, 13, 1),
                std::make_unique<Choice> (juce::ParameterID{ "zoom", versionHint }, "Visible frets",
                                          juce::StringArray{ "12 frets", "24 frets" }, 0));
    return params;
}

float FretlumenProcessor::value (const juce::String& id) const
{
    if (auto* raw = parameterState.getRawParameterValue (id))
        return raw->load();

    return 0.0f;
}

void FretlumenProcessor::set (const juce::String& id, float plainValue)
{
    if (auto* param = parameterState.getParameter (id))
    {
        param->beginChangeGesture();
        param->setValueNotifyingHost (param->convertTo0to1 (plainValue));
        param->endChangeGesture();
    }

    if (id == "channel")
        clearNotes(); // a new channel filter empties the display at once
}

fretlumen::Tuning FretlumenProcessor::tuning() const
{
    fretlumen::Tuning result{};

    for (size_t i = 0; i < result.size(); ++i)
        if (auto* raw = parameterState.getRawParameterValue ("string" + juce::String ((int)i)))
            result[i] = (int)raw->load();

    return result;
}

void FretlumenProcessor::setTuning (const fretlumen::Tuning& newTuning)
{
    for (size_t i = 0; i < newTuning.size(); ++i)
        set ("string" + juce::String ((int)i), (float)newTuning[i]);
}

//==============================================================================
const juce::String FretlumenProcessor::getName() const
{
    return "FRETLUMEN";
}

void FretlumenProcessor::prepareToPlay (double newSampleRate, int)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : fallbackSampleRate;
    tracker.reset();
    publish();
    clearAcknowledged.store (clearRequested.load()); // every pending clear counts as done
}

void FretlumenProcessor::releaseResources() {}

void FretlumenProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    buffer.clear();

    const auto blockStart = juce::Time::getMillisecondCounterHiRes();

    // A request arriving after this load stays pending for the next block.
    const auto requested = clearRequested.load();

    if (requested != clearAcknowledged.load())
    {
        tracker.reset();
        publish();
        clearAcknowledged.store (requested);
    }

    const auto channel = (int)channelValue->load();

    if (channel != tracker.channelFilter)
    {
        tracker.reset();
        tracker.channelFilter = channel;
    }

    const auto followSustain = sustainValue->load() > 0.5f;

    if (followSustain != tracker.followSustain)
    {
        tracker.followSustain = followSustain;

        if (!followSustain)
        {
            // Notes kept only by the pedal are released now and fade.
            for (auto& channelFlags : tracker.sustained)
                channelFlags.fill (false);

            fretlumen::refreshAll (tracker, blockStart);
        }
    }

    publish();

    const auto lastOffset = std::max (0, buffer.getNumSamples() - 1);

    for (const auto event : midi)
    {
        if (event.numBytes < 1)
            continue;

        const auto offset = event.samplePosition < 0 ? 0 : std::min (event.samplePosition, lastOffset);
        const auto time = blockStart + (double)offset * 1000.0 / sampleRate;
        lastEventTime.store (time);

        const auto* bytes = event.data;
        const auto status = bytes[0];

        if (status == systemReset)
        {
            tracker.reset();
        }
        else if (event.numBytes >= 3)
        {
            const auto ch = (status & 0x0f) + 1;
            const auto data1 = bytes[1] & 0x7f;
            const auto data2 = bytes[2] & 0x7f;

            switch (status & 0xf0)
            {
            case 0x80:
                tracker.noteOff (ch, data1, time);
                break;
            case 0x90:
                if (data2 != 0)
                    tracker.noteOn (ch, data1, time);
                else
                    tracker.noteOff (ch, data1, time); // velocity 0 is a release
                break;
            case 0xb0:
                tracker.cc (ch, data1, data2, time);
                break;
            default:
                break;
            }
        }

        publish();
    }
}

double FretlumenProcessor::getTailLengthSeconds() const
{
    return 0.0;
}
bool FretlumenProcessor::acceptsMidi() const
{
    return true;
}
bool FretlumenProcessor::producesMidi() const
{
    return false;
}
juce::AudioProcessorEditor* FretlumenProcessor::createEditor()
{
    return new FretlumenEditor (*this);
}
bool FretlumenProcessor::hasEditor() const
{
    return true;
}
int FretlumenProcessor::getNumPrograms()
{
    return 1;
}
int FretlumenProcessor::getCurrentProgram()
{
    return 0;
}
void FretlumenProcessor::setCurrentProgram (int) {}
const juce::String FretlumenProcessor::getProgramName (int)
{
    return {};
}
void FretlumenProcessor::changeProgramName (int, const juce::String&) {}

bool FretlumenProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    return layouts.getMainInputChannelSet().size() == 0 &&
           (output == juce::AudioChannelSet::stereo() || output == juce::AudioChannelSet::mono());
}

//==============================================================================
void FretlumenProcessor::publish()
{
    // An odd sequence tells the reader that the mirror is being written.
    sequence.fetch_add (1);

    const auto& visuals = tracker.visuals;

    for (size_t n = 0; n < visuals.size(); ++n)
    {
        const auto& visual = visuals[n];

        auto& mirrored = published[n];

        if (visual.held == mirrored.held && visual.releasedAt == mirrored.releasedAt)
            continue;

        mirrored = visual;
        mirrorHeld[n].store (visual.held);
        mirrorReleasedAt[n].store (visual.releasedAt);

        // Single producer: our own index relaxed, the consumer's with acquire.
        const auto write = writeIndex.load (std::memory_order_relaxed);
        const auto read = readIndex.load (std::memory_order_acquire);

        if (write - read > ringMask)
            continue; // full: the mirror still carries this change

        ring[write & ringMask] = { (int)n, visual.held, visual.releasedAt };
        writeIndex.store (write + 1, std::memory_order_release);
    }

    sequence.fetch_add (1);
}

bool FretlumenProcessor::readSnapshot (fretlumen::Snapshot& out)
{
    static constexpr int attempts = 8;

    // Single consumer: our own index relaxed, the producer's with acquire.
    const auto write = writeIndex.load (std::memory_order_acquire);
    auto read = readIndex.load (std::memory_order_relaxed);

    for (; read != write; ++read)
    {
        const auto& change = ring[read & ringMask];
        out[(size_t)change.note] = { change.held, change.releasedAt };
    }

    readIndex.store (read, std::memory_order_release);

    if (clearRequested.load() != clearAcknowledged.load())
    {
        out.fill (fretlumen::NoteVisual{}); // show the empty neck before the audio thread gets to it
        return true;
    }

    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        const auto before = sequence.load();

        if ((before & 1) != 0)
            continue;

        fretlumen::Snapshot copy;

        for (size_t n = 0; n < copy.size(); ++n)
            copy[n] = { mirrorHeld[n].load(), mirrorReleasedAt[n].load() };

        if (sequence.load() == before)
        {
            out = copy;
            return true;
        }
    }

    return false;
}

void FretlumenProcessor::clearNotes()
{
    clearRequested.fetch_add (1);
}

//==============================================================================
void FretlumenProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (auto xml = parameterState.copyState().createXml())
        copyXmlToBinary (*xml, destData);
}

void FretlumenProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes < 1 || sizeInBytes > maxStateBytes)
        return;

    // The parser recurses once per nesting level, so a deep block could
    // overflow a host thread's stack: check the text first, without recursion.
    if (!isSafeToParse (data, sizeInBytes))
        return;

    const auto xml = getXmlFromBinary (data, sizeInBytes);

    if (xml == nullptr || xml->getTagName() != "FRETLUMEN") // exact: hasTagName ignores case
        return;

    const auto tree = juce::ValueTree::fromXml (*xml);

    for (auto* p : getParameters())
    {
        auto* param = dynamic_cast<juce::RangedAudioParameter*> (p);

        if (param == nullptr)
            continue;

        const auto id = param->getParameterID();

        for (const auto& child : tree)
        {
            if (child.getProperty ("id").toString() != id)
                continue;

            const auto plain = plainValueOf (child.getProperty ("value"));

            if (!std::isfinite (plain))
                continue;

            param->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, param->convertTo0to1 (plain)));
        }
    }

    clearNotes(); // the display starts empty after a state load
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new FretlumenProcessor();
}
