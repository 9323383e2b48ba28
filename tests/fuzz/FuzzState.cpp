// libFuzzer target: arbitrary bytes as a saved state for a fresh processor.

#include "FuzzEntry.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    fretlumen::fuzz::abortOnFailure ("FuzzState", fretlumen::fuzz::checkState (data, size));
    return 0;
}
