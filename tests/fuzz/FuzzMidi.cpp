// libFuzzer target: arbitrary bytes as a stream of MIDI events, blocks and
// editor calls for a fresh processor (the format is described in FuzzChecks.h).

#include "FuzzEntry.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    fretlumen::fuzz::abortOnFailure ("FuzzMidi", fretlumen::fuzz::checkMidi (data, size));
    return 0;
}
