#pragma once

#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

// Reaches the processor's private snapshot channel for white-box checks.
struct FretlumenProcessorTestAccess
{
    static const fretlumen::NoteTracker& tracker (const FretlumenProcessor& p) { return p.tracker; }
    static double sampleRate (const FretlumenProcessor& p) { return p.sampleRate; }
    static juce::AudioProcessorValueTreeState& parameters (FretlumenProcessor& p) { return p.parameterState; }
    /** The atomic the parameter keeps its plain value in, as hosts and the audio thread see it. */
    static std::atomic<float>& rawValue (FretlumenProcessor& p, const juce::String& id)
    {
        return *p.parameterState.getRawParameterValue (id);
    }
    static std::uint32_t queued (const FretlumenProcessor& p) { return p.snapshots.queued(); }
    static std::uint64_t clearRequests (const FretlumenProcessor& p) { return p.snapshots.clearRequests(); }
    static bool clearPending (const FretlumenProcessor& p) { return p.snapshots.clearPending(); }
    /** What the processor's timer does: the queued notes into the takes, the test hook's file. */
    static void drainTakes (FretlumenProcessor& p) { p.timerCallback(); }
};

namespace fretlumen::test
{
using Access = FretlumenProcessorTestAccess;

/** One raw MIDI event at a sample position; any number of bytes. */
struct Event
{
    std::vector<std::uint8_t> bytes;
    int position = 0;
};

inline Event noteOn (int channel, int note, int velocity = 100, int position = 0)
{
    return { { (std::uint8_t) (0x90 | (channel - 1)), (std::uint8_t)note, (std::uint8_t)velocity }, position };
}

inline Event noteOff (int channel, int note, int position = 0)
{
    return { { (std::uint8_t) (0x80 | (channel - 1)), (std::uint8_t)note, 0 }, position };
}

inline Event controller (int channel, int number, int value, int position = 0)
{
    return { { (std::uint8_t) (0xb0 | (channel - 1)), (std::uint8_t)number, (std::uint8_t)value }, position };
}

inline Event systemReset (int position = 0)
{
    return { { 0xff }, position };
}

inline Event raw (std::initializer_list<std::uint8_t> bytes, int position = 0)
{
    return { bytes, position };
}

/** Adds events byte for byte: MidiBuffer keeps what it is given, short or odd. */
inline juce::MidiBuffer midiOf (const std::vector<Event>& events)
{
    juce::MidiBuffer midi;

    for (const auto& e : events)
        midi.addEvent (e.bytes.data(), (int)e.bytes.size(), e.position);

    return midi;
}

/** Runs one block of the given length with these events; returns the MIDI buffer after it. */
inline juce::MidiBuffer runBlock (FretlumenProcessor& p, const std::vector<Event>& events = {}, int samples = 256)
{
    juce::AudioBuffer<float> audio (2, samples);
    auto midi = midiOf (events);
    p.processBlock (audio, midi);
    return midi;
}

inline Snapshot snapshotOf (FretlumenProcessor& p)
{
    Snapshot out;
    out.fill ({ true, 12345.0 }); // nothing a real picture contains
    EXPECT_TRUE (p.readSnapshot (out));
    return out;
}

inline std::vector<int> heldNotes (const Snapshot& s)
{
    std::vector<int> held;

    for (int n = 0; n < 128; ++n)
        if (s[(size_t)n].held)
            held.push_back (n);

    return held;
}

inline bool sameVisuals (const Snapshot& a, const Snapshot& b)
{
    return a == b;
}

/** A play head of the test's own: it tells the position the test gives it, or none. */
struct TestPlayHead final : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override { return position; }
    juce::Optional<PositionInfo> position;
};

/** What a host tells at a block's start: where its transport is, its tempo and metre, the
    start of the bar, whether it plays, and the loop when it loops. */
struct Transport
{
    double beat = 0.0, tempo = 120.0;
    int numerator = 4, denominator = 4;
    double barStart = 0.0;
    bool playing = true;
    double loopStart = 0.0, loopEnd = 0.0; // loops when the end is past the start
};

inline juce::AudioPlayHead::PositionInfo positionOf (const Transport& t)
{
    juce::AudioPlayHead::PositionInfo info;
    info.setPpqPosition (t.beat);
    info.setBpm (t.tempo);
    info.setTimeSignature (juce::AudioPlayHead::TimeSignature{ t.numerator, t.denominator });
    info.setPpqPositionOfLastBarStart (t.barStart);
    info.setIsPlaying (t.playing);
    info.setIsLooping (t.loopEnd > t.loopStart);
    info.setLoopPoints (juce::AudioPlayHead::LoopPoints{ t.loopStart, t.loopEnd });
    return info;
}

/** A processor prepared at 48 kHz, as a host would leave it. */
struct PreparedProcessor : ::testing::Test
{
    PreparedProcessor() { p.prepareToPlay (48000.0, 256); }
    FretlumenProcessor p;
};
} // namespace fretlumen::test
