// libFuzzer target: arbitrary bytes as a saved state for a fresh processor.

#include "FuzzChecks.h"

#include <cstdio>
#include <cstdlib>

extern "C" const char* __ubsan_default_options();
extern "C" int LLVMFuzzerInitialize (int*, char***);
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

// Undefined behaviour is a finding like a crash, not a line in the log.
extern "C" const char* __ubsan_default_options()
{
    return "halt_on_error=1:print_stacktrace=1";
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // Parameters need JUCE's message manager. It lives until the process ends:
    // destroyed among the static objects it would outlive JUCE's own.
    static auto* juce = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (juce);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (const auto failure = fretlumen::fuzz::checkState (data, size); !failure.empty())
    {
        std::fprintf (stderr, "FuzzState: %s\n", failure.c_str());
        std::abort();
    }

    return 0;
}
