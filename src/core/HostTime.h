#pragma once

// Where the host's transport stands: what its play head tells at a block's start, and where
// that puts each event of the block. Plain C++17, no JUCE.

#include <functional>

namespace fretlumen
{

/** A bar's length in quarter notes in a time signature (7/8 as 7 and 8), 0 without one. */
constexpr double barLength (int numerator, int denominator)
{
    constexpr double quartersPerWhole = 4.0; // the denominator counts parts of a whole note
    return numerator > 0 && denominator > 0 ? numerator * quartersPerWhole / denominator : 0.0;
}

/** Where an event fell on the host's timeline: the record every change of a note or of a
    string's voice carries to the editor. It is what the host said at the start of the block
    the event came in, moved on by the event's place in the block. */
struct HostTime
{
    bool known = false;    // the host told its position; without it the rest means nothing
    bool playing = false;  // the transport ran; stopped, every event of a block is at its start
    double beat = 0.0;     // quarter notes from the start of the song
    double barStart = 0.0; // quarter notes at the start of the bar the beat falls in
    double tempo = 0.0;    // quarter notes a minute; 0: the host told none
    int numerator = 0;     // the time signature, 7/8 as 7 and 8; 0 and 0: the host told none
    int denominator = 0;

    // Exact on purpose, as the note states it travels with.
    bool operator== (const HostTime& other) const
    {
        const std::equal_to<double> same;
        return known == other.known && playing == other.playing && same (beat, other.beat) &&
               same (barStart, other.barStart) && same (tempo, other.tempo) && numerator == other.numerator &&
               denominator == other.denominator;
    }
    bool operator!= (const HostTime& other) const { return !(*this == other); }

    /** A bar's length in quarter notes, 0 without a time signature. */
    double barLength() const { return fretlumen::barLength (numerator, denominator); }
};

/** The host told where it is and its transport runs: only then does an event have a place on
    the timeline other than the block's start. */
constexpr bool runs (const HostTime& time)
{
    return time.known && time.playing;
}

/** What the host's play head tells at a block's start. */
struct HostBlock
{
    HostTime start;                        // at the block's first sample
    bool looping = false;                  // the transport jumps from loopEnd back to loopStart
    double loopStart = 0.0, loopEnd = 0.0; // quarter notes
};

/** The transport runs at a tempo through a loop, before the loop's end at the block's start,
    and reaches that end `seconds` on: from there it plays on from the loop's start. */
bool reachesLoopEnd (const HostBlock& block, double seconds);

/** Where an event `seconds` after the block's start falls: as far on as the tempo takes a
    running transport, back into the loop past its end, and in the bar of the block's metre
    that holds it. */
HostTime hostTimeAt (const HostBlock& block, double seconds);

} // namespace fretlumen
