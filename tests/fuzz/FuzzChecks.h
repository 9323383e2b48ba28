#pragma once

// The checks that the fuzz targets run on every input, shared with the
// regression test that replays the corpus and every input that ever failed.
// Each check returns an empty string when the processor behaved, otherwise a
// description of what went wrong.

#include "plugin/PluginProcessor.h"
#include "StateDifferential.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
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
    return std::isfinite (v) && !(std::floor (v) < v); // floor never exceeds v: equal, or below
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
    fretlumen::state::WindowSize windowSize;
    const auto accepted = fretlumen::state::read (processor, data, (int)std::min (size, largestTried), &windowSize);
    processor.setEditorSize (windowSize);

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

    if (!(restored.editorSize() == windowSize))
        return "round trip changed the window size from " + std::to_string (windowSize.width) + " x " +
               std::to_string (windowSize.height);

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

/** From a block's start to the latest time any of its events can carry. */
struct TimeWindow
{
    double from = 0.0, to = 0.0;
};

/** The tracker's rules read off the stream's history rather than kept in counters: every
    event that reached the tracker since it last forgot everything, and each note's state
    derived from that list when asked.
      - A channel's key is down while some stretch of its presses and releases that runs up
        to now, after the channel's last All Sound Off or All Notes Off, holds more presses
        than releases (so a release with no key down counts for nothing).
      - A channel's pedal keeps a note while the pedal has been down and followed without a
        break since a moment at which that key was down, or since which the key was pressed.
      - A note sounds while a key of it is down or a pedal keeps it.
    The release times follow from the same list: a silent note that sounded since the last
    All Sound Off (or since the tracker forgot everything) carries a time from after it last
    sounded; any other silent note carries none. */
class NoteHistory final
{
public:
    /** The tracker forgot every note (reset, clear, new channel filter, prepareToPlay). */
    void forget()
    {
        entries.clear();
        followAtStart = followed;
    }

    /** A block's start: a new channel filter forgets everything, a new sustain setting is an entry. */
    void startBlock (int channel, bool sustain, TimeWindow when)
    {
        if (channel != filter)
        {
            forget();
            filter = channel;
        }

        if (sustain != followed)
        {
            followed = sustain;
            entries.push_back ({ sustain ? Kind::followOn : Kind::followOff, 0, 0, when });
        }
    }

    /** One raw event, status byte first, as a MIDI device would mean it. */
    void event (const std::uint8_t* bytes, int numBytes, TimeWindow when)
    {
        static constexpr int systemReset = 0xff, noteOff = 0x80, noteOn = 0x90, controlChange = 0xb0;

        if (numBytes < 1)
            return;

        if (bytes[0] == systemReset)
        {
            forget(); // whatever the filter
            return;
        }

        if (numBytes < 3)
            return;

        const auto channel = (bytes[0] & 0x0f) + 1;
        const auto type = bytes[0] & 0xf0;
        const auto data1 = bytes[1] & 0x7f;
        const auto data2 = bytes[2] & 0x7f;

        if (filter != 0 && filter != channel)
            return;

        if (type == noteOn && data2 != 0)
            entries.push_back ({ Kind::press, channel, data1, when });
        else if (type == noteOff || type == noteOn)
            entries.push_back ({ Kind::release, channel, data1, when });
        else if (type == controlChange)
            control (channel, data1, data2, when);
    }

    /** The snapshot against what the history says of every note. */
    std::string compare (const fretlumen::Snapshot& out) const
    {
        const auto end = entries.size();
        const auto now = soundingAfter (end);

        std::size_t quiet = 0; // just after the last All Sound Off, which ends every fade
        for (auto i = end; i-- > 0 && quiet == 0;)
            if (entries[i].kind == Kind::soundOff)
                quiet = i + 1;

        const auto atQuiet = quiet == 0 ? Picture{} : soundingAfter (quiet);
        const auto pressed = lastPresses (end);

        // The latest time from each entry on: an event late in a long block can carry a later
        // time than the whole of a short block after it.
        std::vector<double> latest (end);
        for (auto i = end; i-- > 0;)
            latest[i] = i + 1 < end ? std::max (entries[i].when.to, latest[i + 1]) : entries[i].when.to;

        for (size_t n = 0; n < 128; ++n)
        {
            const auto& seen = out[n];
            const auto note = (int)n;

            if (seen.held != now[n])
                return detail::describe (now[n] ? "a note the stream holds is not shown held"
                                                : "a note that nothing holds is shown held",
                                         note);

            if (now[n])
            {
                if (seen != fretlumen::NoteVisual{ true, -1.0 })
                    return detail::describe ("a held note has a release time", note);
                continue;
            }

            int lastPress = 0;
            for (const auto& channel : pressed)
                lastPress = std::max (lastPress, channel[n]);

            if (!atQuiet[n] && lastPress <= (int)quiet)
            {
                if (seen != fretlumen::NoteVisual{})
                    return detail::describe ("a note that has not sounded since the last reset or All Sound Off "
                                             "has a release time",
                                             note);
                continue;
            }

            const auto lastSounded = std::max (quiet, (std::size_t)lastPress) - 1;

            if (!(seen.releasedAt >= entries[lastSounded].when.from && seen.releasedAt <= latest[lastSounded]))
                return detail::describe ("a released note has no release time, or one from before it last sounded",
                                         note);
        }

        return {};
    }

private:
    enum class Kind
    {
        press,
        release,
        pedalDown,
        pedalUp,
        soundOff,
        resetControllers,
        notesOff,
        followOn,
        followOff
    };

    struct Entry
    {
        Kind kind;
        int channel; // 1..16, 0 for the sustain setting
        int note;
        TimeWindow when;
    };

    using Picture = std::array<bool, 128>;
    using PerKey = std::array<std::array<int, 128>, 16>; // [channel index][note]

    static constexpr std::size_t never = std::numeric_limits<std::size_t>::max();

    void control (int channel, int controller, int value, TimeWindow when)
    {
        static constexpr int sustainPedal = 64, pedalDownFrom = 64;
        static constexpr int allSoundOff = 120, resetAllControllers = 121, allNotesOff = 123;

        switch (controller)
        {
        case sustainPedal:
            entries.push_back ({ value >= pedalDownFrom ? Kind::pedalDown : Kind::pedalUp, channel, 0, when });
            break;
        case allSoundOff:
            entries.push_back ({ Kind::soundOff, channel, 0, when });
            break;
        case resetAllControllers:
            entries.push_back ({ Kind::resetControllers, channel, 0, when });
            break;
        case allNotesOff:
            entries.push_back ({ Kind::notesOff, channel, 0, when });
            break;
        default:
            break;
        }
    }

    /** Keys down after the first `end` entries: the largest surplus of presses over releases in
        any stretch that ends there, back to the channel's last All Sound Off or All Notes Off. */
    PerKey keysDown (std::size_t end) const
    {
        PerKey best{}, surplus{};
        std::array<bool, 16> cut{};

        for (auto i = end; i-- > 0;)
        {
            const auto& e = entries[i];

            if (e.channel < 1 || cut[(size_t)(e.channel - 1)])
                continue;

            const auto c = (size_t)(e.channel - 1);
            const auto n = (size_t)e.note;

            if (e.kind == Kind::soundOff || e.kind == Kind::notesOff)
                cut[c] = true;
            else if (e.kind == Kind::press || e.kind == Kind::release)
                best[c][n] = std::max (best[c][n], surplus[c][n] += e.kind == Kind::press ? 1 : -1);
        }

        return best;
    }

    /** Per channel, the position in the first `end` entries since which its pedal has been down and
        followed without a break, or never. */
    std::array<std::size_t, 16> keptSince (std::size_t end) const
    {
        std::array<bool, 16> pedal{};
        auto follow = followAtStart;
        std::array<std::size_t, 16> since;
        since.fill (never);

        for (size_t i = 0; i < end; ++i)
        {
            const auto& e = entries[i];
            const auto c = (size_t)std::max (e.channel - 1, 0);

            if (e.kind == Kind::pedalDown)
                pedal[c] = true;
            else if (e.kind == Kind::pedalUp || e.kind == Kind::soundOff || e.kind == Kind::resetControllers)
                pedal[c] = false;
            else if (e.kind == Kind::followOn || e.kind == Kind::followOff)
                follow = e.kind == Kind::followOn;

            for (size_t ch = 0; ch < since.size(); ++ch)
                since[ch] = !(follow && pedal[ch]) ? never : since[ch] == never ? i + 1 : since[ch];
        }

        return since;
    }

    /** Per key, the position just after its last press among the first `end` entries, 0 for none. */
    PerKey lastPresses (std::size_t end) const
    {
        PerKey last{};

        for (size_t i = 0; i < end; ++i)
            if (entries[i].kind == Kind::press)
                last[(size_t)(entries[i].channel - 1)][(size_t)entries[i].note] = (int)(i + 1);

        return last;
    }

    /** Which notes sound after the first `end` entries. */
    Picture soundingAfter (std::size_t end) const
    {
        const auto down = keysDown (end);
        const auto since = keptSince (end);
        const auto pressed = lastPresses (end);
        Picture sounding{};

        for (size_t c = 0; c < since.size(); ++c)
        {
            const auto kept = since[c] != never;
            const auto downWhenKept = kept ? keysDown (since[c]) : PerKey{};

            for (size_t n = 0; n < sounding.size(); ++n)
                sounding[n] = sounding[n] || down[c][n] > 0 ||
                              (kept && (downWhenKept[c][n] > 0 || pressed[c][n] > (int)since[c]));
        }

        return sounding;
    }

    std::vector<Entry> entries;
    bool followAtStart = false;
    bool followed = false;
    int filter = 0;
};

/** Two trackers driven as the processor drives its own: one gets every event, the other only
    the events of the channel the filter lets through. Their pictures must never differ. */
struct FilterTwins final
{
    void reset()
    {
        all.reset();
        listened.reset();
    }

    void startBlock (int channel, bool sustain, double time)
    {
        all.follow (channel, sustain, time);
        listened.follow (channel, sustain, time);
    }

    void event (const std::uint8_t* bytes, int numBytes, double time)
    {
        static constexpr int firstChannelStatus = 0x80, firstSystemStatus = 0xf0;

        fretlumen::feed (all, bytes, numBytes, time);

        const auto ofAChannel = numBytes >= 1 && bytes[0] >= firstChannelStatus && bytes[0] < firstSystemStatus;
        const auto channel = numBytes >= 1 ? (bytes[0] & 0x0f) + 1 : 0;

        if (!ofAChannel || all.channelFilter == 0 || all.channelFilter == channel)
            fretlumen::feed (listened, bytes, numBytes, time);
    }

    std::string compare() const
    {
        for (size_t n = 0; n < all.visuals.size(); ++n)
            if (all.visuals[n] != listened.visuals[n])
                return detail::describe ("events of a channel the filter drops changed the picture", (int)n);

        return {};
    }

    fretlumen::NoteTracker all, listened;
};

/** A tracker with a block of channels as a MIDI guitar's strings (channels 1-6 for a guitar,
    9-16 for an 8-string, 13-16 for a bass), fed the same stream: each string sounds one note at
    most, every note sounds exactly while some channel holds it, the keyboard notes exactly while
    a channel that is no string holds them, and a string's voice sounds its note only while that
    note sounds. */
struct StringTwin final
{
    StringTwin (int base, int strings)
    {
        tracker.followStrings (base, strings);

        if (tracker.stringBase != base)
            std::abort(); // a block that does not fit would test nothing
    }

    std::string check() const
    {
        const auto& t = tracker;

        for (size_t c = 0; c < t.down.size(); ++c)
        {
            int sounding = 0;
            for (size_t n = 0; n < t.down[c].size(); ++n)
                sounding += t.down[c][n] > 0 || t.sustained[c][n] ? 1 : 0;

            if (t.isStringChannel ((int)c + 1) && sounding > 1)
                return "a string sounds more than one note on channel " + std::to_string (c + 1);

            const auto& voice = t.voices[c];
            if (voice.held && (voice.note < 0 || !t.visuals[(size_t)voice.note].held))
                return "the voice of channel " + std::to_string (c + 1) + " sounds a note that is not held";
        }

        for (size_t n = 0; n < t.visuals.size(); ++n)
        {
            bool any = false, keyed = false;
            for (size_t c = 0; c < t.down.size(); ++c)
            {
                const bool here = t.down[c][n] > 0 || t.sustained[c][n];
                any = any || here;
                keyed = keyed || (here && !t.isStringChannel ((int)c + 1));
            }

            if (t.visuals[n].held != any || t.keyboard[n].held != keyed)
                return detail::describe ("in string mode a note's state does not follow its channels", (int)n);
        }

        return {};
    }

    fretlumen::NoteTracker tracker;
};

/** All Notes Off on every channel, after the pedals go up or once sustain is no longer followed,
    leaves nothing sounding: each note that sounded is released at that moment, every other note
    keeps what it showed. Runs on copies, so the stream goes on untouched. */
inline std::string probeAllNotesOff (const fretlumen::NoteTracker& tracker, double time)
{
    static constexpr int channels = 16, sustainPedal = 64, allNotesOff = 123;
    const auto& before = tracker.visuals;

    if (std::none_of (before.begin(), before.end(), [] (const auto& v) { return v.held; }))
        return {};

    for (const auto pedalsUp : { false, true })
    {
        auto probe = tracker;

        if (pedalsUp)
            for (int c = 1; c <= channels; ++c)
                probe.cc (c, sustainPedal, 0, time);
        else
            probe.follow (probe.channelFilter, false, time);

        for (int c = 1; c <= channels; ++c)
            probe.cc (c, allNotesOff, 0, time);

        for (size_t n = 0; n < before.size(); ++n)
        {
            const auto expected = before[n].held ? fretlumen::NoteVisual{ false, time } : before[n];

            if (probe.visuals[n] != expected)
                return detail::describe (pedalsUp ? "after All Notes Off with the pedals up a note is wrong"
                                                  : "after All Notes Off without sustain followed a note is wrong",
                                         (int)n);
        }
    }

    return {};
}

/** Feeds the command stream through a fresh processor and checks after every
    block: silent output, MIDI untouched, no allocation, a plausible last event
    time, a picture that does not depend on filtered-out channels, and (where
    the command reads it) a snapshot that agrees with the stream's history; at
    the end, that All Notes Off clears whatever the stream left sounding. */
inline std::string checkMidi (const std::uint8_t* data, std::size_t size)
{
    using F = MidiFraming;

    // Room for the rounding of the sample offset's conversion to milliseconds.
    static constexpr double slack = 1.0e-6;
    static constexpr double fallbackRate = 48000.0;

    FretlumenProcessor processor;
    NoteHistory history;
    FilterTwins twins;
    StringTwin guitar{ 1, 6 }, eightString{ 9, 8 }, bass{ 13, 4 };
    const std::array<StringTwin*, 3> stringTwins{ &guitar, &eightString, &bass };
    double twinClock = 0.0; // the twins' own event times: any rising count does
    bool clearPending = false;
    double sampleRate = fallbackRate;
    fretlumen::Snapshot picture{};
    juce::MidiBuffer pending;
    juce::AudioBuffer<float> storage (F::maxChannels, F::blockSizes.back());

    auto readAndCompare = [&]() -> std::string
    {
        if (!processor.readSnapshot (picture))
            return "readSnapshot gave up with no block running";

        if (!clearPending)
            return history.compare (picture);

        for (size_t n = 0; n < picture.size(); ++n)
            if (picture[n] != fretlumen::NoteVisual{})
                return detail::describe ("a note shows although a clear is pending", (int)n);

        return {};
    };

    auto prepared = [&] (double rate)
    {
        sampleRate = rate > 0.0 ? rate : fallbackRate;
        history.forget();
        twins.reset();
        for (auto* twin : stringTwins)
            twin->tracker.reset();
        clearPending = false;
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
                if (std::fpclassify (buffer.getSample (ch, i)) != FP_ZERO)
                    return "the output is not silent";

        if (!pending.isEmpty())
            return "processBlock passed MIDI on";

        const auto lastOffset = std::max (0, numSamples - 1);
        const TimeWindow start{ t0, t1 + slack };
        const TimeWindow events{ t0, t1 + (double)lastOffset * 1000.0 / sampleRate + slack };

        if (clearPending)
        {
            history.forget();
            twins.reset();
            for (auto* twin : stringTwins)
                twin->tracker.reset();
            clearPending = false;
        }

        history.startBlock (channel, follow, start);
        twins.startBlock (channel, follow, twinClock += 1.0);
        for (auto* twin : stringTwins)
            twin->tracker.follow (channel, follow, twinClock);

        auto hadEvent = false;

        for (const auto event : before)
        {
            if (event.numBytes < 1)
                continue;

            hadEvent = true;
            history.event (event.data, event.numBytes, events);
            twins.event (event.data, event.numBytes, twinClock += 1.0);
            for (auto* twin : stringTwins)
            {
                fretlumen::feed (twin->tracker, event.data, event.numBytes, twinClock);

                if (auto failure = twin->check(); !failure.empty())
                    return failure;
            }
        }

        pending.clear();

        // Exact on purpose: with no event the time must not move at all.
        const auto eventTime = processor.lastEventTime.load();

        if (hadEvent ? !(eventTime >= events.from && eventTime <= events.to)
                     : !std::equal_to<double>{}(eventTime, previousEventTime))
            return "the last MIDI event time does not fit the block";

        if (auto failure = twins.compare(); !failure.empty())
            return failure;

        return read ? readAndCompare() : std::string();
    };

    processor.prepareToPlay (48000.0, 512);
    prepared (48000.0);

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
            clearPending = true;
            break;
        case 0x6:
            processor.set ("channel", (float)(next() % F::channelSteps) * F::channelStep - 1.0f);
            clearPending = true; // a new channel asks for a clear
            break;
        case 0x7:
            processor.set ("sustain", (float)arg * F::sustainStep);
            break;
        case 0x8:
            processor.prepareToPlay (F::sampleRates[(size_t)arg], 512);
            prepared (F::sampleRates[(size_t)arg]);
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

    // Once, on the state the stream ends in: after every block it would cost more than all other checks.
    if (auto failure = probeAllNotesOff (twins.all, twinClock + 1.0); !failure.empty())
        return failure + " at the end";

    return {};
}

} // namespace fretlumen::fuzz
