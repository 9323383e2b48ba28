// What both libFuzzer targets share: undefined behaviour as a finding, and
// JUCE's message manager, which the processor's parameters need.

#include "FuzzEntry.h"

#include <cstdio>
#include <cstdlib>

extern "C" const char* __ubsan_default_options();
extern "C" int LLVMFuzzerInitialize (int*, char***);

// Undefined behaviour is a finding like a crash, not a line in the log.
extern "C" const char* __ubsan_default_options()
{
    return "halt_on_error=1:print_stacktrace=1";
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // It lives until the process ends: destroyed among the static objects it
    // would outlive JUCE's own.
    static auto* juce = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (juce);
    return 0;
}

void fretlumen::fuzz::abortOnFailure (const char* target, const std::string& failure)
{
    if (failure.empty())
        return;

    std::fprintf (stderr, "%s: %s\n", target, failure.c_str());
    std::abort();
}
