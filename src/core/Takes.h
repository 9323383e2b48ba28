#pragma once

// The takes: what was played while the host's transport ran, note by note at its beat, with
// the host's tempo and metre. A jump back (a loop, the cursor moved back) starts a new take,
// and the last few are kept. The plug-in owns the recorder, so a take records while the
// editor is closed. Plain C++17, no JUCE. Message thread only.

#include "core/StringChannels.h"
#include "core/TakeEvents.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace fretlumen
{

/** One note of a take, in quarter notes from the song's start as the host counts them. */
struct TakeNote
{
    double startBeat = 0.0;
    double endBeat = -1.0; // -1 while it is still held
    int pitch = 0;
    int string = -1; // the string index it was played on, for a note from the string channels

    /** A string's pitch bend while the note sounds: the bend it was struck with, then each
        change; empty while it never left its pitch. Beats as startBeat's. */
    std::vector<strings::BendPoint> bend{};
};

struct Take
{
    struct Tempo
    {
        double beat = 0.0;
        double quartersPerMinute = 0.0;
    };

    struct Meter
    {
        double beat = 0.0; // where the bar that it starts with begins
        int numerator = 4;
        int denominator = 4;
    };

    std::vector<TakeNote> notes; // in the order they were pressed, which is by start
    std::vector<Tempo> tempos;   // ascending; the first holds from the song's start
    std::vector<Meter> meters;   // ascending; the first holds from the song's start
    double furthest = 0.0;       // the latest beat the transport was seen at in the take
};

class TakeRecorder final
{
public:
    /** How many takes are kept: the last one and the seven before it. */
    static constexpr int keptTakes = 8;

    /** Takes one event from the audio thread's feed, in the order they were queued. */
    void add (const TakeEvent& event);
    /** Forgets every take: the next press while the transport runs starts the first. */
    void clear();

    /** The takes kept, oldest first; only the last may still be recording. */
    const std::deque<Take>& takes() const { return kept; }
    /** The last take that holds a note, or null. */
    const Take* lastTake() const;
    /** The latest press came while the transport ran: the last take is what was played last. */
    bool lastPressInTake() const { return pressTimed; }
    /** How many times the transport stopped after a take's notes so far. */
    std::uint64_t stops() const { return stopCount; }

private:
    Take& takeFor (double beat);
    void followTiming (Take& take, const HostTime& at);
    void closeOpen (Take& take, double beat);

    struct Open
    {
        size_t index; // in the take's notes
        int pitch, string;
    };

    /** The held note the event releases or bends: its pitch on its string; open.end() for none. */
    std::vector<Open>::iterator openNote (const TakeEvent& event);

    std::deque<Take> kept;
    std::vector<Open> open; // the notes of the last take still held
    bool pressTimed = false;
    std::uint64_t stopCount = 0;
};

} // namespace fretlumen
