#include "core/NoteTracker.h"

#include <algorithm>

namespace fretlumen
{

namespace
{
constexpr int sustainPedal = 64;
constexpr int allSoundOff = 120;
constexpr int resetAllControllers = 121;
constexpr int allNotesOff = 123;
constexpr int pedalDownFrom = 64;

constexpr std::uint8_t systemReset = 0xff;
constexpr std::uint8_t noteOffType = 0x80, noteOnType = 0x90, controlChangeType = 0xb0;

void refresh (NoteVisual& visual, bool sounding, double time)
{
    if (!visual.held && !sounding)
        return; // stays released and keeps the stamp of its release

    visual.releasedAt = (visual.held && !sounding) ? time : -1.0;
    visual.held = sounding;
}
} // namespace

//==============================================================================
Snapshot merge (const Snapshot& a, const Snapshot& b)
{
    Snapshot merged;

    for (size_t n = 0; n < merged.size(); ++n)
    {
        const bool held = a[n].held || b[n].held;
        merged[n] = { held, held ? -1.0 : std::max (a[n].releasedAt, b[n].releasedAt) };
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

    for (size_t c = 0; c < down.size() && !sounding; ++c)
        sounding = down[c][n] > 0 || sustained[c][n];

    refresh (visuals[n], sounding, time);
}

void NoteTracker::refreshAll (double time)
{
    // Counts read channel by channel (one contiguous row at a time) as plain ors of
    // whole rows, one array per element type, so they vectorise.
    std::array<std::uint32_t, numNotes> pressed{};
    std::array<std::uint8_t, numNotes> kept{};

    for (const auto& row : down)
        for (size_t n = 0; n < pressed.size(); ++n)
            pressed[n] |= row[n];

    for (const auto& row : sustained)
        for (size_t n = 0; n < kept.size(); ++n)
            kept[n] |= (std::uint8_t)row[n];

    for (size_t n = 0; n < pressed.size(); ++n)
        refresh (visuals[n], pressed[n] != 0 || kept[n] != 0, time);
}

void NoteTracker::noteOn (int channel, int note, double time)
{
    if (!isValid (channel, note) || !passes (channel))
        return;

    const auto c = (size_t)(channel - 1);
    auto& count = down[c][(size_t)note];

    if (count != maxCount) // saturate rather than wrap to 0
        ++count;

    sustained[c][(size_t)note] = false; // a new press takes the note back from the pedal
    refreshNote (note, time);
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
        return;
    }

    refreshAll (time);

    if (controller == allSoundOff)
        for (auto& visual : visuals)
            if (!visual.held)
                visual.releasedAt = -1.0; // no fade anywhere, on any channel
}

void NoteTracker::reset()
{
    for (auto& channel : down)
        channel.fill (0);

    for (auto& channel : sustained)
        channel.fill (false);

    pedal.fill (false);
    visuals.fill (NoteVisual{});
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
        tracker.reset(); // whatever the channel filter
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
