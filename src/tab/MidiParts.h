#pragma once

// Reads a standard MIDI file (format 0 or 1) with JUCE's MidiFile into the
// parts the tab program arranges: one per track and channel that has notes,
// times on the file's tempo map. The header needs no JUCE.

#include "notation/Score.h"

#include <cstddef>
#include <optional>
#include <string>

namespace fretlumen::tab
{

struct ReadResult
{
    std::optional<Score> score;
    std::string error; // one line, set when there is no score
};

/** Reads the file; the error names it as `path`. */
ReadResult readMidiFile (const std::string& path);

/** Reads a file's bytes; `name` is what errors call it. */
ReadResult readMidiData (const void* data, std::size_t size, const std::string& name);

/** The channel that General MIDI gives to drums, left out unless asked for. */
inline constexpr int drumChannel = 10;

struct PartChoice
{
    int track = 0;   // 1-based; 0 for every track
    int channel = 0; // 1-16; 0 for every channel but the drums
    int stringBase = 0; // a MIDI guitar's first string channel; 0 for none
    int strings = guitarStrings; // its string channels, one per string of the tuning
};

struct Selection
{
    std::vector<MidiPart> parts;
    std::string error; // set when a track or channel asked for has no notes
};

/** The parts asked for; with string channels, each track's channels of them make one part
    (the drum channel among them too). */
Selection selectParts (const Score& score, const PartChoice& choice);

} // namespace fretlumen::tab
