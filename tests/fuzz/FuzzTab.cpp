// libFuzzer target: arbitrary bytes as a MIDI file for fretlumen-tab, through
// the reader, the arranger and the writers (see TabChecks.h).

#include "TabChecks.h"

#include <cstdio>
#include <cstdlib>

extern "C" const char* __ubsan_default_options();
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

// Undefined behaviour is a finding like a crash, not a line in the log.
extern "C" const char* __ubsan_default_options()
{
    return "halt_on_error=1:print_stacktrace=1";
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const std::string failure = fretlumen::fuzz::checkTab (data, size);
    if (!failure.empty())
    {
        std::fprintf (stderr, "FuzzTab: %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
