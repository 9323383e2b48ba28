/*
 * Builds small MIDI files in memory and checks what the reader makes of them: parts by track and
 * channel, notes in seconds and in quarter-note beats, meters, tempos, names and error messages.
 * Most tests fill a Track, turn it into bytes with midiBytes and get the Score through scoreOf,
 * which expects the reading to succeed. Tests of refused or unusual files change single bytes or
 * insert chunks and call readMidiData themselves. Some pass the result on, to selectParts or to
 * arrange, and the last one reads by path.
 */
#include "MidiFixture.h"
#include "tab/MidiParts.h"

#include <gtest/gtest.h>

namespace fretlumen::tab
{
namespace
{
using test::midiBytes;
using test::Track;

// A double, because the fixture takes ticks as doubles.
constexpr double quarter = test::ticksPerQuarter;

// On a failed reading this records the error and hands back an empty Score, so the test goes on.
// Tests that index into the parts, meters or tempos must therefore assert their number first.
Score scoreOf (const std::vector<std::uint8_t>& bytes)
{
    ReadResult read = readMidiData (bytes.data(), bytes.size(), "test.mid");
    EXPECT_EQ (read.error, "");
    return read.score ? *read.score : Score{};
}

// A note reduced to its seconds and pitch. The times are compared exactly, without a tolerance, so
// the tests use tempos at which they come out as whole or half seconds.
struct Span
{
    double start, end;
    int pitch;
    bool operator== (const Span& other) const
    {
        return std::equal_to<double>() (start, other.start) && std::equal_to<double>() (end, other.end) &&
               pitch == other.pitch;
    }
};

// GoogleTest finds this by argument-dependent lookup and prints the values in a failure; it has to
// stay in the namespace of Span.
void PrintTo (const Span& span, std::ostream* os)
{
    *os << "{" << span.start << ", " << span.end << ", " << span.pitch << "}";
}

// Keeps the part's own order, so comparing the result also checks how the notes are sorted.
std::vector<Span> secondsOf (const MidiPart& part)
{
    std::vector<Span> spans;
    for (const auto& note : part.notes)
        spans.push_back ({ note.start, note.end, note.pitch });
    return spans;
}

// Keeps the order of the parts, so the comparisons check that as well.
std::vector<std::pair<int, int>> tracksAndChannels (const std::vector<MidiPart>& parts)
{
    std::vector<std::pair<int, int>> found;
    for (const auto& part : parts)
        found.emplace_back (part.track, part.channel);
    return found;
}

//==============================================================================
TEST (MidiParts, appliesTheTempoMapOfAnotherTrack)
{
    // 120 bpm (half a second a quarter) for two quarters, then 60 bpm.
    Track tempo;
    // The change comes at tick 960, after 2 * 0.5 = 1 second. From there a quarter takes a whole
    // second, so the last note, from tick 1440 to 1920, sounds from 2 to 3 seconds.
    tempo.tempo (0, 120).tempo (2 * quarter, 60);
    Track melody ("Lead");
    melody.notes ({ { 1, 60, 0, quarter },
                    { 1, 62, quarter, 2 * quarter },
                    { 1, 64, 2 * quarter, 3 * quarter },
                    { 1, 65, 3 * quarter, 4 * quarter } });

    const Score score = scoreOf (midiBytes ({ tempo, melody }));

    ASSERT_EQ (score.parts.size(), 1u);
    const MidiPart& part = score.parts[0];
    // Tracks count from 1, and the tempo track counts too although it has no notes.
    EXPECT_EQ (part.track, 2);
    EXPECT_EQ (part.channel, 1);
    EXPECT_EQ (part.name, "Lead");
    EXPECT_EQ (secondsOf (part), (std::vector<Span>{ { 0, 0.5, 60 }, { 0.5, 1, 62 }, { 1, 2, 64 }, { 2, 3, 65 } }));
    // Beats are quarters from the start whatever the tempo: 1440 / 480 = 3, while the same note
    // starts at 2 seconds.
    EXPECT_DOUBLE_EQ (part.notes[3].startBeat, 3.0);
    EXPECT_DOUBLE_EQ (part.notes[3].endBeat, 4.0);
}

TEST (MidiParts, makesAPartOfEachTrackAndChannelWithNotes)
{
    // Has no notes, so it gives no part, yet it is among the three tracks counted and moves the
    // others to 2 and 3.
    Track conductor;
    conductor.tempo (0, 100);
    Track mixed;
    // Channel 2 is added first, but the parts are expected with channel 1 before it.
    mixed.notes ({ { 2, 50, 0, quarter }, { 1, 60, 0, quarter } });
    Track single;
    single.notes ({ { 3, 55, quarter, 2 * quarter } });

    const Score formatOne = scoreOf (midiBytes ({ conductor, mixed, single }, 1));
    EXPECT_EQ (formatOne.format, 1);
    EXPECT_EQ (formatOne.numTracks, 3);
    EXPECT_EQ (tracksAndChannels (formatOne.parts), (std::vector<std::pair<int, int>>{ { 2, 1 }, { 2, 2 }, { 3, 3 } }));

    // The same mixed track alone in a format 0 file is track 1, and is still split by channel.
    const Score formatZero = scoreOf (midiBytes ({ mixed }, 0));
    EXPECT_EQ (formatZero.format, 0);
    EXPECT_EQ (tracksAndChannels (formatZero.parts), (std::vector<std::pair<int, int>>{ { 1, 1 }, { 1, 2 } }));
}

TEST (MidiParts, pairsEachNoteOnWithTheNextNoteOffOfItsPitch)
{
    // The events go in one by one because Track::notes would give each note its own Note Off. The
    // text event at the end matters: as the last event, at four quarters, it sets where the
    // unreleased 64 ends.
    Track track;
    track.event (juce::MidiMessage::noteOn (1, 60, (juce::uint8)90), 0)
        .event (juce::MidiMessage::noteOn (1, 60, (juce::uint8)90), quarter)     // struck again: ends the first
        .event (juce::MidiMessage::noteOn (1, 60, (juce::uint8)0), 2 * quarter)  // velocity 0 is a Note Off
        .event (juce::MidiMessage::noteOn (1, 64, (juce::uint8)90), 2 * quarter) // never released
        .event (juce::MidiMessage::noteOff (1, 67), 3 * quarter)                 // released, never pressed
        .event (juce::MidiMessage::noteOn (1, 62, (juce::uint8)90), 3 * quarter) // of no length
        .event (juce::MidiMessage::noteOff (1, 62), 3 * quarter)
        .event (juce::MidiMessage::textMetaEvent (1, "end"), 4 * quarter);
    // At 60 beats a minute a quarter lasts one second, so the spans can be read as quarters.
    Track tempo;
    tempo.tempo (0, 60);

    const Score score = scoreOf (midiBytes ({ tempo, track }));

    ASSERT_EQ (score.parts.size(), 1u);
    // The notes are expected in the order of their ends, not of their starts: 62 from 3 to 3 comes
    // before 64 from 2 to 4. The release of 67 leaves no trace.
    EXPECT_EQ (secondsOf (score.parts[0]),
               (std::vector<Span>{ { 0, 1, 60 }, { 1, 2, 60 }, { 3, 3, 62 }, { 2, 4, 64 } }));
}

TEST (MidiParts, everyNoteOnStartsOneColumnOfTheArrangement)
{
    // 60 is struck again while it sounds; 64 is struck twice at one tick (a doubled note).
    Track track;
    // One Note Off follows the two 64s, yet both must show up among the starts of their column.
    // The second 60 must get a column of its own and not pass for the first one held on.
    track.event (juce::MidiMessage::noteOn (1, 60, (juce::uint8)90), 0)
        .event (juce::MidiMessage::noteOn (1, 60, (juce::uint8)90), quarter)
        .event (juce::MidiMessage::noteOff (1, 60), 2 * quarter)
        .event (juce::MidiMessage::noteOn (1, 64, (juce::uint8)90), 2 * quarter)
        .event (juce::MidiMessage::noteOn (1, 64, (juce::uint8)90), 2 * quarter)
        .event (juce::MidiMessage::noteOff (1, 64), 3 * quarter);

    const Score score = scoreOf (midiBytes ({ track }));
    ASSERT_EQ (score.parts.size(), 1u);
    const Arrangement arranged = arrange (timedNotes (score.parts[0]), standard);

    std::vector<std::vector<int>> starts;
    for (const Column& column : arranged.columns)
        starts.push_back (column.starts);
    // Four Note Ons at three different ticks: three columns, the last with the doubled pitch
    // listed twice.
    EXPECT_EQ (starts, (std::vector<std::vector<int>>{ { 60 }, { 60 }, { 64, 64 } }));
}

TEST (MidiParts, readsTheMetersInQuarterNotes)
{
    Track track;
    // Two bars of 3/4 fill six quarters, so the second meter stands at beat 6.0; its own eighths
    // do not change the unit of the beat.
    track.meter (0, 3, 4).meter (6 * quarter, 6, 8).notes ({ { 1, 60, 0, quarter } });

    const Score score = scoreOf (midiBytes ({ track }, 0));

    ASSERT_EQ (score.timing.meters.size(), 2u);
    EXPECT_EQ (score.timing.meters[0].numerator, 3);
    EXPECT_EQ (score.timing.meters[0].denominator, 4);
    EXPECT_DOUBLE_EQ (score.timing.meters[1].beat, 6.0);
    EXPECT_EQ (score.timing.meters[1].numerator, 6);
    EXPECT_EQ (score.timing.meters[1].denominator, 8);
}

TEST (MidiParts, readsTheTempoMapAndTheResolutionOfTheFile)
{
    // The tempos sit in a track of their own; of two at one tick the later in the file holds.
    static constexpr int division = 96;
    Track tempos, tune;
    // Tick 192 at 96 ticks a quarter is beat 2. The 100 and the 150 share it, and the order they
    // are added in is their order in the file, so only the 150 is left.
    tempos.tempo (0, 90).tempo (2 * division, 100).tempo (2 * division, 150);
    tune.notes ({ { 1, 60, 0, division } });
    const Score score = scoreOf (midiBytes ({ tempos, tune }, 1, division));

    EXPECT_EQ (score.timing.ticksPerQuarter, division);
    ASSERT_EQ (score.timing.tempos.size(), 2u);
    EXPECT_DOUBLE_EQ (score.timing.tempos[0].beat, 0.0);
    // A MIDI tempo is a whole number of microseconds a quarter: 90 becomes 666666, which reads
    // back as about 90.00009. Hence the tolerance.
    EXPECT_NEAR (score.timing.tempos[0].quartersPerMinute, 90.0, 1.0e-3);
    EXPECT_DOUBLE_EQ (score.timing.tempos[1].beat, 2.0);
    EXPECT_NEAR (score.timing.tempos[1].quartersPerMinute, 150.0, 1.0e-3);
}

TEST (MidiParts, namesTrackAsUtf8OnOneLine)
{
    // The raw bytes in the file and the name expected from them. Tabs and control characters turn
    // into spaces, and spaces at either end go, so the C1 control closing the last name leaves
    // nothing behind. The no-break space in the surrogate case is no such space and stays at the
    // end.
    const struct
    {
        std::string raw, name;
    } cases[]{
        { "  Lead\tguitar ", "Lead guitar" },
        { "Gr\xc3\xbcn", "Gr\xc3\xbcn" },             // UTF-8 as it is
        { "Gr\xfcn", "Gr\xc3\xbcn" },                 // Latin-1 read as such
        { std::string ("a\0\xff", 3), "a \xc3\xbf" }, // a NUL does not end the check
        { "\xc0\xaf", "\xc3\x80\xc2\xaf" },           // an overlong form is not UTF-8
        { "\xed\xa0\x80", "\xc3\xad\xc2\xa0" },       // nor a surrogate: i, NBSP, a C1 control
        { "x\xef\xbf\xbfy\xc2\x85", "x y" },          // U+FFFF and a C1 control go
    };
    for (const auto& c : cases)
    {
        // A track name meta event (FF 03, length, text) byte by byte.
        std::vector<juce::uint8> event{ 0xff, 0x03, (juce::uint8)c.raw.size() };
        // Raw bytes let a NUL and broken UTF-8 reach the reader unchanged. The length above is a
        // single byte, which holds for names under 128 bytes; MIDI spreads longer lengths over
        // several.
        event.insert (event.end(), c.raw.begin(), c.raw.end());
        Track track;
        track.event (juce::MidiMessage (event.data(), (int)event.size()), 0).notes ({ { 1, 60, 0, quarter } });
        const Score score = scoreOf (midiBytes ({ track }, 0));
        ASSERT_EQ (score.parts.size(), 1u);
        EXPECT_EQ (score.parts[0].name, c.name) << c.raw;
    }
}

//==============================================================================
TEST (PartSelection, leavesOutTheDrumsUnlessAskedForAndPicksTrackAndChannel)
{
    Track first;
    // Channel 10 is the drum channel of General MIDI.
    first.notes ({ { 10, 36, 0, quarter }, { 1, 60, 0, quarter } });
    Track second;
    second.notes ({ { 2, 62, 0, quarter } });
    const Score score = scoreOf (midiBytes ({ first, second }));

    // A choice is a track and a channel, where 0 leaves that one open. With both open, channel 10
    // is left out; named, it is returned. A track beyond the file's last has an error of its own,
    // apart from the one for a track or channel without the wanted notes.
    const struct
    {
        PartChoice choice;
        std::vector<std::pair<int, int>> parts;
        std::string error;
    } cases[]{
        { {}, { { 1, 1 }, { 2, 2 } }, "" },
        { { 0, 10 }, { { 1, 10 } }, "" },
        { { 2, 0 }, { { 2, 2 } }, "" },
        { { 1, 1 }, { { 1, 1 } }, "" },
        { { 3, 0 }, {}, "there is no track 3 (the file has 2)" },
        { { 0, 5 }, {}, "no notes in channel 5" },
        { { 2, 1 }, {}, "no notes in track 2 on channel 1" },
    };
    for (const auto& c : cases)
    {
        // Names the failing case by its choice, such as "2/1" for track 2 and channel 1.
        SCOPED_TRACE (std::to_string (c.choice.track) + "/" + std::to_string (c.choice.channel));
        const Selection selection = selectParts (score, c.choice);
        EXPECT_EQ (tracksAndChannels (selection.parts), c.parts);
        EXPECT_EQ (selection.error, c.error);
    }
}

//==============================================================================
TEST (MidiParts, refusesWhatIsNotAReadableMidiFileOfFormatZeroOrOne)
{
    Track track;
    track.notes ({ { 1, 60, 0, quarter } });
    // Each broken file below starts as a copy of these bytes. The header takes the first 14: four
    // of name, four of length, then two each for format, number of tracks and time division.
    const auto good = midiBytes ({ track, track });

    auto truncated = good;
    // The last track now announces more bytes than are left.
    truncated.resize (good.size() - 5);
    auto missingTrack = good;
    missingTrack[11] = 3; // the header announces a third track
    auto longUnknownChunk = good;
    const std::vector<std::uint8_t> unknownHeader{ 'X', 'F', 'I', 'H', 0, 0, 1, 0 }; // 256 bytes, 4 there
    longUnknownChunk.insert (longUnknownChunk.begin() + 14, unknownHeader.begin(), unknownHeader.end());
    // Offset 22 is the 14 of the file header plus the 8 of the chunk's own. The two short tracks
    // that follow do not make up the 256 bytes either, so the chunk runs past the end of the data.
    longUnknownChunk.insert (longUnknownChunk.begin() + 22, 4, 0);
    auto noDivision = good;
    noDivision[12] = noDivision[13] = 0; // the header's ticks per quarter note
    auto smpteWithoutSubframes = good;
    // A negative high byte means frames a second and the low byte the ticks in a frame. With 0
    // there, a second has 25 * 0 = 0 ticks and no time can be worked out.
    smpteWithoutSubframes[12] = 0xe7; // -25 frames a second
    smpteWithoutSubframes[13] = 0;
    const std::string text = "MIDI files start with MThd, this is text";

    // The header-only case has the 14 header bytes, which announce two tracks, and nothing after
    // them.
    const struct
    {
        const char* label;
        std::vector<std::uint8_t> bytes;
        std::string error;
    } cases[]{
        { "empty", {}, "'x.mid' is not a MIDI file" },
        { "text", { text.begin(), text.end() }, "'x.mid' is not a MIDI file" },
        { "header only", { good.begin(), good.begin() + 14 }, "'x.mid' is truncated or corrupt" },
        { "truncated", truncated, "'x.mid' is truncated or corrupt" },
        { "a track fewer than announced", missingTrack, "'x.mid' is truncated or corrupt" },
        { "an unknown chunk longer than the file", longUnknownChunk, "'x.mid' is truncated or corrupt" },
        { "format 2", midiBytes ({ track, track }, 2),
          "'x.mid' is a format 2 MIDI file; only formats 0 and 1 are read" },
        { "no time division", noDivision, "'x.mid' is corrupt: its header gives no time division" },
        { "SMPTE without subframes", smpteWithoutSubframes, "'x.mid' is corrupt: its header gives no time division" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        // The name passed with the bytes is the one the message must quote.
        const ReadResult read = readMidiData (c.bytes.data(), c.bytes.size(), "x.mid");
        // A refused file gives a message and no score at all, not the tracks read up to the fault.
        EXPECT_FALSE (read.score.has_value());
        EXPECT_EQ (read.error, c.error);
    }
}

TEST (MidiParts, skipsUnknownChunksAndWhatFollowsTheLastTrack)
{
    Track first ("one"), second ("two");
    first.notes ({ { 1, 60, 0, quarter } });
    second.notes ({ { 2, 64, quarter, 2 * quarter } });
    const auto plain = midiBytes ({ first, second });
    // The reference for the cases below, read by the same reader: they check that the extra bytes
    // change nothing, not that the values themselves are right.
    const auto expected = readMidiData (plain.data(), plain.size(), "x.mid");
    ASSERT_TRUE (expected.score.has_value());

    static constexpr std::ptrdiff_t headerEnd = 14;
    // A complete chunk: a name the format does not define, a length of 3 and three bytes. The
    // reader has to step over exactly those to find the next track.
    const std::vector<std::uint8_t> unknown{ 'X', 'F', 'I', 'H', 0, 0, 0, 3, 'a', 'b', 'c' };
    auto withUnknown = plain;
    withUnknown.insert (withUnknown.begin() + headerEnd, unknown.begin(), unknown.end());
    auto trailing = plain;
    trailing.push_back (0);
    auto trailingChunk = plain;
    trailingChunk.insert (trailingChunk.end(), unknown.begin(), unknown.end());
    auto longerHeader = plain;
    // The first track now begins at offset 16. A reader that took the header as always six bytes
    // long would look for it in the 0x55 filler.
    longerHeader[7] = 8; // two bytes more than the six the format defines
    longerHeader.insert (longerHeader.begin() + headerEnd, 2, 0x55);
    // Twenty bytes before the MIDI header. Both sizes in the wrapper are left at zero, so reading
    // must not depend on them.
    const std::vector<std::uint8_t> riff{ 'R', 'I', 'F', 'F', 0, 0, 0, 0, 'R', 'M', 'I', 'D', 'd', 'a', 't', 'a', 0, 0, 0, 0 };
    auto wrapped = riff;
    wrapped.insert (wrapped.end(), plain.begin(), plain.end());

    const struct
    {
        const char* label;
        std::vector<std::uint8_t> bytes;
    } cases[]{
        { "an unknown chunk before the tracks", withUnknown },
        { "a byte after the last track", trailing },
        { "an unknown chunk after the last track", trailingChunk },
        { "a header longer than six bytes", longerHeader },
        { "a RIFF wrapper", wrapped },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        const ReadResult read = readMidiData (c.bytes.data(), c.bytes.size(), "x.mid");
        // Asserted, as the score is dereferenced next; a failure here ends the whole test, and the
        // remaining cases do not run.
        ASSERT_TRUE (read.score.has_value()) << read.error;
        ASSERT_EQ (read.score->parts.size(), 2u);
        for (size_t p = 0; p < 2; ++p)
        {
            EXPECT_EQ (read.score->parts[p].name, expected.score->parts[p].name);
            ASSERT_EQ (read.score->parts[p].notes.size(), 1u);
            EXPECT_EQ (read.score->parts[p].notes[0].pitch, expected.score->parts[p].notes[0].pitch);
            EXPECT_EQ (read.score->parts[p].notes[0].startBeat, expected.score->parts[p].notes[0].startBeat);
        }
    }
}

TEST (MidiParts, namesTheFileThatCannotBeRead)
{
    const test::TempFolder folder;
    // Only the path is made, never the file; the folder around it does exist.
    const std::string missing = folder.path ("missing.mid");

    EXPECT_EQ (readMidiFile (missing).error, "cannot read '" + missing + "': no such file");
    // An empty name gives the path of the folder itself, which exists but is no file, so the
    // message must differ from the one for a missing file.
    EXPECT_EQ (readMidiFile (folder.path ("")).error, "cannot read '" + folder.path ("") + "': it is a folder");
}

} // namespace
} // namespace fretlumen::tab
