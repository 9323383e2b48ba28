#pragma once

// Tab from a MIDI guitar's string channels: every note stays on the string it was
// played on, at the fret its pitch gives there; nothing is arranged. Plain C++17, no
// JUCE; pure functions.

#include "core/Arranger.h"

#include <vector>

namespace fretlumen
{

/** One note of a part, with the string it was played on (index as in Tuning). */
struct StringNote
{
    double start = 0.0;
    double end = 0.0;
    int pitch = 0;
    int string = 0;
};

/** The columns of the played notes, with the onsets of one strum in one column as the
    arranger makes them: each sounding note at its own string and fret, a string sounding
    one note at a time (a new note on it ends the one before). A note whose fret lies off
    the neck is listed as dropped; movement counts the hand's travel as played. */
Arrangement placeOnStrings (const std::vector<StringNote>& notes, const Tuning& tuning);

} // namespace fretlumen
