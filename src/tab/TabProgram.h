#pragma once

// The fretlumen-tab command line: options, reading, arranging and writing,
// apart from main() so that tests can run it in the process.

#include "core/MusicTheory.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace fretlumen::tab
{

/** Exit status of a run that failed: bad arguments, or a file that cannot be read or written. */
inline constexpr int failureStatus = 2;

/** A preset name of a guitar (standard, dropD, dadgad) or comma-separated MIDI notes 0-103, one
    for each of so many strings (4 to 8), lowest string first. */
std::optional<Tuning> parseTuning (const std::string& text, int strings = guitarStrings);

/** Runs the program on its arguments (without the program's own name): the document goes to
    `out` or to the -o file, an error as one line to `err`. Returns the exit status. */
int runTab (const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace fretlumen::tab
