#pragma once

#include "notation/Score.h"

#include <string>
#include <vector>

namespace fretlumen::tab
{

/** ASCII tablature of every part, arranged on the strings of `tuning` with the capo on (the
    frets counted from it, a "Capo N" line first): the string farthest from the thumb on top,
    each line led by its open string's name, bar lines from the meters, chord names above the
    columns where they change, and the notes that got no string listed under each part, spelt in
    the part's key. withFingers adds a line under each system with the fingers of each column's
    struck notes, lowest string first. */
std::string tabText (const std::vector<ArrangedPart>& parts, const Timing& timing, const Tuning& tuning,
                     const Capo& capo = {}, bool withFingers = false);

/** The names that lead the tab lines, from the thumb's side: pitch names, and the last string
    in lower case where it shares its name with a lower-pitched string (E A D G B e, B E A D G B e). */
std::vector<std::string> stringNames (const Tuning& tuning);

} // namespace fretlumen::tab
