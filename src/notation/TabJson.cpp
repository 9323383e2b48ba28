#include "notation/TabJson.h"

#include "core/StringChannels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace fretlumen::tab
{

namespace
{
constexpr const char* channelsFingering = "channels";

template <typename Values> std::string jsonArray (const Values& values)
{
    std::string text = "[";
    for (const auto value : values)
        text += (text.size() > 1 ? "," : "") + std::to_string (value);
    return text + "]";
}

/** Seconds to the microsecond, without trailing zeros; JSON has no infinity or NaN. */
std::string jsonSeconds (double time)
{
    if (!std::isfinite (time))
        return "null";
    char text[64];
    std::snprintf (text, sizeof (text), "%.6f", time);
    std::string number (text);
    while (number.back() == '0')
        number.pop_back();
    if (number.back() == '.')
        number.pop_back();
    return number == "-0" ? "0" : number;
}

/** A part of string channels lists its six channels, string 1's first. */
std::string stringChannels (const MidiPart& part)
{
    if (!part.strings)
        return {};
    std::array<int, strings::count> channels{};
    for (size_t k = 0; k < channels.size(); ++k)
        channels[k] = part.channel + (int)k;
    return ",\"channels\":" + jsonArray (channels);
}

std::string jsonColumn (const Column& column)
{
    return "{\"time\":" + jsonSeconds (column.time) + ",\"notes\":" + jsonArray (column.notes) +
           ",\"starts\":" + jsonArray (column.starts) + ",\"frets\":" + jsonArray (column.shape.frets) +
           ",\"dropped\":" + jsonArray (column.dropped) + ",\"refretted\":" + (column.refretted ? "true" : "false") +
           ",\"chord\":" + (column.chords.empty() ? std::string ("null") : jsonString (column.chords.front())) + "}";
}
} // namespace

std::string jsonString (const std::string& text)
{
    std::string quoted = "\"";
    for (const char c : text)
    {
        const auto byte = (unsigned char)c;
        static constexpr unsigned char firstPrintable = 0x20;
        if (c == '"' || c == '\\')
        {
            quoted += '\\';
            quoted += c;
        }
        else if (byte < firstPrintable)
        {
            char escaped[8];
            std::snprintf (escaped, sizeof (escaped), "\\u%04x", byte);
            quoted += escaped;
        }
        else
        {
            quoted += c;
        }
    }
    return quoted + "\"";
}

std::string tabJson (const std::vector<ArrangedPart>& parts, const Tuning& tuning, Fingering fingering)
{
    // Parts from a MIDI guitar's string channels are fingered as the channels say.
    const bool fromChannels =
        std::any_of (parts.begin(), parts.end(), [] (const ArrangedPart& a) { return a.part->strings; });
    std::string out = "{\"tuning\":" + jsonArray (tuning) +
                      ",\"fingering\":" + jsonString (fromChannels ? channelsFingering : fingeringName (fingering)) +
                      ",\n\"parts\":[";
    std::int64_t movement = 0;
    for (size_t p = 0; p < parts.size(); ++p)
    {
        const ArrangedPart& arranged = parts[p];
        const MidiPart& part = *arranged.part;
        out += std::string (p > 0 ? ",\n" : "\n") + "{\"track\":" + std::to_string (part.track) +
               ",\"channel\":" + std::to_string (part.channel) + stringChannels (part) +
               ",\"name\":" + jsonString (part.name) + ",\"shift\":" + std::to_string (part.shift) + ",\"columns\":[";
        const auto& columns = arranged.arrangement.columns;
        for (size_t c = 0; c < columns.size(); ++c)
            out += (c > 0 ? ",\n" : "\n") + jsonColumn (columns[c]);
        out += "]}";
        movement += arranged.arrangement.movement;
    }
    return out + "],\n\"movement\":" + std::to_string (movement) + "}\n";
}

} // namespace fretlumen::tab
