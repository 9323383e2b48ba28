#pragma once

// String mode: a MIDI guitar sends each string on a channel of its own, a channel per
// string in a row from a base channel, string 1 (the one farthest from the thumb, the
// highest-tuned but on a re-entrant tuning) on the base. Plain
// C++17, no JUCE.

#include "core/MusicTheory.h"

#include <string>
#include <vector>

namespace fretlumen::strings
{

/** How a bend writes half a fret (a quarter tone): "½". */
inline constexpr const char* halfFret = "\xc2\xbd";

inline constexpr int off = 0;       // no string channels: every channel is keyboard input
inline constexpr int firstBase = 1; // channels 1-6
inline constexpr int lastBase = 11; // channels 11-16
inline constexpr int count = guitarStrings;

/** A base from which a block of so many string channels fits in the sixteen. */
inline constexpr bool isBase (int base, int strings = count)
{
    return base >= firstBase && base <= lastBase + count - strings;
}

/** The string index (0 = the thumb's side, as in Tuning) that a channel number plays in
    the block of so many strings starting at base, or -1 when the channel is not in it. */
inline constexpr int stringOf (int base, int channel, int strings = count)
{
    const int k = channel - base; // string k + 1 in the guitarist's count
    return isBase (base, strings) && k >= 0 && k < strings ? strings - 1 - k : -1;
}

/** The channel number of a string index in the block of so many strings starting at base. */
inline constexpr int channelOf (int base, int stringIndex, int strings = count)
{
    return base + strings - 1 - stringIndex;
}

//==============================================================================
inline constexpr double defaultBendRange = 2.0; // semitones each way until the sender sets one
inline constexpr int bendCentre = 8192;         // the 14-bit pitch bend at rest

/** The semitones a 14-bit pitch bend value moves by with a range of that many semitones:
    the top value reaches the whole range up, the bottom one the whole range down. */
inline constexpr double bendSemitones (int value, double range)
{
    const int offset = value - bendCentre;
    return range * offset / (offset > 0 ? bendCentre - 1 : bendCentre);
}

//==============================================================================
// Bends as tab writes them: in frets (semitones), to the nearest quarter tone, which is
// written as a half fret ("½").

inline constexpr int quarterTonesPerSemitone = 2;

/** The nearest whole number of quarter tones to a bend in semitones. */
int quarterTones (double semitones);

/** A number of quarter tones in frets: "7", "7½", "½", "-2" (a hyphen: the text tab is ASCII but for the half). */
std::string frets (int quarterTones);

/** The label a player reads beside a bent marker on the neck: the bend in frets as tab writes
    them, signed ("+2" a whole tone up, "+1½", "+½" a quarter tone, "−2" a whole tone
    down, with a minus sign); empty for a bend under a quarter tone. */
std::string bendLabel (double semitones);

/** A point of a note's bend curve: from `beat` on (quarter notes from the start) the note
    sounds `semitones` off the pitch of its fret. */
struct BendPoint
{
    double beat = 0.0;
    double semitones = 0.0;
};

/** A bend curve as tab writes it, in quarter tones: the bend at the onset, then each point
    where the bend turns back and the end. A bend moves on to another quarter tone only once it
    lies `turnMargin` past the one it had, so that a hand's tremor at a step is no new bend.
    Empty for a curve that never leaves the fret. */
std::vector<int> bendTurns (const std::vector<BendPoint>& curve);
inline constexpr double turnMargin = 0.3; // semitones: a quarter tone and a little

/** A fret with its bend as the text tab writes it: "7b9" bent a whole tone up from fret 7,
    "7b9r7" bent and released, "7pb9r7" struck bent (a pre-bend) and released, "7b7½" a
    quarter-tone bend, "7r6" a bend below the fret (a whammy bar); "7" without a bend. */
std::string bentFret (int fret, const std::vector<int>& turns);

} // namespace fretlumen::strings
