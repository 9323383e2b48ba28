#pragma once

#include "MusicTheory.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>

namespace fretlumen
{

//==============================================================================
/** One note's displayed state. releasedAt is in milliseconds on the
    Time::getMillisecondCounterHiRes() clock, -1.0 while held or never released. */
struct NoteVisual
{
    bool held = false;
    double releasedAt = -1.0;
};

using Snapshot = std::array<NoteVisual, 128>;

//==============================================================================
/** Turns the MIDI stream into one NoteVisual per note: key presses counted per
    channel, the sustain pedal followed on request, one channel or all.
    Audio thread only; fixed arrays, never allocates. */
struct NoteTracker
{
    void refreshNote (int note, double time);
    void cc (int channel, int controller, int value, double time);

    /** One key press; channel is the channel number 1..16. */
    void noteOn (int channel, int note, double time)
    {
        if (!isValid (channel, note) || (channelFilter != 0 && channelFilter != channel))
            return;

        auto& count = down[(size_t)(channel - 1)][(size_t)note];

        if (count != maxCount) // saturate rather than wrap to 0
            ++count;

        sustained[(size_t)(channel - 1)][(size_t)note] = false;
        refreshNote (note, time);
    }

    /** One key release; channel is the channel number 1..16. */
    void noteOff (int channel, int note, double time)
    {
        if (!isValid (channel, note) || (channelFilter != 0 && channelFilter != channel))
            return;

        const auto c = (size_t)(channel - 1);
        auto& count = down[c][(size_t)note];

        if (count == 0)
            return;

        if (--count == 0)
            sustained[c][(size_t)note] = followSustain && pedal[c];

        refreshNote (note, time);
    }

    /** Forgets every note; the channel filter and sustain setting stay. */
    void reset()
    {
        for (auto& channel : down)
            channel.fill (0);

        for (auto& channel : sustained)
            channel.fill (false);

        pedal.fill (false);
        visuals.fill (NoteVisual{});
    }

    static constexpr std::uint32_t maxCount = 0xffffffffu;

    // Decoded MIDI is always in range; this keeps other callers from indexing past the arrays.
    static bool isValid (int channel, int note) { return channel >= 1 && channel <= 16 && note >= 0 && note < 128; }

    std::array<NoteVisual, 128> visuals{};
    std::array<std::array<std::uint32_t, 128>, 16> down{};
    std::array<std::array<bool, 128>, 16> sustained{};
    std::array<bool, 16> pedal{};
    int channelFilter = 0;
    bool followSustain = false;
};

} // namespace fretlumen

//==============================================================================
/** The plug-in's processor: silent audio, MIDI into the note tracker, and a
    lock-free channel that carries the note states to the editor. */
class FretlumenProcessor final : public juce::AudioProcessor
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

    /** Plain value of a parameter, 0 for an unknown ID. Any thread. */
    float value (const juce::String& id) const;
    /** One user gesture setting a parameter's plain value. Message thread only. */
    void set (const juce::String& id, float plainValue);

    /** The six open strings, lowest first. Message thread. */
    fretlumen::Tuning tuning() const;
    /** Six separate gestures, one per string. Message thread only. */
    void setTuning (const fretlumen::Tuning& newTuning);

    /** Copies the published note states into out; true when out is a complete,
        consistent picture. Message thread only (the one consumer). */
    bool readSnapshot (fretlumen::Snapshot& out);
    /** Asks the audio thread to forget every note at its next block. Any thread. */
    void clearNotes();

private:
    friend struct FretlumenProcessorTestAccess; // lets unit tests look inside the snapshot channel

    struct NoteChange
    {
        int note = 0;
        bool held = false;
        double releasedAt = -1.0;
    };

    static constexpr std::uint32_t ringSize = 1024;
    static constexpr std::uint32_t ringMask = ringSize - 1;

    void publish();

    juce::AudioProcessorValueTreeState parameterState;
    fretlumen::NoteTracker tracker;
    std::atomic<float>* channelValue = nullptr;
    std::atomic<float>* sustainValue = nullptr;
    std::array<std::atomic<bool>, 128> mirrorHeld{};
    std::array<std::atomic<double>, 128> mirrorReleasedAt{};
    // The audio thread's plain copy of what the mirror holds (it is the mirror's
    // only writer), so that finding the changed notes needs no atomic loads.
    fretlumen::Snapshot published{};
    std::array<NoteChange, ringSize> ring{};
    std::atomic<std::uint32_t> readIndex{ 0 };
    std::atomic<std::uint32_t> writeIndex{ 0 };
    std::atomic<std::uint64_t> sequence{ 0 };
    std::atomic<std::uint64_t> clearRequested{ 0 };
    std::atomic<std::uint64_t> clearAcknowledged{ 0 };

public:
    /** Time of the latest incoming MIDI event (getMillisecondCounterHiRes clock);
        written by the audio thread, read by the editor's paint. */
    std::atomic<double> lastEventTime{ -1000.0 };

private:
    double sampleRate = 48000.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FretlumenProcessor)
};
