#pragma once

#include "core/Instruments.h"
#include "core/MusicTheory.h"
#include "core/NoteTracker.h"
#include "core/SnapshotChannel.h"
#include "core/TakeEvents.h"
#include "core/Takes.h"
#include "plugin/SavedState.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <string>
#include <utility>
#include <vector>

//==============================================================================
/** The plug-in's processor: silent audio, MIDI into the note tracker with each event's
    place on the host's timeline (when the host has a play head that tells it), and a
    lock-free channel that carries the note states to the editor; and the takes, recorded
    while the host's transport runs, whether the editor is open or not. */
class FretlumenProcessor final : public juce::AudioProcessor, private juce::Timer
{
public:
    FretlumenProcessor();
    ~FretlumenProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int) override;
    const juce::String getProgramName (int) override;
    void changeProgramName (int, const juce::String&) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    static juce::AudioProcessorValueTreeState::ParameterLayout layout();

    /** Plain value of a parameter (a whole number for every parameter here), 0 for an
        unknown ID. Any thread. */
    float value (const juce::String& id) const;
    /** One user gesture setting a parameter's plain value. Message thread only. */
    void set (const juce::String& id, float plainValue);

    /** The instrument chosen; its strings are the tuning's. Any thread. */
    fretlumen::Instrument instrument() const;
    /** The capo's fret, 0 for none. Any thread. */
    int capo() const;
    /** The instrument's open strings (without the capo), the thumb's side first. Message thread. */
    fretlumen::Tuning tuning() const;
    /** One user gesture setting the open strings: the strings that change are written
        together inside it, so that a host's undo takes the tuning back as one.
        Message thread only. */
    void setTuning (const fretlumen::Tuning& newTuning);
    /** One user gesture choosing an instrument with its standard tuning, so that a host's
        undo takes both back as one. The capo stays. Message thread only. */
    void setInstrument (fretlumen::Instrument newInstrument);

    /** The parameter of an ID from fretlumen::param, for the editor's controls to attach
        to. Message thread only. */
    juce::RangedAudioParameter& parameter (const juce::String& id) const;

    /** The editor's window size kept with the saved state: the size the editor last had,
        or the one a loaded state kept; none until either. Any thread. */
    fretlumen::state::WindowSize editorSize() const;
    void setEditorSize (fretlumen::state::WindowSize);

    /** Copies the published note states into out; true when out is a complete,
        consistent picture. Message thread only (the one consumer). */
    bool readSnapshot (fretlumen::Snapshot& out);
    /** readSnapshot() of everything the tracker shows: the notes, the keyboard notes and
        each channel's voice. Message thread only (the one consumer). */
    bool readSnapshot (fretlumen::Picture& out);
    /** Asks the audio thread to forget every note at its next block. Any thread. */
    void clearNotes();

    /** The takes, with every note the audio thread has played so far. Message thread only. */
    const fretlumen::TakeRecorder& takes();
    /** Forgets every take. Message thread only. */
    void clearTakes();

    /** The environment variable that names a file to which the plug-in writes its last take as
        MusicXML each time the host's transport stops after it: a hook for tests in hosts
        without a window. Nothing else writes that file, and without the variable nothing is written. */
    static constexpr const char* takeFileVariable = "FRETLUMEN_TEST_TAKE_FILE";

    /** Time of the latest incoming MIDI event (getMillisecondCounterHiRes clock);
        written by the audio thread, read by the editor's paint, sequentially consistent. */
    std::atomic<double> lastEventTime{ -1000.0 };

    /** What the channel filter dropped: the channel of the last key press it kept out and
        that press's time, and the time of the last press on the chosen channel. Written by
        the audio thread, read by the editor; sequentially consistent, each on its own. */
    std::atomic<int> droppedChannel{ 0 };
    std::atomic<double> droppedAt{ -1.0 };
    std::atomic<double> acceptedAt{ -1.0 };

    /** The clock that stamps events, read once at each block's start; tests may replace it
        (before processing starts) to play through time at their own pace. */
    double (*clock)() = &juce::Time::getMillisecondCounterHiRes;

private:
    friend struct FretlumenProcessorTestAccess; // lets unit tests look inside the snapshot channel

    void publish();
    /** publish(), then tells the take feed what the tracker pressed and let go, at its host time. */
    void publishAndRecord();
    /** Writes plain values to parameters in one gesture: each one that changes. */
    void setTogether (const std::vector<std::pair<juce::String, float>>& values);
    /** Moves what the audio thread queued for the takes into the recorder. Message thread only. */
    void drainTakes();
    void timerCallback() override;

    juce::AudioProcessorValueTreeState parameterState;
    fretlumen::NoteTracker tracker;        // audio thread only
    fretlumen::SnapshotChannel snapshots;
    std::atomic<float>* channelValue = nullptr;
    std::atomic<float>* sustainValue = nullptr;
    std::atomic<float>* stringsValue = nullptr;
    std::atomic<float>* instrumentValue = nullptr;
    double sampleRate = 48000.0;           // audio thread only

    fretlumen::TakeQueue takeQueue;
    fretlumen::TakeFeed takeFeed{ takeQueue }; // audio thread only
    fretlumen::TakeRecorder recorder;          // message thread only
    std::string takeFile;                      // from takeFileVariable; empty: no file
    std::uint64_t stopsWritten = 0;            // the recorder's stops when the file was last written
    // The two sides on their own: a host saving while the window is resized may at worst
    // keep one side of the old size and one of the new.
    std::atomic<int> editorWidth{ 0 }, editorHeight{ 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FretlumenProcessor)
};

/** A new editor for the processor. Only plugin/EditorFactory.cpp, which defines it, includes the
    editor: the processor's files know the editor by this alone, so the two never include each other. */
juce::AudioProcessorEditor* createFretlumenEditor (FretlumenProcessor& processor);

