#include "PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
/** A MIDI buffer of the given number of note and pedal events spread over the block. */
juce::MidiBuffer eventsFor (int count, int samples)
{
    juce::MidiBuffer midi;

    for (int i = 0; i < count; ++i)
    {
        const auto position = i * samples / std::max (count, 1);
        const auto note = 36 + (i * 5) % 60;

        if (i % 8 == 7)
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, (i / 8) % 2 == 0 ? 127 : 0), position);
        else if (i % 2 == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1 + i % 4, note, (juce::uint8)100), position);
        else
            midi.addEvent (juce::MidiMessage::noteOff (1 + i % 4, note), position);
    }

    return midi;
}

void processBlock (benchmark::State& state)
{
    const auto samples = (int)state.range (0);
    const auto count = (int)state.range (1);

    FretlumenProcessor processor;
    processor.set ("sustain", 1.0f);
    processor.prepareToPlay (48000.0, samples);

    juce::AudioBuffer<float> audio (2, samples);
    const auto midi = eventsFor (count, samples);
    auto working = midi;
    fretlumen::Snapshot out;

    // Timed by hand around the block alone: the editor's drain between
    // blocks keeps the ring from filling, and stays out of the figure.
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        processor.processBlock (audio, working);
        const auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize (audio.getReadPointer (0));
        state.SetIterationTime (std::chrono::duration<double> (end - start).count());

        processor.readSnapshot (out);
    }
}

void readSnapshot (benchmark::State& state)
{
    FretlumenProcessor processor;
    processor.prepareToPlay (48000.0, 512);

    juce::AudioBuffer<float> audio (2, 512);
    auto chord = eventsFor (8, 512);
    processor.processBlock (audio, chord);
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
