#pragma once

// The tab of what was played in the editor: the voicings it suggested, one column
// each time the held notes changed, written as the tab program writes a part.
// Plain C++, no JUCE.

#include "core/Arranger.h"
#include "core/StringChannels.h"

#include <string>
#include <vector>

namespace fretlumen::tab
{

/** What was played in FRETLUMEN, in the editor or as a take, is written as a part of this name,
    its onsets and lengths on sixteenth notes: four ticks a quarter note. */
inline constexpr const char* playedPartName = "Played in FRETLUMEN";
inline constexpr int playedTicksPerQuarter = 4;

/** A string's bend while the note a column struck on it sounds: from `time` (milliseconds, on
    the columns' clock) on, the string sounds `semitones` off its fret. */
struct PlayedBend
{
    double time = 0.0;
    double semitones = 0.0;
};

/** What a MIDI guitar's string channels bent in one column: for each string (index as in
    Tuning), the curve of the note the column struck there, the bend it was struck with first;
    empty where it did not bend, and no strings at all for a column nothing bent in. */
using StringBends = std::vector<std::vector<PlayedBend>>;

/** Columns timed in milliseconds on any clock; bars are counted at MIDI's default
    120 beats a minute in 4/4, as the playing had no tempo of its own. tuning is the open
    strings; the columns' frets count from the capo. bends, one entry per column (or none),
    are written as the tab program writes a string channel's bends. */
std::string playedTab (const std::vector<Column>& columns, const Tuning& tuning, int capo = 0,
                       const std::vector<StringBends>& bends = {});

/** The same columns as a MusicXML score, onsets and lengths rounded to sixteenth notes at that
    tempo; an empty bar when nothing was played. */
std::string playedMusicXml (const std::vector<Column>& columns, const Tuning& tuning, const std::string& software,
                            int capo = 0, const std::vector<StringBends>& bends = {});

} // namespace fretlumen::tab
