#pragma once

// The checks that the fuzz targets run on every input, shared with the
// regression test that replays the corpus and every input that ever failed.
// Each check returns an empty string when the processor behaved, otherwise a
// description of what went wrong.

#include "PluginProcessor.h"
#include "StateDifferential.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define FRETLUMEN_FUZZ_MALLOC_HOOKS 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define FRETLUMEN_FUZZ_MALLOC_HOOKS 1
#endif

#if FRETLUMEN_FUZZ_MALLOC_HOOKS
#include <sanitizer/allocator_interface.h>
#endif

namespace fretlumen::fuzz
{

//==============================================================================
/** Counts heap allocations made by the calling thread while a block is being
    processed. Thread-local, because JUCE's timer thread may allocate at any
    moment and that is not the audio thread's doing. */
namespace allocations
{
inline thread_local bool watching = false;
inline thread_local long count = 0;

/** Called for every allocation, by the sanitizer's hook or by a replaced
    operator new. Must not allocate. */
inline void note() noexcept
{
    if (watching)
        ++count;
}

#if FRETLUMEN_FUZZ_MALLOC_HOOKS
inline void onMalloc (const volatile void*, std::size_t)
{
    note();
}
inline void onFree (const volatile void*) {}

/** True once the sanitizer reports allocations to us. */
inline bool hooked()
{
    static const bool installed = __sanitizer_install_malloc_and_free_hooks (onMalloc, onFree) != 0;
    return installed;
}
#else
inline bool hooked()
{
    return false;
}
#endif

/** Watches the calling thread for the lifetime of the object. */
struct Watch final
{
    Watch()
    {
        hooked();
        count = 0;
        watching = true;
    }

    ~Watch() { watching = false; }

    long made() const { return count; }
};
} // namespace allocations

//==============================================================================
namespace detail
{
inline std::string describe (const char* what, int note = -1)
{
    std::string text (what);

    if (note >= 0)
        text += " (note " + std::to_string (note) + ")";

    return text;
}

inline bool isWhole (float v)
{
    return v == std::floor (v);
}
} // namespace detail

//==============================================================================
/** Every parameter lies inside its range: normalised value in 0..1, plain value
    inside the range and, for integer, switch and choice parameters, whole. */
inline std::string checkParameterRanges (FretlumenProcessor& processor)
{
    for (auto* p : processor.getParameters())
    {
        auto* param = dynamic_cast<juce::RangedAudioParameter*> (p);

        if (param == nullptr)
            return "a parameter is not ranged";

        const auto id = param->getParameterID();
        const auto normalised = param->getValue();
        const auto plain = processor.value (id);
        const auto& range = param->getNormalisableRange();
        const auto discrete = dynamic_cast<juce::AudioParameterInt*> (param) != nullptr ||
                              dynamic_cast<juce::AudioParameterBool*> (param) != nullptr ||
                              dynamic_cast<juce::AudioParameterChoice*> (param) != nullptr;

        if (!std::isfinite (normalised) || normalised < 0.0f || normalised > 1.0f)
            return "normalised value outside 0..1 for " + id.toStdString();

        if (!std::isfinite (plain) || plain < range.start || plain > range.end)
            return "plain value outside its range for " + id.toStdString() + ": " + std::to_string (plain);

        if (discrete && !detail::isWhole (plain))
            return "fractional value for " + id.toStdString() + ": " + std::to_string (plain);
    }

    return {};
}

/** The state bytes go to a fresh processor; its parameters must then be in
    range (and untouched when the block was refused), they must equal what
    JUCE's own route makes of every block that route handles safely, and
    saving and restoring them into another fresh processor must reproduce
    every value exactly. */
inline std::string checkState (const std::uint8_t* data, std::size_t size)
{
    // One past the largest block the processor accepts is enough to test the limit.
    static constexpr std::size_t largestTried = 65537;

    if (auto failure = checkStateAgainstJuce (data, size); !failure.empty())
        return failure;

    FretlumenProcessor processor;
    const auto accepted = fretlumen::state::read (processor, data, (int)std::min (size, largestTried));

    if (auto failure = checkParameterRanges (processor); !failure.empty())
        return failure;

    if (!accepted)
    {
        const FretlumenProcessor untouched;

        for (int i = 0; i < processor.getParameters().size(); ++i)
            if (!detail::sameNumber (processor.getParameters()[i]->getValue(),
                                     untouched.getParameters()[i]->getValue()))
                return "a refused block changed " + processor.getParameters()[i]->getName (64).toStdString();
    }

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);

    static constexpr std::size_t largestAccepted = 65536;

    if (saved.getSize() < 1 || saved.getSize() > largestAccepted)
        return "the saved state is too large or empty to be restored";

    FretlumenProcessor restored;
    restored.setStateInformation (saved.getData(), (int)saved.getSize());

    const auto& params = processor.getParameters();
    const auto& restoredParams = restored.getParameters();

    if (params.size() != restoredParams.size())
        return "processors differ in their parameter count";

    for (int i = 0; i < params.size(); ++i)
    {
        auto* param = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        const auto id = param->getParameterID();

        if (!detail::sameNumber (params[i]->getValue(), restoredParams[i]->getValue()) ||
            !detail::sameNumber (processor.value (id), restored.value (id)))
            return "round trip changed " + id.toStdString() + " from " + std::to_string (processor.value (id)) +
                   " to " + std::to_string (restored.value (id));
    }

    return {};
}

//==============================================================================
/*  The MIDI input format: a sequence of commands, each an opcode byte, its high
    nibble the command and its low nibble an argument L.

      0x1L  process a stereo block of blockSizes[L] samples, then read the snapshot
      0x2L  the same with a mono block
      0x3L  process a stereo block of blockSizes[L] samples without reading
      0x4L  read the snapshot
      0x5L  clearNotes()
      0x6L  set "channel" to (next byte % 80) / 4 - 1, i.e. -1 .. 18.75
      0x7L  set "sustain" to L / 10
      0x8L  prepareToPlay at sampleRates[L]
      other an event of (L + 1) bytes for the next block: one byte of sample
            position (signed, times 8; 0x7f and 0x80 the extremes of int),
            then the bytes, given to MidiBuffer::addEvent as a host would

    Events wait for the next block; whatever is left at the end goes through
    one last stereo block of 256 samples, which is read. */
struct MidiFraming
{
    static constexpr std::array<int, 16> blockSizes{
        0, 1, 2, 3, 7, 16, 32, 64, 100, 128, 256, 300, 441, 512, 1024, 4096
    };
    static constexpr std::array<double, 16> sampleRates{ 44100.0,
                                                         48000.0,
                                                         88200.0,
                                                         96000.0,
                                                         192000.0,
                                                         8000.0,
                                                         22050.0,
                                                         0.0,
                                                         -1.0,
                                                         -48000.0,
                                                         1.0,
                                                         32000.0,
                                                         176400.0,
                                                         384000.0,
                                                         std::numeric_limits<double>::quiet_NaN(),
                                                         std::numeric_limits<double>::infinity() };
    static constexpr int positionStep = 8;
    static constexpr int channelSteps = 80;
    static constexpr float channelStep = 0.25f;
    static constexpr float sustainStep = 0.1f;
    static constexpr int finalBlock = 256;
    static constexpr int maxChannels = 2;
    static constexpr int maxEventBytes = 16;
};

/** What the stream implies about every note: the key presses per channel, the
    pedals and which notes they keep, and when a note may have been released. */
class NoteModel final
{
public:
    void reset()
    {
        for (auto& channel : down)
            channel.fill (0);

        for (auto& channel : sustained)
            channel.fill (false);

        pedal.fill (false);
        notes.fill (Note{});
    }

    /** Replays the processor's block start for a block that began between t0 and
        t1, then every event of the block. */
    void block (const juce::MidiBuffer& midi, int numSamples, double t0, double t1, int channel, bool follow)
    {
        const auto lastOffset = std::max (0, numSamples - 1);
        const auto latest = t1 + (double)lastOffset * 1000.0 / sampleRate + slack;

        if (clearPending)
            reset();

        clearPending = false;

        if (channel != filter)
        {
            reset();
            filter = channel;
        }

        if (follow != followSustain)
        {
            followSustain = follow;

            if (!follow)
            {
                for (auto& ch : sustained)
                    ch.fill (false);

                refreshAll (t0, t1 + slack);
            }
        }

        hadEvent = false;

        for (const auto event : midi)
        {
            if (event.numBytes < 1)
                continue;

            hadEvent = true;
            eventFrom = t0;
            eventTo = latest;
            decode (event.data, event.numBytes, t0, latest);
        }
    }

    void prepared (double rate)
    {
        sampleRate = rate > 0.0 ? rate : 48000.0;
        reset();
        clearPending = false;
    }

    void clearRequested() { clearPending = true; }

    /** The snapshot must show exactly the held notes; released ones either with
        no time or with a time inside the block that released them. */
    std::string compare (const fretlumen::Snapshot& out) const
    {
        for (int n = 0; n < 128; ++n)
        {
            const auto& seen = out[(size_t)n];

            if (clearPending)
            {
                if (seen.held || seen.releasedAt != -1.0)
                    return detail::describe ("a note shows although a clear is pending", n);
                continue;
            }

            const auto& note = notes[(size_t)n];

            if (seen.held != note.held)
                return detail::describe (note.held ? "a note pressed and not released is not held"
                                                   : "a note that nothing holds is shown held",
                                         n);

            if (note.held || !note.released)
            {
                if (seen.releasedAt != -1.0)
                    return detail::describe ("a note has a release time it cannot have", n);
            }
            else if (!(seen.releasedAt >= note.releasedFrom && seen.releasedAt <= note.releasedTo))
            {
                return detail::describe ("a release time lies outside the block that released it", n);
            }
        }

        return {};
    }

    bool hadEvent = false;
    double eventFrom = 0.0, eventTo = 0.0;

private:
    // Room for the rounding of the sample offset's conversion to milliseconds.
    static constexpr double slack = 1.0e-6;

    struct Note
    {
        bool held = false;
        bool released = false;
        double releasedFrom = 0.0, releasedTo = 0.0;
    };

    bool passes (int channel) const { return filter == 0 || filter == channel; }

    void decode (const std::uint8_t* bytes, int numBytes, double from, double to)
    {
        static constexpr int systemReset = 0xff;
        const int status = bytes[0];

        if (status == systemReset)
        {
            reset();
            return;
        }

        if (numBytes < 3)
            return;

        const auto channel = (status & 0x0f) + 1;
        const auto c = (size_t)(channel - 1);
        const auto data1 = bytes[1] & 0x7f;
        const auto data2 = bytes[2] & 0x7f;
        const auto type = status & 0xf0;

        if (!passes (channel))
            return;

        if (type == 0x90 && data2 != 0)
        {
            ++down[c][(size_t)data1];
            sustained[c][(size_t)data1] = false;
            refresh ((size_t)data1, from, to);
        }
        else if (type == 0x80 || type == 0x90)
        {
            auto& count = down[c][(size_t)data1];

            if (count > 0 && --count == 0)
                sustained[c][(size_t)data1] = followSustain && pedal[c];

            refresh ((size_t)data1, from, to);
        }
        else if (type == 0xb0)
        {
            control (c, data1, data2, from, to);
            refreshAll (from, to);
        }
    }

    void control (std::size_t c, int controller, int value, double from, double to)
    {
        switch (controller)
        {
        case 64:
            pedal[c] = value >= 64;

            if (!pedal[c])
                sustained[c].fill (false);
            break;

        case 120:
            down[c].fill (0);
            sustained[c].fill (false);
            pedal[c] = false;
            refreshAll (from, to);

            for (auto& note : notes)
                if (!note.held)
                    note.released = false; // All Sound Off stops every fade
            break;

        case 121:
            pedal[c] = false;
            sustained[c].fill (false);
            break;

        case 123:
            for (size_t n = 0; n < 128; ++n)
            {
                if (down[c][n] > 0)
                {
                    sustained[c][n] = followSustain && pedal[c];
                    down[c][n] = 0;
                }
            }
            break;

        default:
            break;
        }
    }

    void refresh (std::size_t n, double from, double to)
    {
        bool sounding = false;

        for (size_t c = 0; c < 16 && !sounding; ++c)
            sounding = down[c][n] > 0 || sustained[c][n];

        auto& note = notes[n];

        if (note.held && !sounding)
        {
            note.released = true;
            note.releasedFrom = from;
            note.releasedTo = to;
        }
        else if (sounding)
        {
            note.released = false;
        }

        note.held = sounding;
    }

    void refreshAll (double from, double to)
    {
        for (size_t n = 0; n < 128; ++n)
            refresh (n, from, to);
    }

    std::array<std::array<std::uint64_t, 128>, 16> down{};
    std::array<std::array<bool, 128>, 16> sustained{};
    std::array<bool, 16> pedal{};
    std::array<Note, 128> notes{};
    int filter = 0;
    bool followSustain = false;
    bool clearPending = false;
    double sampleRate = 48000.0;
};

/** Feeds the command stream through a fresh processor and checks after every
    block: silent output, MIDI untouched, no allocation, a plausible last event
    time, and (where the command reads it) a snapshot that agrees with the
    stream. */
inline std::string checkMidi (const std::uint8_t* data, std::size_t size)
{
    using F = MidiFraming;

    FretlumenProcessor processor;
    NoteModel model;
    fretlumen::Snapshot picture{};
    juce::MidiBuffer pending;
    juce::AudioBuffer<float> storage (F::maxChannels, F::blockSizes.back());

    auto readAndCompare = [&]() -> std::string
    {
        if (!processor.readSnapshot (picture))
            return "readSnapshot gave up with no block running";

        return model.compare (picture);
    };

    auto runBlock = [&] (int numChannels, int numSamples, bool read) -> std::string
    {
        static constexpr float noise = 0.25f;

        juce::AudioBuffer<float> buffer (storage.getArrayOfWritePointers(), numChannels, numSamples);

        for (int ch = 0; ch < numChannels; ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), noise, numSamples);

        const juce::MidiBuffer before (pending);
        const auto previousEventTime = processor.lastEventTime.load();
        const auto channel = (int)processor.value ("channel");
        const auto follow = processor.value ("sustain") > 0.5f;

        const auto t0 = juce::Time::getMillisecondCounterHiRes();
        long allocated = 0;
        {
            allocations::Watch watch;
            processor.processBlock (buffer, pending);
            allocated = watch.made();
        }
        const auto t1 = juce::Time::getMillisecondCounterHiRes();

        if (allocated != 0)
            return "processBlock allocated " + std::to_string (allocated) + " times";

        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = 0; i < numSamples; ++i)
                if (buffer.getSample (ch, i) != 0.0f)
                    return "the output is not silent";

        if (before.data != pending.data)
            return "processBlock changed the MIDI buffer";

        model.block (pending, numSamples, t0, t1, channel, follow);
        pending.clear();

        const auto eventTime = processor.lastEventTime.load();

        if (model.hadEvent ? !(eventTime >= model.eventFrom && eventTime <= model.eventTo)
                           : eventTime != previousEventTime)
            return "the last MIDI event time does not fit the block";

        return read ? readAndCompare() : std::string();
    };

    processor.prepareToPlay (48000.0, 512);
    model.prepared (48000.0);

    std::size_t at = 0;
    auto next = [&]() -> std::uint8_t { return at < size ? data[at++] : 0; };

    while (at < size)
    {
        const auto op = next();
        const auto arg = op & 0x0f;
        std::string failure;

        switch (op >> 4)
        {
        case 0x1:
            failure = runBlock (2, F::blockSizes[(size_t)arg], true);
            break;
        case 0x2:
            failure = runBlock (1, F::blockSizes[(size_t)arg], true);
            break;
        case 0x3:
            failure = runBlock (2, F::blockSizes[(size_t)arg], false);
            break;
        case 0x4:
            failure = readAndCompare();
            break;
        case 0x5:
            processor.clearNotes();
            model.clearRequested();
            break;
        case 0x6:
            processor.set ("channel", (float)(next() % F::channelSteps) * F::channelStep - 1.0f);
            model.clearRequested();
            break;
        case 0x7:
            processor.set ("sustain", (float)arg * F::sustainStep);
            break;
        case 0x8:
            processor.prepareToPlay (F::sampleRates[(size_t)arg], 512);
            model.prepared (F::sampleRates[(size_t)arg]);
            break;
        default:
        {
            const auto code = (std::int8_t)next();
            const auto position = code == std::numeric_limits<std::int8_t>::max()   ? std::numeric_limits<int>::max()
                                  : code == std::numeric_limits<std::int8_t>::min() ? std::numeric_limits<int>::min()
                                                                                    : code * F::positionStep;
            std::array<std::uint8_t, F::maxEventBytes> bytes{};
            const auto length = arg + 1;

            for (auto i = 0u; i < (unsigned)length && i < bytes.size(); ++i)
                bytes[i] = next();

            pending.addEvent (bytes.data(), length, position);
            break;
        }
        }

        if (!failure.empty())
            return failure + " at input byte " + std::to_string (at);
    }

    if (auto failure = runBlock (2, F::finalBlock, true); !failure.empty())
        return failure + " in the final block";

    return {};
}

} // namespace fretlumen::fuzz
