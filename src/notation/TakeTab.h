#pragma once

// The tab of a take: its notes as one part of a score with the host's tempo and metre, arranged
// and written as the tab program writes a MIDI file's part. Plain C++, no JUCE.

#include "core/Takes.h"
#include "notation/Score.h"

#include <string>

namespace fretlumen::tab
{

/** The take as the writers take it: a part of its keyboard notes and one of its string
    channels' notes (each only when it has notes; `strings` of them), both named as played in
    FRETLUMEN, with the beats on sixteenth notes of the host's beat (playedTicksPerQuarter) and
    the seconds from the host's tempo; the timing holds the host's tempos and metres. A note
    still held ends where the take got to. */
Score takeScore (const Take& take, int strings = guitarStrings);

/** The text tab of the take, with the host's bars; "Nothing played yet." for no notes. tuning
    is the open strings; the frets count from the capo, as the tab program writes them. */
std::string takeTab (const Take& take, const Tuning& tuning, int capo = 0);
/** The take as a MusicXML score, with the host's tempo, metre and bars. */
std::string takeMusicXml (const Take& take, const Tuning& tuning, const std::string& software, int capo = 0);
/** The take as the tab program's JSON document: its beats and bars are the host's. */
std::string takeJson (const Take& take, const Tuning& tuning, int capo = 0);

} // namespace fretlumen::tab
