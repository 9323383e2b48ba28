#pragma once

// String mode: a MIDI guitar sends each string on a channel of its own, six channels in
// a row from a base channel, string 1 (the highest-tuned) on the base. Plain C++17, no JUCE.

#include <string>

namespace fretlumen::strings
{

inline constexpr int off = 0;       // no string channels: every channel is keyboard input
inline constexpr int firstBase = 1; // channels 1-6
inline constexpr int lastBase = 11; // channels 11-16
inline constexpr int count = 6;

inline constexpr bool isBase (int base)
{
    return base >= firstBase && base <= lastBase;
}

/** The string index (0 = lowest-pitched, as in Tuning) that a channel number plays in
    the block starting at base, or -1 when the channel is not one of the six. */
inline constexpr int stringOf (int base, int channel)
{
    const int k = channel - base; // string k + 1 in the guitarist's count
    return isBase (base) && k >= 0 && k < count ? count - 1 - k : -1;
}

/** The channel number of a string index in the block starting at base. */
inline constexpr int channelOf (int base, int stringIndex)
{
    return base + count - 1 - stringIndex;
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
