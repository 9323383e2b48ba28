#pragma once

#include "notation/Score.h"

#include <string>
#include <vector>

namespace fretlumen::tab
{

/** ASCII tablature of every part: highest string on top, each line led by its string's name,
    bar lines from the meters, chord names above the columns where they change, and the notes
    that got no string listed under each part. */
std::string tabText (const std::vector<ArrangedPart>& parts, const Timing& timing, const Tuning& tuning);

/** The names that lead the tab lines, lowest string first: pitch names, and the highest string
    in lower case where it shares its name with the lowest (E A D G B e). */
std::vector<std::string> stringNames (const Tuning& tuning);

} // namespace fretlumen::tab
