#include "plugin/PluginProcessor.h"

#include "plugin/Parameters.h"
#include "plugin/SavedState.h"
#include "notation/TakeTab.h"
#include "notation/WholeFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

// Host glue: buses, block processing, parameters and state, the editor.

namespace
{
constexpr double fallbackSampleRate = 48000.0;

// The one program's name; hosts list it as a preset, and an empty one shows as a blank entry.
constexpr auto programName = "Default";

// How often the message thread moves the notes played into the takes; the queue holds a few
// seconds of the busiest playing, so a slow message thread loses nothing either.
constexpr int takeDrainHz = 10;

/** What the host's play head tells at a block's start; nothing known without one or without
    a position in quarter notes. getPosition() hands back plain values: no allocation, no lock.
    A value that is missing or makes no sense is left out. */
fretlumen::HostBlock hostBlock (juce::AudioPlayHead* playHead)
{
    fretlumen::HostBlock block;
    const auto position =
        playHead != nullptr ? playHead->getPosition() : juce::Optional<juce::AudioPlayHead::PositionInfo>();
    const auto beat = position.hasValue() ? position->getPpqPosition() : juce::Optional<double>();

    if (!beat.hasValue() || !std::isfinite (*beat))
        return block;

    auto& start = block.start;
    start.known = true;
    start.playing = position->getIsPlaying();
    start.beat = *beat;

    if (const auto tempo = position->getBpm(); tempo.hasValue() && std::isfinite (*tempo) && *tempo > 0.0)
        start.tempo = *tempo;

    if (const auto metre = position->getTimeSignature();
        metre.hasValue() && metre->numerator > 0 && metre->denominator > 0)
    {
        start.numerator = metre->numerator;
        start.denominator = metre->denominator;
    }

    // A host that tells no bar start counts its bars in this metre from the song's start.
    const auto barStart = position->getPpqPositionOfLastBarStart();
    const auto bar = start.barLength();

    if (barStart.hasValue() && std::isfinite (*barStart))
        start.barStart = *barStart;
    else if (bar > 0.0)
        start.barStart = std::floor (start.beat / bar) * bar;

    const auto loop = position->getLoopPoints();

    if (position->getIsLooping() && loop.hasValue() && std::isfinite (loop->ppqStart) && std::isfinite (loop->ppqEnd))
    {
        block.looping = true;
        block.loopStart = loop->ppqStart;
        block.loopEnd = loop->ppqEnd;
    }

    return block;
}
} // namespace

//==============================================================================
FretlumenProcessor::FretlumenProcessor()
    : AudioProcessor (BusesProperties().withOutput ("Silent output", juce::AudioChannelSet::stereo(), true)),
      parameterState (*this, nullptr, "FRETLUMEN", layout())
{
    channelValue = parameterState.getRawParameterValue (fretlumen::param::channel);
    sustainValue = parameterState.getRawParameterValue (fretlumen::param::sustain);
    stringsValue = parameterState.getRawParameterValue (fretlumen::param::stringChannels);
    instrumentValue = parameterState.getRawParameterValue (fretlumen::param::instrument);

    if (const char* file = std::getenv (takeFileVariable); file != nullptr)
        takeFile = file;

    startTimerHz (takeDrainHz);
}

FretlumenProcessor::~FretlumenProcessor()
{
    stopTimer();
}

//==============================================================================
juce::AudioProcessorValueTreeState::ParameterLayout FretlumenProcessor::layout()
{
    return fretlumen::param::layout();
}

float FretlumenProcessor::value (const juce::String& id) const
{
    // The raw value can sit a float step off the whole number the parameter holds
    // (JUCE 8 keeps it unrounded); the parameter's own range snaps it back.
    if (auto* param = parameterState.getParameter (id))
        return param->getNormalisableRange().snapToLegalValue (parameterState.getRawParameterValue (id)->load());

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

    if (id == fretlumen::param::channel || id == fretlumen::param::stringChannels)
        clearNotes(); // the channels mean other things now: the display empties at once
}

fretlumen::Instrument FretlumenProcessor::instrument() const
{
    return fretlumen::instrumentAt (fretlumen::param::whole (value (fretlumen::param::instrument)));
}

int FretlumenProcessor::capo() const
{
    return fretlumen::param::whole (value (fretlumen::param::capo));
}

fretlumen::Tuning FretlumenProcessor::tuning() const
{
    auto result = fretlumen::Tuning::withStrings (fretlumen::instrumentInfo (instrument()).strings);

    for (size_t i = 0; i < result.size(); ++i)
        result[i] = fretlumen::param::whole (value (fretlumen::param::stringId ((int)i)));

    return result;
}

void FretlumenProcessor::setTuning (const fretlumen::Tuning& newTuning)
{
    std::vector<std::pair<juce::String, float>> values;

    for (size_t i = 0; i < newTuning.size() && i < (size_t)fretlumen::param::tunedStrings; ++i)
        values.emplace_back (fretlumen::param::stringId ((int)i), (float)newTuning[i]);

    setTogether (values);
}

void FretlumenProcessor::setInstrument (fretlumen::Instrument newInstrument)
{
    const auto& tuning = fretlumen::instrumentInfo (newInstrument).standardTuning();
    std::vector<std::pair<juce::String, float>> values{ { fretlumen::param::instrument, (float)newInstrument } };

    for (size_t i = 0; i < tuning.size(); ++i)
        values.emplace_back (fretlumen::param::stringId ((int)i), (float)tuning[i]);

    setTogether (values);
    clearNotes(); // the string channels may mean other strings now
}

void FretlumenProcessor::setTogether (const std::vector<std::pair<juce::String, float>>& values)
{
    std::vector<std::pair<juce::RangedAudioParameter*, float>> changes;

    for (const auto& [id, plain] : values)
    {
        auto& param = parameter (id);
        const float normalised = param.convertTo0to1 (plain);

        if (fretlumen::param::whole (param.convertFrom0to1 (normalised)) != fretlumen::param::whole (value (id)))
            changes.emplace_back (&param, normalised);
    }

    // Every gesture opens before the first value changes and closes after the last.
    for (auto& [param, normalised] : changes)
        param->beginChangeGesture();

    for (auto& [param, normalised] : changes)
        param->setValueNotifyingHost (normalised);

    for (auto& [param, normalised] : changes)
        param->endChangeGesture();
}

juce::RangedAudioParameter& FretlumenProcessor::parameter (const juce::String& id) const
{
    auto* param = parameterState.getParameter (id);
    jassert (param != nullptr); // every ID comes from fretlumen::param
    return *param;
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
    publishAndRecord();                                      // the audio thread is not running: one producer still
    snapshots.acknowledgeClears (snapshots.clearRequests()); // every pending clear counts as done
}

void FretlumenProcessor::releaseResources() {}

void FretlumenProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    buffer.clear();

    const auto blockStart = clock();
    const auto host = hostBlock (getPlayHead());
    tracker.hostTime = host.start;
    takeFeed.beginBlock (host, (double)buffer.getNumSamples() / sampleRate);

    // A request arriving after this load stays pending for the next block.
    const auto requested = snapshots.clearRequests();

    if (!snapshots.clearsDone (requested))
    {
        tracker.reset();
        publish();
        snapshots.acknowledgeClears (requested);
    }

    tracker.follow (fretlumen::param::whole (channelValue->load()), fretlumen::param::isOn (sustainValue->load()),
                    blockStart);
    // The instrument's strings, read from the constant table: no allocation, no lock.
    const auto strings =
        fretlumen::instrumentInfo (fretlumen::instrumentAt (fretlumen::param::whole (instrumentValue->load()))).strings;
    tracker.followStrings (fretlumen::param::whole (stringsValue->load()), strings);
    publishAndRecord();

    const auto lastOffset = std::max (0, buffer.getNumSamples() - 1);

    for (const auto event : midi)
    {
        if (event.numBytes < 1)
            continue;

        const auto offset = event.samplePosition < 0 ? 0 : std::min (event.samplePosition, lastOffset);
        const auto time = blockStart + (double)offset * 1000.0 / sampleRate;
        lastEventTime.store (time); // every event lights the activity light, filtered or not

        const double seconds = (double)offset / sampleRate;
        takeFeed.beforeEvent (seconds);
        tracker.hostTime = fretlumen::hostTimeAt (host, seconds);
        fretlumen::feed (tracker, event.data, event.numBytes, time);
        publishAndRecord();

        if (const int pressed = fretlumen::noteOnChannel (event.data, event.numBytes);
            pressed != 0 && tracker.channelFilter != 0)
        {
            if (tracker.passes (pressed))
            {
                acceptedAt.store (time);
            }
            else
            {
                droppedChannel.store (pressed);
                droppedAt.store (time);
            }
        }
    }

    takeFeed.endBlock();

    // Nothing is passed on: the LV2 wrapper would send whatever stays here out of a
    // port that declares no MIDI. clear() keeps the buffer's storage, so no allocation.
    midi.clear();
}

void FretlumenProcessor::publish()
{
    // Without string channels the keyboard notes are the notes: the channel need not scan them.
    snapshots.publish (tracker.visuals, tracker.stringBase == fretlumen::strings::off ? nullptr : &tracker.keyboard,
                       tracker.voices);
}

void FretlumenProcessor::publishAndRecord()
{
    publish();
    takeFeed.follow (tracker, tracker.hostTime);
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
    return createFretlumenEditor (*this);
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
    return programName;
}
void FretlumenProcessor::changeProgramName (int, const juce::String&) {}

bool FretlumenProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    return layouts.getMainInputChannelSet().size() == 0 &&
           (output == juce::AudioChannelSet::stereo() || output == juce::AudioChannelSet::mono());
}

//==============================================================================
bool FretlumenProcessor::readSnapshot (fretlumen::Snapshot& out)
{
    return snapshots.read (out);
}

bool FretlumenProcessor::readSnapshot (fretlumen::Picture& out)
{
    return snapshots.read (out);
}

void FretlumenProcessor::clearNotes()
{
    snapshots.requestClear();
}

//==============================================================================
void FretlumenProcessor::drainTakes()
{
    for (fretlumen::TakeEvent event; takeQueue.pop (event);)
        recorder.add (event);
}

const fretlumen::TakeRecorder& FretlumenProcessor::takes()
{
    drainTakes();
    return recorder;
}

void FretlumenProcessor::clearTakes()
{
    drainTakes(); // what was played before the clear goes with it
    recorder.clear();
}

void FretlumenProcessor::timerCallback()
{
    drainTakes();

    if (takeFile.empty() || recorder.stops() == stopsWritten || recorder.lastTake() == nullptr)
        return;

    stopsWritten = recorder.stops();
    const std::string software = std::string ("FRETLUMEN ") + JucePlugin_VersionString;
    const auto error = fretlumen::tab::writeWholeFile (
        takeFile, fretlumen::tab::takeMusicXml (*recorder.lastTake(), tuning(), software, capo()));
    if (!error.empty())
        std::fprintf (stderr, "FRETLUMEN: %s\n", error.c_str()); // only ever set by a test: it reads this
}

//==============================================================================
void FretlumenProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    fretlumen::state::write (parameterState, editorSize(), destData);
}

void FretlumenProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    fretlumen::state::WindowSize size;

    if (fretlumen::state::read (*this, data, sizeInBytes, &size))
    {
        setEditorSize (size); // none in an older state: the editor opens at its default
        clearNotes();         // the display starts empty after a state load
    }
}

fretlumen::state::WindowSize FretlumenProcessor::editorSize() const
{
    return { editorWidth.load(), editorHeight.load() };
}

void FretlumenProcessor::setEditorSize (fretlumen::state::WindowSize size)
{
    editorWidth.store (size.width);
    editorHeight.store (size.height);
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new FretlumenProcessor();
}
