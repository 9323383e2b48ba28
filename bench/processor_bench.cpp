#include "plugin/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
constexpr int phraseLength = 8;

/** A MIDI buffer of the given number of events spread over the block, in phrases of eight on
    one channel each: two notes of a triad pressed, the pedal down, both released (the pedal
    keeps them), the third pressed and released, the pedal up (all three end). Every note
    pressed is released and the pedal ends up, so each block changes the same notes and
    leaves the tracker as it found it. */
juce::MidiBuffer eventsFor (int count, int samples)
{
    juce::MidiBuffer midi;

    for (int i = 0; i < count; ++i)
    {
        const auto position = i * samples / std::max (count, 1);
        const auto phrase = i / phraseLength;
        const auto channel = 1 + phrase % 4;
        const auto root = 36 + (phrase * 5) % 48;
        const auto third = root + 4, fifth = root + 7;

        switch (i % phraseLength)
        {
        case 0:
            midi.addEvent (juce::MidiMessage::noteOn (channel, root, (juce::uint8)100), position);
            break;
        case 1:
            midi.addEvent (juce::MidiMessage::noteOn (channel, third, (juce::uint8)100), position);
            break;
        case 2:
            midi.addEvent (juce::MidiMessage::controllerEvent (channel, 64, 127), position);
            break;
        case 3:
            midi.addEvent (juce::MidiMessage::noteOff (channel, root), position);
            break;
        case 4:
            midi.addEvent (juce::MidiMessage::noteOff (channel, third), position);
            break;
        case 5:
            midi.addEvent (juce::MidiMessage::noteOn (channel, fifth, (juce::uint8)100), position);
            break;
        case 6:
            midi.addEvent (juce::MidiMessage::noteOff (channel, fifth), position);
            break;
        default:
            midi.addEvent (juce::MidiMessage::controllerEvent (channel, 64, 0), position);
            break;
        }
    }

    return midi;
}

int changedNotes (const fretlumen::Snapshot& before, const fretlumen::Snapshot& after)
{
    int changed = 0;

    for (size_t n = 0; n < before.size(); ++n)
        changed += before[n] != after[n] ? 1 : 0;

    return changed;
}

void processBlock (benchmark::State& state)
{
    const auto samples = (int)state.range (0);
    const auto count = (int)state.range (1);

    FretlumenProcessor processor;
    processor.set ("sustain", 1.0f);
    processor.prepareToPlay (48000.0, samples);

    juce::AudioBuffer<float> audio (2, samples);
    auto midi = eventsFor (count, samples);
    fretlumen::Snapshot before{}, after{};
    long changed = 0;

    // Timed by hand around the block alone: the editor's drain between
    // blocks keeps the ring from filling, and stays out of the figure.
    for (auto _ : state)
    {
        auto blockMidi = midi; // the processor passes no MIDI on: each block empties its buffer
        const auto start = std::chrono::steady_clock::now();
        processor.processBlock (audio, blockMidi);
        const auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize (audio.getReadPointer (0));
        state.SetIterationTime (std::chrono::duration<double> (end - start).count());

        processor.readSnapshot (after);
        const auto changedNow = changedNotes (before, after);
        before = after;
        changed += changedNow;

        if (count > 0 && changedNow == 0)
        {
            state.SkipWithError ("a block of events changed no note");
            break;
        }
    }

    state.counters["changedNotes"] = benchmark::Counter ((double)changed, benchmark::Counter::kAvgIterations);
}

void readSnapshot (benchmark::State& state)
{
    FretlumenProcessor processor;
    processor.prepareToPlay (48000.0, 512);

    juce::AudioBuffer<float> audio (2, 512);
    auto phrase = eventsFor (phraseLength, 512);
    processor.processBlock (audio, phrase);
    fretlumen::Snapshot out;

    for (auto _ : state)
    {
        benchmark::DoNotOptimize (processor.readSnapshot (out));
        benchmark::ClobberMemory();
    }
}
} // namespace

BENCHMARK (processBlock)
    ->ArgsProduct ({ { 64, 512 }, { 0, 8, 128 } })
    ->ArgNames ({ "samples", "events" })
    ->UseManualTime();
BENCHMARK (readSnapshot);
