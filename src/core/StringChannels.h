#pragma once

// String mode: a MIDI guitar sends each string on a channel of its own, a channel per
// string in a row from a base channel, string 1 (the one farthest from the thumb, the
// highest-tuned but on a re-entrant tuning) on the base. Plain
// C++17, no JUCE.

#include "core/MusicTheory.h"

#include <string>

namespace fretlumen::strings
{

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

/** The label a guitarist reads beside a bent note: "½" for a semitone, "full" for a whole
    tone, "1½" for three semitones, otherwise the semitones ("0.3", "4", "-1"); empty for
    a bend too small to show. */
std::string bendLabel (double semitones);

} // namespace fretlumen::strings
