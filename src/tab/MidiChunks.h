#pragma once

// The chunk layer of a standard MIDI file, read before the events: the header
// and the track chunks it announces, with unknown chunks and whatever follows
// the last track left out, as the file format asks of a reader. No JUCE.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace fretlumen::tab
{

/** Whether the data begins as a MIDI file does: with a header chunk, or a RIFF wrapper. */
bool startsLikeMidi (const std::uint8_t* data, std::size_t size);

/** The file as a header of six bytes followed by exactly the track chunks it announces, or
    nothing when it is truncated: a header or a track chunk ends past the data, or fewer track
    chunks than announced. A RIFF (RMID) wrapper is taken off. */
std::optional<std::vector<std::uint8_t>> midiTrackChunks (const std::uint8_t* data, std::size_t size);

} // namespace fretlumen::tab
