#include "tab/MidiParts.h"

#include "core/NoteTracker.h"
#include "core/StringChannels.h"
#include "tab/MidiChunks.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <map>

namespace fretlumen::tab
{

namespace
{
// A tempo event carries three bytes of microseconds per quarter note; JUCE reads three bytes
// whatever the event's length says, so shorter ones are left out before they are read.
constexpr int tempoBytes = 3;

// A time signature's numerator and the power of two of its denominator; 2^6 = 64 is the
// shortest note value a denominator names.
constexpr int timeSignatureBytes = 2;
constexpr int largestDenominatorPower = 6;

// A key signature: sharps (positive) or flats (negative), at most seven, then 0 major or 1 minor.
constexpr int keySignatureBytes = 2;

// Files this large are not music; JUCE itself stops at 200 MB after reading them whole.
constexpr juce::int64 largestFile = 64 * 1024 * 1024;

// The header's time division: ticks per quarter note in 15 bits or, when negative, SMPTE frames
// per second (negated) in the high byte and ticks per frame in the low byte.
constexpr int ticksPerQuarterMask = 0x7fff;
constexpr int smpteFrameBits = 8, subframeMask = 0xff;

constexpr double secondsPerMinute = 60.0;

// SMPTE files have no quarter notes: bars and note values then count half seconds, a quarter
// at MIDI's default tempo.
constexpr double smpteBeatsPerSecond = defaultQuartersPerMinute / secondsPerMinute;

ReadResult failure (std::string error)
{
    return { std::nullopt, std::move (error) };
}

std::optional<Meter> meterOf (const juce::MidiMessage& message, double beat)
{
    if (!message.isTimeSignatureMetaEvent() || message.getMetaEventLength() < timeSignatureBytes)
        return std::nullopt;
    const juce::uint8* data = message.getMetaEventData();
    if (data[0] == 0 || data[1] > largestDenominatorPower)
        return std::nullopt;
    return Meter{ beat, data[0], 1 << data[1] };
}

std::optional<Key> keyOf (const juce::MidiMessage& message)
{
    if (message.getRawDataSize() < 2 || !message.isKeySignatureMetaEvent() ||
        message.getMetaEventLength() < keySignatureBytes)
        return std::nullopt;
    const juce::uint8* data = message.getMetaEventData();
    const int fifths = (juce::int8)data[0];
    if (std::abs (fifths) > mostAccidentals || data[1] > 1)
        return std::nullopt;
    return Key{ fifths, data[1] == 1 };
}

/** A tempo event's quarter notes per minute; none for malformed events and a zero tempo. */
std::optional<double> quartersPerMinuteOf (const juce::MidiMessage& message)
{
    if (message.getRawDataSize() < 2 || !message.isTempoMetaEvent() || message.getMetaEventLength() != tempoBytes)
        return std::nullopt;
    const double secondsPerQuarter = message.getTempoSecondsPerQuarterNote();
    return secondsPerQuarter > 0.0 ? std::optional<double> (secondsPerMinute / secondsPerQuarter) : std::nullopt;
}

bool isMalformedTempo (const juce::MidiMessage& message)
{
    return message.getRawDataSize() >= 2 && message.isTempoMetaEvent() && message.getMetaEventLength() != tempoBytes;
}

/** The time of one event on both clocks. */
struct When
{
    double tick = 0.0;
    double seconds = 0.0;
};

/** Pairs each Note On with the next Note Off of its channel and pitch, in one pass. A second
    Note On of a sounding pitch ends the first (as JUCE's own pairing does); a note still open at
    the end of the track ends with the track's last event. A Note Off of a silent pitch followed
    by its Note On at the same tick is a note of no length (the reader puts a tick's Note Offs
    before its Note Ons): it ends where it starts. */
class NotePairing final
{
public:
    void noteOn (int channel, int pitch, When when)
    {
        auto& stray = strayOff[index (channel, pitch)];
        const bool noLength = !open[index (channel, pitch)] && stray && !(*stray < when.tick); // ticks only grow
        stray.reset();
        close (channel, pitch, when);
        if (noLength)
            notes[channel].push_back ({ when.seconds, when.seconds, when.tick, when.tick, pitch });
        else
            open[index (channel, pitch)] = when;
    }

    void noteOff (int channel, int pitch, When when)
    {
        if (!open[index (channel, pitch)])
            strayOff[index (channel, pitch)] = when.tick;
        close (channel, pitch, when);
    }

    void finish (When last)
    {
        for (int channel = 1; channel <= numChannels; ++channel)
            for (int pitch = 0; pitch < numNotes; ++pitch)
                close (channel, pitch, last);
    }

    /** Notes by channel, 1-16, with ticks in the beat fields. */
    std::map<int, std::vector<PartNote>> notes;

private:
    void close (int channel, int pitch, When when)
    {
        auto& start = open[index (channel, pitch)];
        if (!start)
            return;
        notes[channel].push_back ({ start->seconds, when.seconds, start->tick, when.tick, pitch });
        start.reset();
    }

    static size_t index (int channel, int pitch) { return (size_t)((channel - 1) * numNotes + pitch); }

    std::array<std::optional<When>, numChannels * numNotes> open{};
    std::array<std::optional<double>, numChannels * numNotes> strayOff{}; // the tick of a Note Off of a silent pitch
};

/** Each channel's pitch bend over a track, in semitones on the channel's bend range, as the
    note tracker reads the controllers that set it. */
class ChannelBends final
{
public:
    void read (const juce::MidiMessage& message, double tick, double beat)
    {
        const int channel = message.getChannel();
        feed (tracker, message.getRawData(), message.getRawDataSize(), 0.0);
        const double now = tracker.voices[(size_t)(channel - 1)].bend;
        auto& changes = bends[(size_t)(channel - 1)];
        // Exact on purpose: the bend either moved or did not.
        if (!std::equal_to<double>{}(now, changes.empty() ? 0.0 : changes.back().point.semitones))
            changes.push_back ({ tick, { beat, now } });
    }

    /** A note's bend curve from its start (at startBeat) until its end (ticks in the beat
        fields): the bend in force at its start (a bend at that very tick too), then each change
        while it sounds; empty when it stays at rest. */
    std::vector<strings::BendPoint> curveOf (int channel, const PartNote& note, double startBeat) const
    {
        const auto& changes = bends[(size_t)(channel - 1)];
        auto at = std::upper_bound (changes.begin(), changes.end(), note.startBeat,
                                    [] (double tick, const Change& change) { return tick < change.tick; });
        std::vector<strings::BendPoint> curve{ { startBeat,
                                                 at == changes.begin() ? 0.0 : std::prev (at)->point.semitones } };
        for (; at != changes.end() && at->tick < note.endBeat; ++at)
            curve.push_back (at->point);
        const bool bends = std::any_of (curve.begin(), curve.end(),
                                        [] (const strings::BendPoint& point)
                                        { return !std::equal_to<double>{}(point.semitones, 0.0); });
        return bends ? curve : std::vector<strings::BendPoint>();
    }

private:
    struct Change
    {
        double tick;
        strings::BendPoint point;
    };

    NoteTracker tracker;
    std::array<std::vector<Change>, numChannels> bends; // by tick
};

/** The code points of strict UTF-8 (no overlong forms, surrogates or values past U+10FFFF),
    or nothing when the bytes are not that. */
std::optional<std::vector<juce::juce_wchar>> strictUtf8 (const juce::uint8* bytes, int length)
{
    static constexpr juce::juce_wchar lastCodePoint = 0x10ffff;
    static constexpr juce::juce_wchar firstSurrogate = 0xd800, lastSurrogate = 0xdfff;
    static constexpr juce::juce_wchar smallest[]{ 0, 0x80, 0x800, 0x10000 }; // by sequence length - 1

    std::vector<juce::juce_wchar> points;
    for (int i = 0; i < length;)
    {
        const juce::uint8 lead = bytes[i];
        // The lead byte tells how many continuation bytes (10xxxxxx) follow.
        const int extra = lead < 0x80             ? 0
                          : (lead & 0xe0) == 0xc0 ? 1
                          : (lead & 0xf0) == 0xe0 ? 2
                          : (lead & 0xf8) == 0xf0 ? 3
                                                  : -1;
        if (extra < 0 || i + extra >= length)
            return std::nullopt;

        juce::juce_wchar point = extra == 0 ? lead : (juce::juce_wchar) (lead & (0x3f >> extra));
        for (int k = 1; k <= extra; ++k)
        {
            if ((bytes[i + k] & 0xc0) != 0x80)
                return std::nullopt;
            point = (point << 6) | (bytes[i + k] & 0x3f);
        }
        if (point < smallest[extra] || point > lastCodePoint || (point >= firstSurrogate && point <= lastSurrogate))
            return std::nullopt;
        points.push_back (point);
        i += extra + 1;
    }
    return points;
}

/** A track name as UTF-8 on one line: names that are not UTF-8 are read as Latin-1, the older
    files' usual text, and characters that text may not hold (controls, U+FFFE and U+FFFF)
    become spaces. */
std::string cleanName (const juce::uint8* bytes, int length)
{
    static constexpr juce::juce_wchar firstPrintable = 0x20;
    static constexpr juce::juce_wchar firstAfterControls = 0xa0; // after DEL and the C1 controls
    static constexpr juce::juce_wchar deleteCharacter = 0x7f;
    static constexpr juce::juce_wchar firstNonCharacter = 0xfffe, lastNonCharacter = 0xffff;

    auto points = strictUtf8 (bytes, length);
    if (!points)
        points = std::vector<juce::juce_wchar> (bytes, bytes + length);

    juce::String name;
    for (const juce::juce_wchar c : *points)
    {
        const bool control = c < firstPrintable || (c >= deleteCharacter && c < firstAfterControls);
        const bool nonCharacter = c >= firstNonCharacter && c <= lastNonCharacter;
        name += (control || nonCharacter) ? juce::juce_wchar (' ') : c;
    }
    // Controls are spaces by now; trimming only those keeps the name the same on every
    // platform (JUCE's trim asks the C library, which on Windows also drops U+00A0).
    return name.trimCharactersAtStart (" ").trimCharactersAtEnd (" ").toStdString();
}

std::string trackName (const juce::MidiMessageSequence& track)
{
    for (const auto* event : track)
    {
        const juce::MidiMessage& message = event->message;
        if (message.getRawDataSize() >= 2 && message.isTrackNameEvent())
            return cleanName (message.getMetaEventData(), message.getMetaEventLength());
    }
    return {};
}

Score scoreOf (const juce::MidiFile& file, int format)
{
    const short timeFormat = file.getTimeFormat();
    const bool smpte = timeFormat < 0;

    // A copy without malformed tempo events, whose times JUCE converts to seconds in place;
    // the ticks are kept first, event by event.
    juce::MidiFile timed (file);
    timed.clear();
    std::vector<std::vector<double>> ticks;
    for (int t = 0; t < file.getNumTracks(); ++t)
    {
        juce::MidiMessageSequence kept;
        std::vector<double> trackTicks;
        for (const auto* event : *file.getTrack (t))
        {
            if (isMalformedTempo (event->message))
                continue;
            kept.addEvent (event->message);
            trackTicks.push_back (event->message.getTimeStamp());
        }
        timed.addTrack (kept);
        ticks.push_back (std::move (trackTicks));
    }
    timed.convertTimestampTicksToSeconds();

    const auto beatOf = [&] (When when)
    { return smpte ? when.seconds * smpteBeatsPerSecond : when.tick / (double)(timeFormat & ticksPerQuarterMask); };

    Score score;
    score.format = format;
    score.numTracks = timed.getNumTracks();
    // SMPTE beats are half seconds, a whole number of ticks times two over the ticks per second.
    score.timing.ticksPerQuarter =
        smpte ? -(timeFormat >> smpteFrameBits) * (timeFormat & subframeMask) : timeFormat & ticksPerQuarterMask;
    std::vector<std::pair<double, Meter>> meters;
    std::vector<std::pair<double, Tempo>> tempos;
    std::vector<std::optional<std::pair<double, Key>>> trackKeys; // each track's first, by tick

    for (int t = 0; t < timed.getNumTracks(); ++t)
    {
        const juce::MidiMessageSequence& track = *timed.getTrack (t);
        NotePairing pairing;
        ChannelBends bends;
        When last;
        std::optional<std::pair<double, Key>> firstKey;

        for (int i = 0; i < track.getNumEvents(); ++i)
        {
            const juce::MidiMessage& message = track.getEventPointer (i)->message;
            const When when{ ticks[(size_t)t][(size_t)i], message.getTimeStamp() };
            last.tick = std::max (last.tick, when.tick);
            last.seconds = std::max (last.seconds, when.seconds);

            // Data bytes of 128 and above break the format; such a note is no note.
            const bool validNote = message.getRawDataSize() >= 3 && message.getNoteNumber() < numNotes;
            if (message.isNoteOn() && validNote)
                pairing.noteOn (message.getChannel(), message.getNoteNumber(), when);
            else if (message.isNoteOff() && validNote)
                pairing.noteOff (message.getChannel(), message.getNoteNumber(), when);
            else if (message.isPitchWheel() || message.isController())
                bends.read (message, when.tick, beatOf (when));
            else if (const auto meter = meterOf (message, beatOf (when)))
                meters.emplace_back (when.tick, *meter);
            else if (const auto tempo = quartersPerMinuteOf (message); tempo && !smpte)
                tempos.emplace_back (when.tick, Tempo{ beatOf (when), *tempo });
            else if (const auto key = keyOf (message); key && (!firstKey || when.tick < firstKey->first))
                firstKey.emplace (when.tick, *key);
        }
        pairing.finish (last);
        trackKeys.push_back (firstKey);

        const std::string name = trackName (track);
        for (auto& [channel, notes] : pairing.notes)
        {
            for (auto& note : notes)
            {
                const double startBeat = beatOf ({ note.startBeat, note.start });
                note.bend = bends.curveOf (channel, note, startBeat);
                note.startBeat = startBeat;
                note.endBeat = beatOf ({ note.endBeat, note.end });
            }
            score.parts.push_back ({ t + 1, channel, name, std::move (notes) });
        }
    }

    // A part takes its own track's key, else the file's first (a conductor track's, in format 1).
    std::optional<std::pair<double, Key>> fileKey;
    for (const auto& key : trackKeys)
        if (key && (!fileKey || key->first < fileKey->first))
            fileKey = key;
    for (auto& part : score.parts)
        if (const auto& own = trackKeys[(size_t)(part.track - 1)] ? trackKeys[(size_t)(part.track - 1)] : fileKey)
            part.fileKey = own->second;

    const auto byTick = [] (const auto& a, const auto& b) { return a.first < b.first; };
    std::stable_sort (meters.begin(), meters.end(), byTick);
    for (const auto& entry : meters)
        score.timing.meters.push_back (entry.second);

    // Of several tempos at one tick the last in file order holds, as it does for the seconds.
    std::stable_sort (tempos.begin(), tempos.end(), byTick);
    for (size_t i = 0; i < tempos.size(); ++i)
        if (i + 1 == tempos.size() || tempos[i + 1].first > tempos[i].first)
            score.timing.tempos.push_back (tempos[i].second);
    return score;
}
} // namespace

//==============================================================================
ReadResult readMidiData (const void* data, std::size_t size, const std::string& name)
{
    const auto* bytes = static_cast<const std::uint8_t*> (data);
    if (!startsLikeMidi (bytes, size))
        return failure ("'" + name + "' is not a MIDI file");

    // JUCE takes every chunk for a track and refuses bytes after the last one; it gets the tracks alone.
    const auto chunks = midiTrackChunks (bytes, size);
    if (!chunks)
        return failure ("'" + name + "' is truncated or corrupt");
    juce::MemoryInputStream stream (chunks->data(), chunks->size(), false);
    juce::MidiFile file;
    int format = 0;
    if (!file.readFrom (stream, false, &format))
        return failure ("'" + name + "' is truncated or corrupt");

    static constexpr int multiSongFormat = 2;
    if (format == multiSongFormat)
        return failure ("'" + name + "' is a format 2 MIDI file; only formats 0 and 1 are read");

    // No ticks per quarter note, or SMPTE frames without subdivisions: no clock at all.
    const short timeFormat = file.getTimeFormat();
    if (timeFormat == 0 || (timeFormat < 0 && (timeFormat & subframeMask) == 0))
        return failure ("'" + name + "' is corrupt: its header gives no time division");

    return { scoreOf (file, format), {} };
}

ReadResult readMidiFile (const std::string& path)
{
    const juce::File file =
        juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (path.c_str()));
    if (file.isDirectory())
        return failure ("cannot read '" + path + "': it is a folder");
    if (!file.existsAsFile())
        return failure ("cannot read '" + path + "': no such file");
    if (file.getSize() > largestFile)
        return failure ("'" + path + "' is too large for a MIDI file");

    juce::MemoryBlock bytes;
    if (!file.loadFileAsData (bytes))
        return failure ("cannot read '" + path + "'");
    return readMidiData (bytes.getData(), bytes.getSize(), path);
}

Selection selectParts (const Score& score, const PartChoice& choice)
{
    Selection selection;
    if (choice.track > score.numTracks)
    {
        selection.error = "there is no track " + std::to_string (choice.track) + " (the file has " +
                          std::to_string (score.numTracks) + ")";
        return selection;
    }

    // Only string channels need a joined copy; otherwise the score's own parts are read.
    std::vector<MidiPart> joined;
    if (choice.stringBase != 0)
        joined = joinStringChannels (score.parts, choice.stringBase, choice.strings);
    const std::vector<MidiPart>& parts = choice.stringBase != 0 ? joined : score.parts;

    for (const auto& part : parts)
    {
        const bool trackFits = choice.track == 0 || part.track == choice.track;
        const bool channelFits =
            part.strings
                ? choice.channel == 0 || strings::stringOf (choice.stringBase, choice.channel, choice.strings) >= 0
            : choice.channel == 0 ? part.channel != drumChannel
                                  : part.channel == choice.channel;
        if (trackFits && channelFits)
            selection.parts.push_back (part);
    }

    if (selection.parts.empty() && (choice.track != 0 || choice.channel != 0))
    {
        std::string what = choice.track != 0 ? "track " + std::to_string (choice.track) : std::string();
        if (choice.channel != 0)
            what += (what.empty() ? "channel " : " on channel ") + std::to_string (choice.channel);
        selection.error = "no notes in " + what;
    }
    return selection;
}

} // namespace fretlumen::tab
