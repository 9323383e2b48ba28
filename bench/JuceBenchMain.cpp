#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

// Processors and editors need JUCE's message manager and GUI singletons; one
// initialiser serves every benchmark of the run.
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
