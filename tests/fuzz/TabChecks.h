#pragma once

// The check the tab fuzz target runs on every input, shared with the test that
// replays its corpus and regressions: MIDI file bytes through the reader, the
// arranger and the three writers. Returns "" or what went wrong.

#include "ArrangementChecks.h"
#include "tab/MidiParts.h"
#include "notation/TabJson.h"
#include "notation/TabMusicXml.h"
#include "notation/TabText.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace fretlumen::fuzz
{

inline std::string checkTab (const std::uint8_t* data, std::size_t size)
{
    using namespace fretlumen::tab;

    const ReadResult read = readMidiData (data, size, "input");
    if (!read.score)
        return read.error.empty() ? "a file was refused without a reason" : std::string();

    // An unusual tuning too: strings a fourth apart from C1 leave fewer notes outside the neck.
    for (const Tuning& tuning : { standard, Tuning{ 24, 29, 34, 39, 44, 49 } })
        for (const MidiPart& part : read.score->parts)
            if (auto failure = test::checkPart (part, tuning); !failure.empty())
                return "track " + std::to_string (part.track) + ", channel " + std::to_string (part.channel) + ": " +
                       failure;

    // The documents must parse back, arranged and with channels 1-6 as a guitar's strings;
    // big ones (thousands of empty bars) only need to be written.
    static constexpr std::size_t largestParsed = 256 * 1024;
    const auto guitar = joinStringChannels (read.score->parts, 1);

    for (const auto* parts : { &read.score->parts, &guitar })
    {
        const auto arranged = arrangeParts (*parts, standard);
        const std::string text = tabText (arranged, read.score->timing, standard);
        const std::string json = tabJson (arranged, read.score->timing, standard);
        const MusicXmlResult xml = tabMusicXml (arranged, read.score->timing, standard, "fuzz");

        if (text.empty())
            return "an empty text document";
        if (json.size() <= largestParsed)
        {
            juce::var parsed;
            if (juce::JSON::parse (juce::String::fromUTF8 (json.data(), (int)json.size()), parsed).failed())
                return "the JSON document does not parse";
        }
        if (xml.error.empty() == xml.document.empty())
            return "a MusicXML document and an error, or neither";
        if (!xml.document.empty() && xml.document.size() <= largestParsed &&
            juce::XmlDocument::parse (juce::String::fromUTF8 (xml.document.data(), (int)xml.document.size())) ==
                nullptr)
            return "the MusicXML document does not parse";

        // A played fret always sounds one of its column's notes.
        for (const auto& part : arranged)
            for (const auto& column : part.arrangement.columns)
                for (size_t s = 0; s < column.shape.frets.size(); ++s)
                    if (const int fret = column.shape.frets[s];
                        fret >= 0 && !std::binary_search (column.notes.begin(), column.notes.end(), standard[s] + fret))
                        return "a fret that sounds none of its column's notes";
    }
    return {};
}

} // namespace fretlumen::fuzz
