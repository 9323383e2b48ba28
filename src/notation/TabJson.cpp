#include "notation/TabJson.h"

#include "core/KeySpelling.h"
#include "core/StringChannels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace fretlumen::tab
{

namespace
{
// Written in place of a fingering's name as soon as one part comes from string channels.
constexpr const char* channelsFingering = "channels";

// The opening bracket is the first character, so a length above 1 means a value is already there
// and a comma is due. No values give "[]". Values go through std::to_string, so this suits numbers
// only.
template <typename Values> std::string jsonArray (const Values& values)
{
    std::string text = "[";
    for (const auto value : values)
        text += (text.size() > 1 ? "," : "") + std::to_string (value);
    return text + "]";
}

/** To six decimals (seconds to the microsecond), without trailing zeros; JSON has no infinity or NaN. */
std::string jsonNumber (double time)
{
    return std::isfinite (time) ? decimal (time, 6) : "null";
}

/** A part of string channels lists its channels, string 1's first. */
std::string stringChannels (const MidiPart& part)
{
    if (!part.strings)
        return {};
    std::vector<int> channels;
    for (int k = 0; k < part.strings; ++k)
        channels.push_back (part.channel + k);
    return ",\"channels\":" + jsonArray (channels);
}

/** Where a column lies in the music: its onset and bar, and how long it lasts. */
struct ColumnPlace
{
    double beat = 0.0;
    long long bar = 0; // 0-based
    double beats = 0.0;
};

/** The bend curves of the notes the column strikes, one entry per string from the lowest: null
    for a string whose note does not bend, else [beat, semitones] where the bend changes, the
    first at the note's onset; nothing at all when no struck note bends. */
std::string jsonBends (const Column& column, const StruckBends& bends)
{
    if (!bends.any())
        return {};
    std::string entries;
    bool bent = false;
    for (size_t s = 0; s < column.shape.frets.size(); ++s)
    {
        const auto* curve = bends.curve (column, s);
        std::string entry = "null";
        if (curve != nullptr)
        {
            bent = true;
            entry = "[";
            for (const auto& point : *curve)
                entry += std::string (entry.size() > 1 ? "," : "") + "[" + jsonNumber (point.beat) + "," +
                         jsonNumber (point.semitones) + "]";
            entry += "]";
        }
        entries += (s > 0 ? "," : "") + entry;
    }
    return bent ? ",\"bends\":[" + entries + "]" : std::string();
}

std::string jsonColumn (const Column& column, const ColumnPlace& place, const Fingers& fingers,
                        const std::string& bends)
{
    return "{\"time\":" + jsonNumber (column.time) + ",\"notes\":" + jsonArray (column.notes) +
           ",\"starts\":" + jsonArray (column.starts) + ",\"frets\":" + jsonArray (column.shape.frets) +
           ",\"fingers\":" + jsonArray (fingers.numbers) + ",\"dropped\":" + jsonArray (column.dropped) +
           ",\"refretted\":" + (column.refretted ? "true" : "false") +
           ",\"chord\":" + (column.chords.empty() ? std::string ("null") : jsonString (column.chords.front())) +
           ",\"beat\":" + jsonNumber (place.beat) + ",\"bar\":" + std::to_string (place.bar + 1) +
           ",\"beats\":" + jsonNumber (place.beats) + bends + "}";
}
/** Each column's onset in quarter notes and bar, and its length: until the next column, the last
    one until the part's last note ends. */
std::vector<ColumnPlace> placesOf (const ArrangedPart& arranged, const BarGrid& bars)
{
    double end = 0.0;
    for (const auto& note : arranged.part->notes)
        end = std::max (end, note.endBeat);

    std::vector<ColumnPlace> places;
    for (const Column& column : arranged.arrangement.columns)
    {
        const double beat = onsetBeat (column, *arranged.part);
        if (!places.empty())
            places.back().beats = beat - places.back().beat;
        places.push_back ({ beat, bars.barAt (beat), 0.0 });
    }
    if (!places.empty())
        places.back().beats = std::max (end - places.back().beat, 0.0);
    return places;
}

std::string jsonTempos (const Timing& timing)
{
    std::string text = "[";
    for (const Tempo& tempo : tempoMap (timing))
        text += std::string (text.size() > 1 ? "," : "") + "{\"beat\":" + jsonNumber (tempo.beat) +
                ",\"quartersPerMinute\":" + jsonNumber (tempo.quartersPerMinute) + "}";
    return text + "]";
}

/** The time signatures where they take effect, the first at the start (4/4 unless the file says). */
std::string jsonMeters (const BarGrid& bars)
{
    std::string text = "[";
    for (const BarGrid::Section& section : bars.meterSections())
        text += std::string (text.size() > 1 ? "," : "") + "{\"beat\":" + jsonNumber (section.meter.beat) +
                ",\"bar\":" + std::to_string (section.firstBar + 1) +
                ",\"numerator\":" + std::to_string (section.meter.numerator) +
                ",\"denominator\":" + std::to_string (section.meter.denominator) + "}";
    return text + "]";
}
} // namespace

std::string jsonString (const std::string& text)
{
    std::string quoted = "\"";
    for (const char c : text)
    {
        // Where char is signed, the bytes of a multi-byte UTF-8 character are negative and would
        // pass for control characters without this cast.
        const auto byte = (unsigned char)c;
        static constexpr unsigned char firstPrintable = 0x20;
        if (c == '"' || c == '\\')
        {
            quoted += '\\';
            quoted += c;
        }
        else if (byte < firstPrintable)
        {
            // Holds the backslash, the u, four hex digits and the terminator: seven of the eight
            // bytes.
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

std::string tabJson (const std::vector<ArrangedPart>& parts, const Timing& timing, const Tuning& tuning,
                     Fingering fingering, const Capo& capo, const std::string& instrument)
{
    // Parts from a MIDI guitar's string channels are fingered as the channels say.
    const bool fromChannels =
        std::any_of (parts.begin(), parts.end(), [] (const ArrangedPart& a) { return a.part->strings; });
    const BarGrid bars (timing.meters);
    const std::string tempos = jsonTempos (timing);
    const std::string meters = jsonMeters (bars);
    // The fields after the tuning appear only when they say something, so that a guitar's
    // document stays as it was.
    std::string out = "{\"version\":" + std::to_string (tabJsonVersion) + ",\"tuning\":" + jsonArray (tuning);
    if (!instrument.empty())
        out += ",\"instrument\":" + jsonString (instrument);
    if (capo.fret > 0 || capo.automatic)
        out += ",\"capo\":" + std::to_string (capo.fret);
    out += ",\"fingering\":" + jsonString (fromChannels ? channelsFingering : fingeringName (fingering)) +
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
        const auto places = placesOf (arranged, bars);
        const StruckBends bends (part);
        const auto fingers = columnFingers (arranged.arrangement);
        for (size_t c = 0; c < columns.size(); ++c)
            out +=
                (c > 0 ? ",\n" : "\n") + jsonColumn (columns[c], places[c], fingers[c], jsonBends (columns[c], bends));
        out += "],\n\"tempo\":" + tempos + ",\"timeSignatures\":" + meters +
               ",\"key\":" + (arranged.key ? jsonString (keyName (arranged.key->key)) : std::string ("null")) +
               ",\"keySource\":" +
               (arranged.key ? jsonString (keySourceName (arranged.key->source)) : std::string ("null")) + "}";
        movement += arranged.arrangement.movement;
    }
    return out + "],\n\"movement\":" + std::to_string (movement) + "}\n";
}

} // namespace fretlumen::tab
