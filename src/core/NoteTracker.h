#pragma once

// The note tracker: turns the MIDI stream into one displayed state per note.
// Plain C++17, no JUCE. Audio thread only; fixed arrays, never allocates.

#include "core/HostTime.h"
#include "core/MusicTheory.h"
#include "core/StringChannels.h"

#include <array>
#include <cstdint>
#include <functional>

namespace fretlumen
{

/** MIDI channels are numbered 1 to numChannels. */
inline constexpr int numChannels = 16;

//==============================================================================
/** One note's displayed state. releasedAt is in milliseconds on the editor's
    clock (JUCE's Time::getMillisecondCounterHiRes()), -1.0 while held or never released;
    at is where on the host's timeline the note was last pressed or let go (nowhere for a
    note never pressed, or silenced by All Sound Off). */
struct NoteVisual
{
    bool held = false;
    double releasedAt = -1.0;
    HostTime at{};

    // Exact on purpose: a release time either changed or did not.
    bool operator== (const NoteVisual& other) const
    {
        return held == other.held && std::equal_to<double>{}(releasedAt, other.releasedAt) && at == other.at;
    }
    bool operator!= (const NoteVisual& other) const { return !(*this == other); }
};

/** One NoteVisual per MIDI note 0..127. */
using Snapshot = std::array<NoteVisual, numNotes>;

/** What one MIDI channel sounds, as one string of a MIDI guitar does: its latest note,
    whether that note still sounds there, when it stopped, the channel's pitch bend, and
    where on the host's timeline the last of these changed. */
struct Voice
{
    int note = -1; // -1: no note on this channel since the last reset
    bool held = false;
    double releasedAt = -1.0;
    double bend = 0.0; // semitones, negative below the note
    HostTime at{};

    bool operator== (const Voice& other) const
    {
        return note == other.note && held == other.held && std::equal_to<double>{}(releasedAt, other.releasedAt) &&
               std::equal_to<double>{}(bend, other.bend) && at == other.at;
    }
    bool operator!= (const Voice& other) const { return !(*this == other); }
};

/** One Voice per channel, index = channel number - 1. */
using Voices = std::array<Voice, numChannels>;

/** Two sources of notes as one picture: a note sounds while either source holds it,
    and a note neither holds fades from the later of the two releases. */
Snapshot merge (const Snapshot& a, const Snapshot& b);

//==============================================================================
/** Key presses counted per channel, the sustain pedal followed on request,
    one channel or all, pitch bend per channel with its range (registered parameter 0, set by
    data entry and stepped by data increment and decrement).
    In string mode the six string channels each sound one note at a time and pass the
    channel filter. Channels are channel numbers 1..16. */
struct NoteTracker
{
    /** Recomputes one note's visual from the counts and flags. */
    void refreshNote (int note, double time);
    /** refreshNote() for all 128 notes. */
    void refreshAll (double time);

    void cc (int channel, int controller, int value, double time);
    void noteOn (int channel, int note, double time);
    void noteOff (int channel, int note, double time);
    /** A 14-bit pitch bend value, 8192 at rest. */
    void pitchBend (int channel, int value);

    /** Forgets every note; the channel filter, sustain and string settings stay, and so do
        the sender's bends and bend ranges (controllers it will not send again). */
    void reset();
    /** Back to power-up: reset() and every bend at rest with the default range. */
    void resetAll();

    /** Brings the tracker in line with the "channel" and "sustain" settings at a block's
        start: a new filter forgets every note, switching sustain off releases what the
        pedal kept (at time, so it fades). */
    void follow (int channel, bool sustain, double time);
    /** Brings string mode in line with the "String channels" setting (strings::off or a
        base channel) and the instrument's number of strings; a change forgets every note.
        A block of those strings that does not fit in the sixteen channels is off. */
    void followStrings (int base, int count = strings::count);

    bool isStringChannel (int channel) const { return strings::stringOf (stringBase, channel, stringCount) >= 0; }
    /** The channel filter lets this channel's notes through: every channel, the chosen one,
        or a string channel while string mode is on. */
    bool passes (int channel) const
    {
        return channelFilter == 0 || channelFilter == channel || isStringChannel (channel);
    }

    static constexpr std::uint32_t maxCount = 0xffffffffu;

    /** Where on the host's timeline the event being fed falls, set by the caller before
        each event (and before follow()): every note and voice it changes takes it. */
    HostTime hostTime{};

    // Decoded MIDI is always in range; this keeps other callers from indexing past the arrays.
    static bool isValid (int channel, int note) { return channel >= 1 && channel <= numChannels && isMidiNote (note); }

    Snapshot visuals{};
    std::array<std::array<std::uint32_t, numNotes>, numChannels> down{};
    std::array<std::array<bool, numNotes>, numChannels> sustained{};
    std::array<bool, numChannels> pedal{};
    int channelFilter = 0; // 0 = all channels
    bool followSustain = false;
    int stringBase = strings::off;
    int stringCount = strings::count; // the string channels in the block from stringBase

    /** The notes sounding on channels other than the string channels (all of them while
        string mode is off), as visuals has them. */
    Snapshot keyboard{};
    Voices voices{};

    // Pitch bend and the registered parameter selected for data entry, per channel index.
    std::array<int, numChannels> bendValue = filled (strings::bendCentre);
    std::array<double, numChannels> bendRange = filled (strings::defaultBendRange);
    std::array<int, numChannels> rpn = filled (noParameter); // selected number, (MSB << 7) | LSB

    static constexpr int noParameter = 0x3fff; // the null selection, 127/127
    static constexpr int bendSensitivity = 0;  // registered parameter 0

private:
    template <typename T> static std::array<T, numChannels> filled (T value)
    {
        std::array<T, numChannels> a{};
        for (auto& v : a)
            v = value;
        return a;
    }

    void refreshVoice (size_t channelIndex, double time);
    void setBend (size_t channelIndex, double semitones);
    void silenceString (size_t channelIndex, double time);
    void dataEntry (size_t channelIndex, int controller, int value);
};

/** Feeds one raw MIDI event (status byte first) to the tracker: Note On/Off, Control
    Change and System Reset; everything else, and anything shorter than it needs, is ignored. */
void feed (NoteTracker& tracker, const std::uint8_t* bytes, int numBytes, double time);

/** The channel number (1..16) of a raw Note On that presses a key, else 0. */
int noteOnChannel (const std::uint8_t* bytes, int numBytes);

} // namespace fretlumen
