#pragma once

// The tab of what was played in the editor: the voicings it suggested, one column
// each time the held notes changed, written as the tab program writes a part.
// Plain C++, no JUCE.

#include "core/Arranger.h"

#include <string>
#include <vector>

namespace fretlumen::tab
{

/** Columns timed in milliseconds on any clock; bars are counted at MIDI's default
    120 beats a minute in 4/4, as the playing had no tempo of its own. tuning is the open
    strings; the columns' frets count from the capo. */
std::string playedTab (const std::vector<Column>& columns, const Tuning& tuning, int capo = 0);

/** The same columns as a MusicXML score, onsets and lengths rounded to sixteenth notes at that
    tempo; an empty bar when nothing was played. */
std::string playedMusicXml (const std::vector<Column>& columns, const Tuning& tuning, const std::string& software,
                            int capo = 0);

} // namespace fretlumen::tab
