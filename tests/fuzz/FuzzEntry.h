#pragma once

#include "FuzzChecks.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

namespace fretlumen::fuzz
{
/** A failed check is a finding: print it and stop the run. */
void abortOnFailure (const char* target, const std::string& failure);
} // namespace fretlumen::fuzz
