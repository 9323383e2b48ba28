#include "tab/MidiChunks.h"

#include <algorithm>

namespace fretlumen::tab
{

namespace
{
constexpr std::size_t tagLength = 4;
constexpr std::size_t chunkHeaderLength = 8; // tag and 32-bit big-endian length
constexpr std::size_t headerDataLength = 6;  // format, number of tracks, time division

// A RIFF wrapper puts "RMID" and its "data" chunk before the header; its first bytes are searched
// for the header on 32-bit steps, as far as a wrapper of that form reaches.
constexpr std::size_t riffSearchLength = 36;

bool tagIs (const std::uint8_t* bytes, const char* tag)
{
    return std::equal (bytes, bytes + tagLength, tag);
}

std::uint32_t bigEndian (const std::uint8_t* bytes, std::size_t count)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < count; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

/** Where the header chunk starts, or `size` when there is none. */
std::size_t headerStart (const std::uint8_t* data, std::size_t size)
{
    if (size >= tagLength && tagIs (data, "RIFF"))
        for (std::size_t at = tagLength; at + tagLength <= std::min (size, riffSearchLength); at += tagLength)
            if (tagIs (data + at, "MThd"))
                return at;
    return size >= tagLength && tagIs (data, "MThd") ? 0 : size;
}
} // namespace

bool startsLikeMidi (const std::uint8_t* data, std::size_t size)
{
    return size >= tagLength && (tagIs (data, "MThd") || tagIs (data, "RIFF"));
}

std::optional<std::vector<std::uint8_t>> midiTrackChunks (const std::uint8_t* data, std::size_t size)
{
    std::size_t at = headerStart (data, size);
    if (size - at < chunkHeaderLength)
        return std::nullopt;
    const std::uint32_t headerLength = bigEndian (data + at + tagLength, tagLength);
    if (headerLength < headerDataLength || headerLength > size - at - chunkHeaderLength)
        return std::nullopt;

    const std::uint8_t* header = data + at + chunkHeaderLength;
    static constexpr std::size_t trackCountOffset = 2;
    const std::uint32_t tracks = bigEndian (header + trackCountOffset, 2);

    // A longer header keeps its first six bytes: later additions to the format go after them.
    std::vector<std::uint8_t> out{ 'M', 'T', 'h', 'd', 0, 0, 0, (std::uint8_t)headerDataLength };
    out.insert (out.end(), header, header + headerDataLength);
    at += chunkHeaderLength + headerLength;

    for (std::uint32_t found = 0; found < tracks;)
    {
        if (size - at < chunkHeaderLength)
            return std::nullopt;
        const std::uint32_t length = bigEndian (data + at + tagLength, tagLength);
        if (length > size - at - chunkHeaderLength)
            return std::nullopt;
        if (tagIs (data + at, "MTrk"))
        {
            out.insert (out.end(), data + at, data + at + chunkHeaderLength + length);
            ++found;
        }
        at += chunkHeaderLength + length;
    }
    return out;
}

} // namespace fretlumen::tab
