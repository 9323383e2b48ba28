#include "../tests/editor/EditorAccess.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{

using A = FretlumenEditorTestAccess;

/** A processor and its editor (never put on screen), with some notes held. */
struct Rig
{
    explicit Rig (const std::vector<int>& held)
    {
        processor.prepareToPlay (48000.0, blockSize);
        editor = std::make_unique<FretlumenEditor> (processor);

        juce::MidiBuffer midi;

        for (int n : held)
            midi.addEvent (juce::MidiMessage::noteOn (1, n, (juce::uint8)100), 0);

        juce::AudioBuffer<float> audio (2, blockSize);
        processor.processBlock (audio, midi);
        A::refresh (*editor); // the pass that sees the notes arrive
    }

    ~Rig() { editor.reset(); } // before the processor, as a host does

    static constexpr int blockSize = 256;

    FretlumenProcessor processor;
    std::unique_ptr<FretlumenEditor> editor;
};

const std::vector<int> openEMajor{ 40, 47, 52, 56, 59, 64 };

//==============================================================================
// Controls, display model and refresh cycle

/** A refresh pass on which nothing changed. The editor has no window, so its
    repaint() request ends at once and no painting is measured. */
void quietRefresh (benchmark::State& state)
{
    Rig rig (state.range (0) == 0 ? std::vector<int>{} : openEMajor);

    for (auto _ : state)
        A::refresh (*rig.editor);
}
BENCHMARK (quietRefresh)->Arg (0)->Arg (6)->ArgName ("held")->Unit (benchmark::kMicrosecond);

/** A full rebuild of the model for a six-note chord: voicing search, chord naming, status. */
void fullRebuildSixNotes (benchmark::State& state)
{
    Rig rig (openEMajor);

    for (auto _ : state)
        A::rebuild (*rig.editor, true);

    benchmark::DoNotOptimize (A::shapes (*rig.editor).size());
}
BENCHMARK (fullRebuildSixNotes)->Unit (benchmark::kMicrosecond);

} // namespace

//==============================================================================
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce; // editors need the message manager and the GUI singletons

    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
