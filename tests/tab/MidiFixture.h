/*
 * Builds MIDI files in memory for the tests and gives them a scratch folder on disk. A Track
 * collects notes and meta events through calls that return the track itself and so can be chained.
 * midiBytes then turns a list of tracks into the bytes of a complete file, which a test can hand
 * to the reader as they are, alter first, or store through TempFolder. Times are in ticks, and the
 * division given to midiBytes says how many make a quarter note.
 */
#pragma once

// Small MIDI files written by the tests themselves with JUCE's MidiFile.

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <string>
#include <vector>

namespace fretlumen::tab::test
{

constexpr int ticksPerQuarter = 480;

/** A note in ticks. */
struct MidiNote
{
    int channel;
    int pitch;
    double start;
    double end;
};

/** A track of notes and meta events: the events are added in any order and kept sorted. */
class Track final
{
public:
    explicit Track (const std::string& name = {})
    {
        if (!name.empty())
            events.addEvent (juce::MidiMessage::textMetaEvent (3, name));
    }

    Track& notes (std::initializer_list<MidiNote> list)
    {
        for (const auto& n : list)
        {
            events.addEvent (juce::MidiMessage::noteOn (n.channel, n.pitch, (juce::uint8)100), n.start);
            events.addEvent (juce::MidiMessage::noteOff (n.channel, n.pitch), n.end);
        }
        return *this;
    }

    Track& tempo (double tick, double beatsPerMinute)
    {
        static constexpr double microsecondsPerMinute = 60.0e6;
        // The meta event holds whole microseconds a quarter note, so the cast cuts the fraction:
        // 100 bpm gives 600000 exactly, 90 bpm gives 666666 and reads back as about 90.00009.
        events.addEvent (juce::MidiMessage::tempoMetaEvent ((int)(microsecondsPerMinute / beatsPerMinute)), tick);
        return *this;
    }

    Track& meter (double tick, int numerator, int denominator)
    {
        events.addEvent (juce::MidiMessage::timeSignatureMetaEvent (numerator, denominator), tick);
        return *this;
    }

    Track& event (const juce::MidiMessage& message, double tick)
    {
        events.addEvent (message, tick);
        return *this;
    }

    juce::MidiMessageSequence events;
};

inline std::vector<std::uint8_t> midiBytes (const std::vector<Track>& tracks, int format = 1,
                                            int division = ticksPerQuarter)
{
    juce::MidiFile file;
    file.setTicksPerQuarterNote (division);
    for (const auto& track : tracks)
    {
        // The tracks are const, so a copy is sorted. Events at one tick keep the order they were
        // added in, which decides which of two tempos at that tick comes later in the file.
        auto events = track.events;
        events.sort();
        file.addTrack (events);
    }
    juce::MemoryOutputStream out;
    file.writeTo (out, format);
    const auto* data = static_cast<const std::uint8_t*> (out.getData());
    return { data, data + out.getDataSize() };
}

/** A folder of its own for the files of one test, removed with it. */
class TempFolder final
{
public:
    TempFolder()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getNonexistentChildFile ("fretlumen-tab-test", "", false))
    {
        folder.createDirectory();
    }

    ~TempFolder() { folder.deleteRecursively(); }

    std::string write (const std::string& name, const std::vector<std::uint8_t>& bytes) const
    {
        const auto file = folder.getChildFile (name);
        file.replaceWithData (bytes.data(), bytes.size());
        return file.getFullPathName().toStdString();
    }

    std::string path (const std::string& name) const
    {
        return folder.getChildFile (name).getFullPathName().toStdString();
    }

    const juce::File folder;

    // The destructor deletes the folder, so a copy would remove it while the other object still
    // uses it.
    JUCE_DECLARE_NON_COPYABLE (TempFolder)
};

} // namespace fretlumen::tab::test
