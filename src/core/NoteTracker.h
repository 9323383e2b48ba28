#pragma once

// The note tracker: turns the MIDI stream into one displayed state per note.
// Plain C++17, no JUCE. Audio thread only; fixed arrays, never allocates.

#include "core/MusicTheory.h"

#include <array>
#include <cstdint>
#include <functional>

namespace fretlumen
{

/** MIDI channels are numbered 1 to numChannels. */
inline constexpr int numChannels = 16;

//==============================================================================
/** One note's displayed state. releasedAt is in milliseconds on the editor's
    clock (JUCE's Time::getMillisecondCounterHiRes()), -1.0 while held or never released. */
struct NoteVisual
{
    bool held = false;
    double releasedAt = -1.0;

    // Exact on purpose: a release time either changed or did not.
    bool operator== (const NoteVisual& other) const
    {
        return held == other.held && std::equal_to<double>{}(releasedAt, other.releasedAt);
    }
    bool operator!= (const NoteVisual& other) const { return !(*this == other); }
};

/** One NoteVisual per MIDI note 0..127. */
using Snapshot = std::array<NoteVisual, numNotes>;

/** Two sources of notes as one picture: a note sounds while either source holds it,
    and a note neither holds fades from the later of the two releases. */
Snapshot merge (const Snapshot& a, const Snapshot& b);

//==============================================================================
/** Key presses counted per channel, the sustain pedal followed on request,
    one channel or all. Channels are channel numbers 1..16. */
struct NoteTracker
{
    /** Recomputes one note's visual from the counts and flags. */
    void refreshNote (int note, double time);
    /** refreshNote() for all 128 notes. */
    void refreshAll (double time);

    void cc (int channel, int controller, int value, double time);
    void noteOn (int channel, int note, double time);
    void noteOff (int channel, int note, double time);

    /** Forgets every note; the channel filter and sustain setting stay. */
    void reset();

    /** Brings the tracker in line with the "channel" and "sustain" settings at a block's
        start: a new filter forgets every note, switching sustain off releases what the
        pedal kept (at time, so it fades). */
    void follow (int channel, bool sustain, double time);

    static constexpr std::uint32_t maxCount = 0xffffffffu;

    // Decoded MIDI is always in range; this keeps other callers from indexing past the arrays.
    static bool isValid (int channel, int note) { return channel >= 1 && channel <= numChannels && isMidiNote (note); }

    Snapshot visuals{};
    std::array<std::array<std::uint32_t, numNotes>, numChannels> down{};
    std::array<std::array<bool, numNotes>, numChannels> sustained{};
    std::array<bool, numChannels> pedal{};
    int channelFilter = 0; // 0 = all channels
    bool followSustain = false;

private:
    bool passes (int channel) const { return channelFilter == 0 || channelFilter == channel; }
};

/** Feeds one raw MIDI event (status byte first) to the tracker: Note On/Off, Control
    Change and System Reset; everything else, and anything shorter than it needs, is ignored. */
void feed (NoteTracker& tracker, const std::uint8_t* bytes, int numBytes, double time);

/** The channel number (1..16) of a raw Note On that presses a key, else 0. */
int noteOnChannel (const std::uint8_t* bytes, int numBytes);

} // namespace fretlumen
