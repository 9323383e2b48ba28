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

    /** The channel's pitch wheel at a bend in semitones on a bend range of that many. */
    Track& bend (int channel, double tick, double semitones, double range = 2.0)
    {
        const double offset = semitones / range * (semitones > 0 ? 8191 : 8192);
        events.addEvent (
            juce::MidiMessage::pitchWheel (channel, juce::jlimit (0, 16383, 8192 + juce::roundToInt (offset))), tick);
        return *this;
    }

    /** The channel's bend range set through registered parameter 0. */
    Track& bendRange (int channel, double tick, int semitones)
    {
        for (const auto& [controller, value] : { std::pair{ 101, 0 }, { 100, 0 }, { 6, semitones } })
            events.addEvent (juce::MidiMessage::controllerEvent (channel, controller, value), tick);
        return *this;
    }

    Track& event (const juce::MidiMessage& message, double tick)
    {
        events.addEvent (message, tick);
        return *this;
    }

    juce::MidiMessageSequence events;
};

/** A MIDI guitar's bends on string channels 1-6 (string 1 on channel 1), a bar of 4/4 and a beat:
    fret 7 of the G string bent a whole tone and released; a semitone at fret 8 of the B string; a
    quarter tone at fret 5 of the high E; fret 7 of the D string bent six semitones on a range of
    12; frets 10 of the B (bent a whole tone) and high E strings struck together; fret 7 of the
    G string struck bent a whole tone and released. Without bends: the same notes unbent. */
inline Track bentGuitar (bool bends = true)
{
    Track track ("Guitar");
    track.notes ({ { 3, 62, 0, 480 },
                   { 2, 67, 480, 960 },
                   { 1, 69, 960, 1440 },
                   { 4, 57, 1440, 1920 },
                   { 2, 69, 1920, 2400 },
                   { 1, 74, 1920, 2400 },
                   { 3, 62, 2400, 2880 } });
    if (!bends)
        return track;
    track.bend (3, 120, 1).bend (3, 240, 2).bend (3, 360, 1).bend (3, 420, 0);
    track.bend (2, 600, 1).bend (2, 960, 0);
    track.bend (1, 1100, 0.5).bend (1, 1440, 0);
    track.bendRange (4, 0, 12).bend (4, 1600, 6, 12).bend (4, 1920, 0, 12);
    track.bend (2, 2100, 2).bend (2, 2400, 0);
    track.bend (3, 2399, 2).bend (3, 2600, 0);
    return track;
}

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

/** A folder of its own for the files of one test, removed with it. Its name is unique, not
    merely unused: test programs run side by side, and two that both found one name unused
    would share the folder and delete each other's files. */
class TempFolder final
{
public:
    TempFolder()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile ("fretlumen-tab-test-" + juce::Uuid().toString()))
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
