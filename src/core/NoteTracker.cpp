#include "core/NoteTracker.h"

#include <algorithm>
#include <cmath>

namespace fretlumen
{

namespace
{
constexpr int sustainPedal = 64;
constexpr int allSoundOff = 120;
constexpr int resetAllControllers = 121;
constexpr int allNotesOff = 123;
constexpr int pedalDownFrom = 64;
constexpr int dataEntryMsb = 6, dataEntryLsb = 38;
constexpr int dataIncrement = 96, dataDecrement = 97;
constexpr int nrpnLsb = 98, nrpnMsb = 99, rpnLsb = 100, rpnMsb = 101;
constexpr int centsPerSemitone = 100;
constexpr int highestCents = 99;
constexpr int highestRangeCents = 127 * centsPerSemitone + highestCents; // both data bytes at their top

constexpr std::uint8_t systemReset = 0xff;
constexpr std::uint8_t noteOffType = 0x80, noteOnType = 0x90, controlChangeType = 0xb0, pitchBendType = 0xe0;

/** A note's or a string's voice's held state after a change: a release stamps its time,
    and a press or a release where on the host's timeline it fell. */
template <typename Sound> void refresh (Sound& sound, bool sounding, double time, const HostTime& when)
{
    if (!sound.held && !sounding)
        return; // stays released and keeps the stamp of its release

    if (sound.held != sounding)
        sound.at = when;

    sound.releasedAt = (sound.held && !sounding) ? time : -1.0;
    sound.held = sounding;
}
} // namespace

//==============================================================================
Snapshot merge (const Snapshot& a, const Snapshot& b)
{
    Snapshot merged;

    for (size_t n = 0; n < merged.size(); ++n)
    {
        // The source that holds the note, or else the one that let it go last, decides.
        const bool held = a[n].held || b[n].held;
        const auto& from = a[n].held || (!b[n].held && a[n].releasedAt >= b[n].releasedAt) ? a[n] : b[n];
        merged[n] = { held, held ? -1.0 : from.releasedAt, from.at };
    }

    return merged;
}

//==============================================================================
void NoteTracker::refreshNote (int note, double time)
{
    if (!isMidiNote (note))
        return;

    const auto n = (size_t)note;
    bool sounding = false;

    if (stringBase == strings::off) // every channel a keyboard: the first one that holds the note decides
    {
        for (size_t c = 0; c < down.size() && !sounding; ++c)
            sounding = down[c][n] > 0 || sustained[c][n];

        refresh (visuals[n], sounding, time, hostTime);
        keyboard[n] = visuals[n];
        return;
    }

    bool keyed = false;

    for (size_t c = 0; c < down.size(); ++c)
    {
        const bool here = down[c][n] > 0 || sustained[c][n];
        sounding = sounding || here;
        keyed = keyed || (here && !isStringChannel ((int)c + 1));
    }

    refresh (visuals[n], sounding, time, hostTime);
    refresh (keyboard[n], keyed, time, hostTime);
}

void NoteTracker::refreshVoice (size_t c, double time)
{
    auto& voice = voices[c];

    if (voice.note < 0)
        return;

    const auto n = (size_t)voice.note;
    refresh (voice, down[c][n] > 0 || sustained[c][n], time, hostTime);
}

void NoteTracker::refreshAll (double time)
{
    // Counts read channel by channel (one contiguous row at a time) as plain ors of
    // whole rows, one array per element type, so they vectorise.
    std::array<std::uint32_t, numNotes> pressed{}, keyPressed{};
    std::array<std::uint8_t, numNotes> kept{}, keyKept{};

    for (size_t c = 0; c < down.size(); ++c)
    {
        auto& p = isStringChannel ((int)c + 1) ? pressed : keyPressed;
        auto& k = isStringChannel ((int)c + 1) ? kept : keyKept;

        for (size_t n = 0; n < p.size(); ++n)
            p[n] |= down[c][n];

        for (size_t n = 0; n < k.size(); ++n)
            k[n] |= (std::uint8_t)sustained[c][n];
    }

    for (size_t n = 0; n < pressed.size(); ++n)
    {
        const bool keyed = keyPressed[n] != 0 || keyKept[n] != 0;
        refresh (visuals[n], keyed || pressed[n] != 0 || kept[n] != 0, time, hostTime);

        if (stringBase != strings::off)
            refresh (keyboard[n], keyed, time, hostTime);
    }

    if (stringBase == strings::off)
        keyboard = visuals;

    for (size_t c = 0; c < voices.size(); ++c)
        refreshVoice (c, time);
}

void NoteTracker::silenceString (size_t c, double time)
{
    // A string sounds one note: whatever it still sounded ends where the new one starts.
    for (size_t n = 0; n < down[c].size(); ++n)
    {
        if (down[c][n] > 0 || sustained[c][n])
        {
            down[c][n] = 0;
            sustained[c][n] = false;
            refreshNote ((int)n, time);
        }
    }
}

void NoteTracker::noteOn (int channel, int note, double time)
{
    if (!isValid (channel, note) || !passes (channel))
        return;

    const auto c = (size_t)(channel - 1);

    if (isStringChannel (channel))
        silenceString (c, time);

    auto& count = down[c][(size_t)note];

    if (count != maxCount) // saturate rather than wrap to 0
        ++count;

    sustained[c][(size_t)note] = false; // a new press takes the note back from the pedal
    refreshNote (note, time);

    auto& voice = voices[c];
    voice.note = note;
    voice.held = true;
    voice.releasedAt = -1.0;
    voice.at = hostTime;
}

void NoteTracker::noteOff (int channel, int note, double time)
{
    if (!isValid (channel, note) || !passes (channel))
        return;

    const auto c = (size_t)(channel - 1);
    auto& count = down[c][(size_t)note];

    if (count == 0)
        return; // a release without a press changes nothing

    if (--count == 0)
        sustained[c][(size_t)note] = followSustain && pedal[c];

    refreshNote (note, time);
    refreshVoice (c, time);
}

void NoteTracker::pitchBend (int channel, int value)
{
    if (!isValid (channel, 0) || !passes (channel))
        return;

    const auto c = (size_t)(channel - 1);
    bendValue[c] = std::clamp (value, 0, 2 * strings::bendCentre - 1);
    setBend (c, strings::bendSemitones (bendValue[c], bendRange[c]));
}

void NoteTracker::setBend (size_t c, double semitones)
{
    if (std::equal_to<double>{}(voices[c].bend, semitones))
        return;

    voices[c].bend = semitones;
    voices[c].at = hostTime;
}

void NoteTracker::dataEntry (size_t c, int controller, int value)
{
    switch (controller)
    {
    case rpnMsb:
        rpn[c] = (value << 7) | (rpn[c] & 0x7f);
        break;
    case rpnLsb:
        rpn[c] = (rpn[c] & ~0x7f) | value;
        break;
    case nrpnMsb:
    case nrpnLsb:
        rpn[c] = noParameter; // data entry now goes to a parameter without a rule here
        break;
    case dataEntryMsb:
    case dataEntryLsb:
    {
        if (rpn[c] != bendSensitivity)
            return;

        // The MSB sets whole semitones (and clears the cents), the LSB the cents.
        const auto semitones = controller == dataEntryMsb ? value : (int)bendRange[c];
        const auto cents = controller == dataEntryMsb ? 0 : std::min (value, highestCents);
        bendRange[c] = semitones + (double)cents / centsPerSemitone;
        break;
    }
    case dataIncrement:
    case dataDecrement:
    {
        if (rpn[c] != bendSensitivity)
            return;

        // A step of the range's finer byte, one cent, carried into the semitones (the MIDI
        // Manufacturers Association's recommended practice); the controller's value does not count.
        const auto now = (int)std::lround (bendRange[c] * centsPerSemitone);
        const auto cents = std::clamp (now + (controller == dataIncrement ? 1 : -1), 0, highestRangeCents);
        bendRange[c] = (double)cents / centsPerSemitone;
        break;
    }
    default:
        return;
    }

    setBend (c, strings::bendSemitones (bendValue[c], bendRange[c]));
}

void NoteTracker::cc (int channel, int controller, int value, double time)
{
    if (channel < 1 || channel > numChannels || !passes (channel))
        return;

    const auto i = (size_t)(channel - 1);

    switch (controller)
    {
    case sustainPedal:
        pedal[i] = value >= pedalDownFrom;

        if (!pedal[i])
            sustained[i].fill (false);
        break;

    case allSoundOff:
        down[i].fill (0);
        sustained[i].fill (false);
        pedal[i] = false;
        break;

    case resetAllControllers:
        pedal[i] = false;
        sustained[i].fill (false);
        bendValue[i] = strings::bendCentre; // the bend range is not a controller: it stays
        rpn[i] = noParameter;
        setBend (i, 0.0);
        break;

    case allNotesOff:
        // With the pedal down and sustain followed, held keys become pedal-sustained notes.
        for (size_t n = 0; n < down[i].size(); ++n)
        {
            if (down[i][n] > 0)
            {
                sustained[i][n] = followSustain && pedal[i];
                down[i][n] = 0;
            }
        }
        break;

    default:
        dataEntry (i, controller, value);
        return;
    }

    refreshAll (time);

    if (controller == allSoundOff)
    {
        // No fade anywhere, on any channel; a note that does not fade has no place either.
        for (auto* notes : { &visuals, &keyboard })
            for (auto& visual : *notes)
                if (!visual.held)
                    visual = NoteVisual{};

        for (auto& voice : voices)
            if (!voice.held)
                voice.releasedAt = -1.0;
    }
}

void NoteTracker::reset()
{
    for (auto& channel : down)
        channel.fill (0);

    for (auto& channel : sustained)
        channel.fill (false);

    pedal.fill (false);
    visuals.fill (NoteVisual{});
    keyboard.fill (NoteVisual{});

    for (size_t c = 0; c < voices.size(); ++c)
        voices[c] = Voice{ -1, false, -1.0, voices[c].bend };
}

void NoteTracker::resetAll()
{
    reset();
    bendValue.fill (strings::bendCentre);
    bendRange.fill (strings::defaultBendRange);
    rpn.fill (noParameter);

    for (auto& voice : voices)
        voice.bend = 0.0;
}

void NoteTracker::followStrings (int base, int count)
{
    if (!strings::isBase (base, count))
        base = strings::off;

    if (base != stringBase || (base != strings::off && count != stringCount))
    {
        reset(); // the same channels now mean other things
        stringBase = base;
    }

    stringCount = count;
}

void NoteTracker::follow (int channel, bool sustain, double time)
{
    if (channel != channelFilter)
    {
        reset();
        channelFilter = channel;
    }

    if (sustain == followSustain)
        return;

    followSustain = sustain;

    if (!sustain)
    {
        // Notes kept only by the pedal are released now and fade.
        for (auto& channelFlags : sustained)
            channelFlags.fill (false);

        refreshAll (time);
    }
}

//==============================================================================
void feed (NoteTracker& tracker, const std::uint8_t* bytes, int numBytes, double time)
{
    if (bytes == nullptr || numBytes < 1)
        return;

    const auto status = bytes[0];

    if (status == systemReset)
    {
        tracker.resetAll(); // whatever the channel filter
        return;
    }

    if (numBytes < 3)
        return;

    const auto channel = (status & 0x0f) + 1;
    const auto data1 = bytes[1] & 0x7f;
    const auto data2 = bytes[2] & 0x7f;

    switch (status & 0xf0)
    {
    case noteOffType:
        tracker.noteOff (channel, data1, time);
        break;
    case noteOnType:
        if (data2 != 0)
            tracker.noteOn (channel, data1, time);
        else
            tracker.noteOff (channel, data1, time); // velocity 0 is a release
        break;
    case controlChangeType:
        tracker.cc (channel, data1, data2, time);
        break;
    case pitchBendType:
        tracker.pitchBend (channel, data1 | (data2 << 7)); // LSB first
        break;
    default:
        break;
    }
}

int noteOnChannel (const std::uint8_t* bytes, int numBytes)
{
    if (bytes == nullptr || numBytes < 3 || (bytes[0] & 0xf0) != noteOnType || (bytes[2] & 0x7f) == 0)
        return 0;

    return (bytes[0] & 0x0f) + 1;
}

} // namespace fretlumen
