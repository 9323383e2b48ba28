/*
 * Runs the command-line tab program inside the test process, through `runTab`, and checks what a
 * user would see: exit status, standard output, standard error and written files. A typical test
 * builds a small MIDI file from `Track` notes in a temporary folder, passes its path with some
 * options to `run`, and looks for exact pieces of the text, JSON or MusicXML that comes back. Two
 * tests call `parseTuning` directly instead. Each test makes its own folder and each run its own
 * streams, so the tests can run in any order. In the JSON, notes, tunings and frets go from the
 * lowest string up, and -1 marks a string that isn't played.
 */
#include "MidiFixture.h"
#include "tab/TabProgram.h"

#include <gtest/gtest.h>

#include <sstream>

namespace fretlumen::tab
{
namespace
{
using test::Track;

struct Outcome
{
    // 0 for success; the failures in these tests give 2.
    int status;
    std::string out, err;
};

// Takes the arguments without the program's name. The streams are new for each call, so a test can
// run the program several times and compare the outputs.
Outcome run (std::vector<std::string> args)
{
    std::ostringstream out, err;
    const int status = runTab (args, out, err);
    return { status, out.str(), err.str() };
}

/** A folder with one small file: C major held for a quarter at 120 bpm, then G3. */
struct Files
{
    // A member, so that the folder lasts as long as the `Files` object whose `song` path points
    // into it.
    test::TempFolder folder;
    std::string song;

    Files()
    {
        Track track ("Guitar");
        track.tempo (0, 120).notes ({ { 1, 48, 0, 480 }, { 1, 52, 0, 480 }, { 1, 55, 0, 480 }, { 1, 55, 480, 960 } });
        song = folder.write ("song.mid", test::midiBytes ({ track }, 0));
    }
};

TEST (TabProgram, printsTheVersionAndTheUsage)
{
    const Outcome version = run ({ "--version" });
    EXPECT_EQ (version.status, 0);
    EXPECT_EQ (version.out, "fretlumen-tab 0.1.0\n");

    const Outcome help = run ({ "--help" });
    EXPECT_EQ (help.status, 0);
    // `rfind` with position 0 can match only at the very start, so this means "begins with" and
    // leaves the rest of the text free to change. The other tests use it in the same way.
    EXPECT_EQ (help.out.rfind ("Usage: fretlumen-tab [OPTIONS] FILE.mid\n", 0), 0u);
    // The rename that keeps a failed write harmless parts a file from its other names.
    EXPECT_NE (help.out.find ("a file with other hard links is split from them"), std::string::npos);
    EXPECT_EQ (help.err, "");
}

TEST (TabProgram, writesTextToStandardOutputAndOtherFormatsToAFile)
{
    const Files files;
    // No format and no `-o`: text on standard output is the default.
    const Outcome text = run ({ files.song });
    EXPECT_EQ (text.status, 0);
    EXPECT_EQ (text.out.rfind ("Part 1: track 1, channel 1, Guitar\n   C major\n", 0), 0u) << text.out;

    const std::string json = files.folder.path ("song.json");
    // Mixes the two ways to give a value, `--format=json` and `--tuning dropD`, as both must work
    // in one command.
    const Outcome toFile = run ({ "--format=json", "--tuning", "dropD", "-o", json, files.song });
    EXPECT_EQ (toFile.status, 0);
    // With `-o` the document goes to the file alone.
    EXPECT_EQ (toFile.out, "");
    const juce::String written = juce::File (json).loadFileAsString();
    // Drop D lowers only the low E, from 40 to 38; the other five strings are the standard ones.
    EXPECT_TRUE (written.startsWith ("{\"version\":2,\"tuning\":[38,45,50,55,59,64],")) << written;

    const Outcome xml = run ({ "--format", "musicxml", "--track", "1", "--channel", "1", files.song });
    EXPECT_EQ (xml.status, 0);
    EXPECT_NE (xml.out.find ("<score-partwise version=\"4.0\">"), std::string::npos);
}

TEST (TabProgram, movesEachPartByTheSemitonesAskedForOrByTheOctavesThatPutItOnTheNeck)
{
    // A bass line from E1 up, an octave below the guitar's low E, and a melody on the neck.
    test::TempFolder folder;
    Track bass ("Bass"), melody ("Melody");
    bass.notes ({ { 1, 28, 0, 480 }, { 1, 31, 480, 960 }, { 1, 33, 960, 1440 }, { 1, 35, 1440, 1920 } });
    melody.notes ({ { 2, 64, 0, 960 }, { 2, 67, 960, 1920 } });
    const std::string song = folder.write ("parts.mid", test::midiBytes ({ bass, melody }));

    // With auto, the bass needs one octave: 28 + 12 = 40 is the open low E, fret 0, while the
    // melody from 64 already fits and stays. `--transpose` moves both parts, even off the neck (28
    // - 3 = 25). With +12 and auto together the bass is on the neck after the transposition, so no
    // further octave is added and the shift is 12, not 24.
    const struct
    {
        std::vector<std::string> options;
        std::string bass, melody; // each part's shift and first column
    } cases[]{
        { {},
          "\"shift\":0,\"columns\":[\n{\"time\":0,\"notes\":[28],\"starts\":[28],\"frets\":[-1,-1,-1,-1,-1,-1]",
          "\"shift\":0,\"columns\":[\n{\"time\":0,\"notes\":[64]" },
        { { "--octave", "auto" },
          "\"shift\":12,\"columns\":[\n{\"time\":0,\"notes\":[40],\"starts\":[40],\"frets\":[0,-1,-1,-1,-1,-1]",
          "\"shift\":0,\"columns\":[\n{\"time\":0,\"notes\":[64]" },
        { { "--transpose", "-3" },
          "\"shift\":-3,\"columns\":[\n{\"time\":0,\"notes\":[25]",
          "\"shift\":-3,\"columns\":[\n{\"time\":0,\"notes\":[61]" },
        { { "--transpose=+12", "--octave=auto" },
          "\"shift\":12,\"columns\":[\n{\"time\":0,\"notes\":[40]",
          "\"shift\":12,\"columns\":[\n{\"time\":0,\"notes\":[76]" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::PrintToString (c.options));
        auto args = c.options;
        // The options under test come first, the format and the file last.
        args.insert (args.end(), { "--format", "json", song });
        const Outcome outcome = run (args);
        ASSERT_EQ (outcome.status, 0) << outcome.err;
        const auto bassAt = outcome.out.find ("\"name\":\"Bass\"");
        const auto melodyAt = outcome.out.find ("\"name\":\"Melody\"");
        ASSERT_NE (bassAt, std::string::npos);
        ASSERT_NE (melodyAt, std::string::npos);
        // Ties the text to its part: it must start right after `"name":"Bass",`, 14 characters on
        // from where that begins. The same text further on, in the other part, would give another
        // position and fail.
        EXPECT_EQ (outcome.out.find (c.bass, bassAt), bassAt + std::string ("\"name\":\"Bass\",").size())
            << outcome.out;
        EXPECT_EQ (outcome.out.find (c.melody, melodyAt), melodyAt + std::string ("\"name\":\"Melody\",").size())
            << outcome.out;
    }

    // Lifted onto the neck, the whole bass line is placed.
    const Outcome lifted = run ({ "--octave", "auto", "--track", "1", song });
    // `--track 1` leaves the melody out, so the line about dropped notes speaks of the bass alone.
    EXPECT_NE (lifted.out.find ("Dropped notes: none"), std::string::npos) << lifted.out;
}

TEST (TabProgram, writesAMidiGuitarsStringChannelsAsPlayedInEveryFormat)
{
    // On channels 3-8: C major as the barre x 3 5 5 5 3 (strummed over 30 ms), then E4 on the
    // G string at fret 9 and, on the low E string, a note below it; a keyboard on channel 11.
    test::TempFolder folder;
    Track guitar ("Guitar");
    // The first number is the channel: 3 is the high e string and 8 the low E. Channel 7 is then
    // the A string, where 48 - 45 gives fret 3, and channel 5 the G string, where 64 - 55 gives
    // fret 9. On channel 8, pitch 30 lies below the open 40. The strummed notes start 6 ticks
    // apart and still have to form one chord.
    guitar.tempo (0, 120).notes ({ { 7, 48, 0, 480 },
                                   { 6, 55, 6, 480 },
                                   { 5, 60, 12, 480 },
                                   { 4, 64, 18, 480 },
                                   { 3, 67, 24, 480 },
                                   { 5, 64, 480, 960 },
                                   { 8, 30, 480, 960 },
                                   { 11, 72, 0, 960 } });
    const auto song = folder.write ("guitar.mid", test::midiBytes ({ guitar }, 0));

    const Outcome json = run ({ "--string-channels", "3", "--format", "json", song });
    ASSERT_EQ (json.status, 0) << json.err;
    // Says that the strings come from the channels and weren't chosen by the arranger.
    EXPECT_NE (json.out.find ("\"fingering\":\"channels\""), std::string::npos) << json.out;
    EXPECT_NE (json.out.find ("{\"track\":1,\"channel\":3,\"channels\":[3,4,5,6,7,8],\"name\":\"Guitar\""),
               std::string::npos)
        << json.out;
    // One column for the whole strum, although its notes start at five different ticks.
    EXPECT_NE (json.out.find ("\"frets\":[-1,3,5,5,5,3],\"fingers\":[-1,1,2,3,4,1],\"dropped\":[],"
                              "\"refretted\":false,\"chord\":\"C major\","),
               std::string::npos)
        << json.out;
    // A note that its string can't play stays in `notes` and `starts`, is listed in `dropped` and
    // gets no fret. It isn't moved to another string, since the channel fixes the string.
    EXPECT_NE (json.out.find ("\"notes\":[30,64],\"starts\":[30,64],\"frets\":[-1,-1,-1,9,-1,-1],"
                              "\"fingers\":[-1,-1,-1,1,-1,-1],\"dropped\":[30]"),
               std::string::npos)
        << json.out;
    EXPECT_NE (json.out.find ("\"channel\":11,\"name\":\"Guitar\""), std::string::npos) << "the keyboard's part";
    // The six channels make one part; a part for channel 4 would mean that the guitar had been
    // split by channel.
    EXPECT_EQ (json.out.find ("\"channel\":4,"), std::string::npos) << "no part of a single string";

    const Outcome text = run ({ "--string-channels=3", song });
    ASSERT_EQ (text.status, 0) << text.err;
    EXPECT_EQ (text.out.rfind ("Part 1: track 1, channels 3-8, Guitar\n", 0), 0u) << text.out;

    const Outcome xml = run ({ "--string-channels", "3", "--format", "musicxml", song });
    ASSERT_EQ (xml.status, 0) << xml.err;
    // MusicXML counts from the highest string, so the G string is 3 here but the fourth entry in
    // the JSON's `frets`.
    EXPECT_NE (xml.out.find ("<string>3</string><fret>9</fret>"), std::string::npos) << xml.out;

    // Without the option the same file is arranged: no E4 at fret 9 of the G string.
    const Outcome arranged = run ({ "--format", "json", song });
    EXPECT_EQ (arranged.out.find ("[-1,-1,-1,9,-1,-1]"), std::string::npos);

    // Six channels from 12 would end at 17, and MIDI has 16; 11 is the last start that fits.
    const Outcome bad = run ({ "--string-channels", "12", song });
    EXPECT_EQ (bad.status, 2);
    EXPECT_EQ (bad.err, "fretlumen-tab: --string-channels needs the first of six channels, 1 to 11, not '12'\n");
}

TEST (TabProgram, readsSixNotesOrAPresetAsTheTuning)
{
    EXPECT_EQ (parseTuning ("standard"), standard);
    EXPECT_EQ (parseTuning ("dadgad"), dadgad);
    // 0 and 103 are the lowest and highest notes allowed, so both ends of the range are tested.
    // The list below has their neighbours, 104 and -1.
    EXPECT_EQ (parseTuning ("0,45,50,55,59,103"), (Tuning{ 0, 45, 50, 55, 59, 103 }));
    // The parser is strict: names are case-sensitive, spaces aren't skipped, and a missing number
    // between commas or after the last one is an error. Five or seven notes fail because six are
    // expected when no number of strings is given.
    for (const auto* bad : { "", "Standard", "40,45,50,55,59", "40,45,50,55,59,64,69", "40,45,50,55,59,104",
                             "40,45,50,55,59,-1", "40,45,,55,59,64", "40,45,50,55,59,64,", "40, 45,50,55,59,64" })
        EXPECT_FALSE (parseTuning (bad).has_value()) << bad;
}

TEST (TabProgram, readsAsManyNotesAsTheInstrumentHasStrings)
{
    EXPECT_EQ (parseTuning ("28,33,38,43", 4), (Tuning{ 28, 33, 38, 43 }));
    EXPECT_EQ (parseTuning ("30,35,40,45,50,55,59,64", 8), (Tuning{ 30, 35, 40, 45, 50, 55, 59, 64 }));
    // The first two fail because the count is wrong: the preset has six strings, not four, and six
    // notes don't fill seven strings. The last two have the count asked for and still fail, as
    // three and nine strings are outside the four to eight allowed.
    for (const auto& [bad, strings] : { std::pair{ "standard", 4 }, std::pair{ "40,45,50,55,59,64", 7 },
                                        std::pair{ "40,45,50", 3 }, std::pair{ "28,33,38,43,48,53,58,63,68", 9 } })
        EXPECT_FALSE (parseTuning (bad, strings).has_value()) << bad;
}

TEST (TabProgram, writesForTheInstrumentNamedWithAnyOfItsTuningsOrAsManyNotes)
{
    // A1 then D2 over A1.
    test::TempFolder folder;
    Track track ("Line");
    track.notes ({ { 1, 33, 0, 480 }, { 1, 33, 480, 960 }, { 1, 38, 480, 960 } });
    const std::string song = folder.write ("line.mid", test::midiBytes ({ track }, 0));

    const Outcome bass = run ({ "--instrument", "bass", song });
    ASSERT_EQ (bass.status, 0) << bass.err;
    // Pitches 33 and 38 are the open A and D strings of the bass, so both columns are zeros and
    // the second has two.
    EXPECT_NE (bass.out.find ("G|-----|\nD|---0-|\nA|-0-0-|\nE|-----|\n"), std::string::npos) << bass.out;

    // The order of the options must not matter: a tuning's name is looked up for the instrument
    // even when the instrument comes later, so dropD gives a bass 26 instead of 28. Channel 12 is
    // a valid first string channel for a bass, whose four strings end at 15. Five notes without an
    // instrument are taken as a five-string tuning. The `instrument` field is left out for the
    // plain guitar, also when it is named.
    const struct
    {
        std::vector<std::string> options;
        std::string start; // of the JSON document
    } cases[]{
        { { "--instrument", "bass" }, "{\"version\":2,\"tuning\":[28,33,38,43],\"instrument\":\"bass\",\"fingering\"" },
        { { "--tuning", "dropD", "--instrument", "bass" }, "{\"version\":2,\"tuning\":[26,33,38,43],\"instrument\"" },
        { { "--instrument", "guitar7", "--tuning", "dropA" }, "{\"version\":2,\"tuning\":[33,40,45,50,55,59,64]," },
        { { "--instrument", "ukulele", "--tuning", "lowG" }, "{\"version\":2,\"tuning\":[55,60,64,69]," },
        { { "--tuning", "lowG", "--instrument", "ukulele" }, "{\"version\":2,\"tuning\":[55,60,64,69]," },
        { { "--string-channels", "12", "--instrument", "bass" }, "{\"version\":2,\"tuning\":[28,33,38,43]," },
        { { "--tuning", "23,28,33,38,43" }, "{\"version\":2,\"tuning\":[23,28,33,38,43],\"fingering\"" },
        { { "--instrument", "guitar" }, "{\"version\":2,\"tuning\":[40,45,50,55,59,64],\"fingering\"" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::PrintToString (c.options));
        auto args = c.options;
        args.insert (args.end(), { "--format", "json", song });
        const Outcome outcome = run (args);
        ASSERT_EQ (outcome.status, 0) << outcome.err;
        EXPECT_EQ (outcome.out.rfind (c.start, 0), 0u) << outcome.out;
    }
}

TEST (TabProgram, countsTheFretsFromTheCapoAndSaysWhereItIs)
{
    // A, D and E major played with the capo at 2 as the open G, C and D shapes.
    test::TempFolder folder;
    Track track ("Song");
    // Each chord takes 480 ticks, a quarter, and the next starts where it ends.
    double tick = 0;
    for (const std::vector<int>& chord :
         std::vector<std::vector<int>>{ { 45, 49, 52, 57, 61, 69 }, { 50, 54, 57, 62, 66 }, { 52, 59, 64, 68 } })
    {
        for (const int pitch : chord)
            track.notes ({ { 1, pitch, tick, tick + 480 } });
        tick += 480;
    }
    const std::string song = folder.write ("capo.mid", test::midiBytes ({ track }, 0));

    const Outcome text = run ({ "--capo", "2", song });
    ASSERT_EQ (text.status, 0) << text.err;
    EXPECT_EQ (text.out.rfind ("Capo 2\n\nPart 1: track 1, channel 1, Song\n", 0), 0u) << text.out;
    // At capo 2 the open strings sound 42, 47, 52, 57, 61 and 66. The first chord, 45 49 52 57 61
    // 69, is therefore 3 2 0 0 0 3 from the low string up: the open G shape, which sounds as A.
    EXPECT_NE (text.out.find ("e|-3-0------2------|\nB|-0-1------3------|\nG|-0-0------2------|\n"
                              "D|-0-2------0------|\nA|-2-3-------------|\nE|-3---------------|\n"),
               std::string::npos)
        << text.out;

    const Outcome json = run ({ "--capo=2", "--format", "json", song });
    // The tuning stays that of the strings without the capo, which has a field of its own; a
    // reader has to add the two.
    EXPECT_EQ (json.out.rfind ("{\"version\":2,\"tuning\":[40,45,50,55,59,64],\"capo\":2,\"fingering\"", 0), 0u)
        << json.out;
    // 52 is the D string at the capo, 50 + 2, so its fret is 0 and not 2.
    EXPECT_NE (json.out.find ("\"notes\":[52,59,64,68],\"starts\":[52,59,64,68],\"frets\":[-1,-1,0,2,3,2],"),
               std::string::npos)
        << json.out;

    const Outcome xml = run ({ "--capo", "2", "--format", "musicxml", song });
    EXPECT_NE (xml.out.find ("</staff-tuning><capo>2</capo></staff-details>"), std::string::npos) << xml.out;
    // The pitch is the one that sounds, A, while the fret below belongs to the G shape: string 6
    // at fret 3 is 40 + 2 + 3 = 45.
    EXPECT_NE (xml.out.find ("<pitch><step>A</step><octave>2</octave></pitch>"), std::string::npos) << xml.out;
    EXPECT_NE (xml.out.find ("<string>6</string><fret>3</fret>"), std::string::npos) << xml.out;

    // Without the option there is no capo; auto finds this one, as the song's open shapes
    // want, and says that it chose it.
    const Outcome none = run ({ "--format", "json", song });
    // The field is absent, not 0, when no capo is used.
    EXPECT_EQ (none.out.find ("\"capo\""), std::string::npos);
    const Outcome chosen = run ({ "--capo", "auto", song });
    ASSERT_EQ (chosen.status, 0) << chosen.err;
    EXPECT_EQ (chosen.out.rfind ("Capo 2 (chosen for the most open-position playing)\n\nPart 1", 0), 0u) << chosen.out;
    // Past that line it is the tab of the capo given by hand.
    const Outcome given = run ({ "--capo", "2", song });
    // Drops the first line, which differs between the two runs, by cutting at the first blank
    // line. The `min` turns "not found" into the text's length, so a text without a blank line
    // gives an empty string instead of an exception from `substr`.
    const auto parts = [] (const std::string& text)
    { return text.substr (std::min (text.find ("\n\n"), text.size())); };
    EXPECT_EQ (parts (chosen.out), parts (given.out));
}

TEST (TabProgram, placesAMidiGuitarsSevenStringChannelsAndCountsTheirFretsFromTheCapo)
{
    // Channels 1-7 of a seven-string guitar: the low B open, then G4 on string 1 (channel 1).
    test::TempFolder folder;
    Track guitar ("Seven");
    guitar.notes ({ { 7, 35, 0, 480 }, { 1, 67, 480, 960 } });
    const auto song = folder.write ("seven.mid", test::midiBytes ({ guitar }, 0));

    const Outcome json = run ({ "--instrument", "guitar7", "--string-channels", "1", "--format", "json", song });
    ASSERT_EQ (json.status, 0) << json.err;
    // The instrument sets how many channels are taken: seven from channel 1, where a six-string
    // guitar would take six.
    EXPECT_NE (json.out.find ("\"channels\":[1,2,3,4,5,6,7]"), std::string::npos) << json.out;
    EXPECT_NE (json.out.find ("\"frets\":[0,-1,-1,-1,-1,-1,-1]"), std::string::npos) << json.out;
    EXPECT_NE (json.out.find ("\"frets\":[-1,-1,-1,-1,-1,-1,3]"), std::string::npos) << json.out;

    // With the capo at 2 the open B is below it: no string plays it.
    const Outcome capo = run ({ "--instrument=guitar7", "--capo=2", "--string-channels=1", "--format=json", song });
    // The capo raises the low B string to 37, so 35 is dropped and the column keeps no fret at
    // all.
    EXPECT_NE (capo.out.find ("\"frets\":[-1,-1,-1,-1,-1,-1,-1],\"fingers\":[-1,-1,-1,-1,-1,-1,-1],\"dropped\":[35]"),
               std::string::npos)
        << capo.out;
    // Pitch 67 is fret 3 from the nut, 64 + 3, and so fret 1 from the capo.
    EXPECT_NE (capo.out.find ("\"frets\":[-1,-1,-1,-1,-1,-1,1]"), std::string::npos) << capo.out;

    // Seven channels from 11 would end at 17, so the last valid start is one lower than for six
    // strings.
    const Outcome bad = run ({ "--instrument", "guitar7", "--string-channels", "11", song });
    EXPECT_EQ (bad.err, "fretlumen-tab: --string-channels needs the first of seven channels, 1 to 10, not '11'\n");
}

TEST (TabProgram, failsWithOneLineStatusTwoAndNoFile)
{
    const Files files;
    const std::string out = files.folder.path ("out.txt");
    const std::string missing = files.folder.path ("missing.mid");
    // Four bytes that aren't a MIDI file: the path exists, so the error must come from the
    // content.
    const std::string junk = files.folder.write ("junk.mid", { 'j', 'u', 'n', 'k' });

    // Most messages name the value that was refused, and those for a bad tuning list only what the
    // chosen instrument accepts. Six good notes for a bass are a different error from a bad
    // tuning, as the list itself is valid. Where a case has both `-o` and a fault, the fault
    // stands before it or after it, and neither order may create the file.
    const struct
    {
        std::vector<std::string> args;
        std::string error;
    } cases[]{
        { { "-o", out }, "no MIDI file given (see --help)" },
        { { "--frets", "-o", out, files.song }, "unknown option '--frets' (see --help)" },
        { { "--format=pdf", "-o", out, files.song }, "unknown format 'pdf': use text, json or musicxml" },
        { { "--tuning", "40,45", "-o", out, files.song },
          "bad tuning '40,45': use standard, dropD, dadgad or four to eight MIDI notes 0-103 such as "
          "40,45,50,55,59,64" },
        { { "--instrument", "bass", "--tuning", "40,45", "-o", out, files.song },
          "bad tuning '40,45': use standard, dropD or four MIDI notes 0-103 such as 28,33,38,43" },
        { { "--instrument", "ukulele", "--tuning", "dadgad", "-o", out, files.song },
          "bad tuning 'dadgad': use standard, lowG or four MIDI notes 0-103 such as 67,60,64,69" },
        { { "--tuning", "40,45,50,55,59,64", "--instrument", "bass", "-o", out, files.song },
          "--tuning '40,45,50,55,59,64' has six strings but a bass has four" },
        { { "--instrument", "banjo", "-o", out, files.song },
          "unknown instrument 'banjo': use guitar, guitar7, guitar8, baritone, bass, bass5 or ukulele" },
        { { "--capo", "13", "-o", out, files.song }, "--capo needs a fret from 0 to 12 or auto, not '13'" },
        { { "--track", "0", "-o", out, files.song }, "--track needs a track number from 1 up, not '0'" },
        { { "--channel", "17", "-o", out, files.song }, "--channel needs a MIDI channel from 1 to 16, not '17'" },
        { { "--transpose", "128", "-o", out, files.song }, "--transpose needs semitones from -127 to 127, not '128'" },
        { { "--transpose=-2.5", "-o", out, files.song }, "--transpose needs semitones from -127 to 127, not '-2.5'" },
        { { "--octave", "2", "-o", out, files.song }, "--octave takes auto, not '2'" },
        { { "-o", out, files.song, "--track" }, "missing value for --track" },
        { { "-o", out, files.song, files.song },
          "more than one MIDI file given: '" + files.song + "' and '" + files.song + "'" },
        { { "-o", out, missing }, "cannot read '" + missing + "': no such file" },
        { { "-o", out, junk }, "'" + junk + "' is not a MIDI file" },
        { { "--track", "2", "-o", out, files.song }, "'" + files.song + "': there is no track 2 (the file has 1)" },
        { { "--channel", "3", "-o", out, files.song }, "'" + files.song + "': no notes in channel 3" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.error);
        const Outcome failed = run (c.args);
        EXPECT_EQ (failed.status, 2);
        // The whole of standard error is compared, so a second line or a missing prefix fails too.
        EXPECT_EQ (failed.err, "fretlumen-tab: " + c.error + "\n");
        EXPECT_EQ (failed.out, "");
        // All cases share this path, and the check after each one shows which of them left a file.
        EXPECT_FALSE (juce::File (out).exists());
    }
}

TEST (TabProgram, leavesNoFileBehindWhenItCannotWrite)
{
    const Files files;
    // The parent folder doesn't exist, and the program must not make it.
    const std::string out = files.folder.path ("no-such-folder/out.txt");
    const Outcome failed = run ({ "-o", out, files.song });

    EXPECT_EQ (failed.status, 2);
    // The reason after the colon is left open; the test fixes only the part that names the file.
    EXPECT_EQ (failed.err.rfind ("fretlumen-tab: cannot write '" + out + "': ", 0), 0u) << failed.err;
    EXPECT_FALSE (juce::File (out).exists());
}

TEST (TabProgram, writesAMidiGuitarsBendsOnTheirFretsAndEachBentNotesCurve)
{
    const test::TempFolder folder;
    const std::string bent = folder.write ("bent.mid", test::midiBytes ({ test::bentGuitar() }));
    // The same fixture with its bends turned off, to compare with at the end.
    const std::string unbent = folder.write ("unbent.mid", test::midiBytes ({ test::bentGuitar (false) }));

    // A half fret takes one column, as a digit does.
    const Outcome text = run ({ "--string-channels", "1", bent });
    // The half sign is two bytes in UTF-8 but one character on screen, so the top line is one byte
    // longer than the others although the bars stand under each other. The columns have to be
    // padded by characters, not bytes.
    EXPECT_EQ (text.out, "Part 1: track 1, channels 1-6, Guitar\n\n"
                         "e|-----------5b5\xc2\xbd------|-10-----------|\n"
                         "B|-------8b9-----------|-10b12--------|\n"
                         "G|-7b9r7---------------|-------7pb9r7-|\n"
                         "D|----------------7b13-|--------------|\n"
                         "A|---------------------|--------------|\n"
                         "E|---------------------|--------------|\n\n"
                         "Dropped notes: none\n");

    // The curve of the first bend on the G string (index 3), at the beats where the wheel moved.
    const Outcome json = run ({ "--string-channels", "1", "--format", "json", bent });
    // Each pair is a beat from the note's start and the bend in semitones: up to 2 at half a beat
    // and back to 0 at 0.875, which the text writes as 7b9r7. Strings without a bend have null.
    EXPECT_NE (json.out.find ("\"beats\":1,\"bends\":[null,null,null,[[0,0],[0.25,1.000122],[0.5,2],"
                              "[0.75,1.000122],[0.875,0]],null,null]}"),
               std::string::npos)
        << json.out;

    // Without the bends the document is the same, byte for byte.
    std::istringstream lines (json.out);
    std::string withoutBends;
    for (std::string line; std::getline (lines, line);)
    {
        // Removes from the comma before `bends` through the last `]` of the line. The closing
        // brace stays, because the length stops one character into `]}`:
        // `"beats":1,"bends":[...]}` becomes `"beats":1}`.
        if (const auto at = line.find (",\"bends\":"); at != std::string::npos)
            line.erase (at, line.rfind ("]}") + 1 - at);
        // `getline` takes off the line break, which has to go back for a comparison of the whole
        // text.
        withoutBends += line + "\n";
    }
    EXPECT_EQ (withoutBends, run ({ "--string-channels", "1", "--format", "json", unbent }).out);
}
} // namespace
} // namespace fretlumen::tab

namespace fretlumen::tab
{
namespace
{
/** F, Bb and C major, a bar each, on the part's track; its key signature where one is given. */
std::vector<Track> progression (const std::optional<juce::MidiMessage>& signature, bool onConductorTrack)
{
    // The conductor track has the tempo and no notes, so a key signature on it has to reach a part
    // on another track.
    Track conductor, guitar ("Guitar");
    conductor.tempo (0, 120);
    if (signature)
        (onConductorTrack ? conductor : guitar).event (*signature, 0);
    // A bar is 1920 ticks, four quarters of 480. The second chord, 46 50 53, is the one whose
    // spelling depends on the key: 46 is Bb or A#.
    guitar.notes ({ { 1, 53, 0, 1920 },
                    { 1, 57, 0, 1920 },
                    { 1, 60, 0, 1920 },
                    { 1, 46, 1920, 3840 },
                    { 1, 50, 1920, 3840 },
                    { 1, 53, 1920, 3840 },
                    { 1, 48, 3840, 5760 },
                    { 1, 52, 3840, 5760 },
                    { 1, 55, 3840, 5760 } });
    return { conductor, guitar };
}

TEST (TabProgram, spellsEachPartInTheFilesKeyElseInItsEstimatedKeyOrTheKeyGiven)
{
    using juce::MidiMessage;
    // One source of the key and what it does to all three formats.
    struct Case
    {
        const char* what;
        std::optional<MidiMessage> signature;
        bool onConductorTrack;
        std::vector<std::string> options;
        const char* key;
        // "given" for `--key`, "file" for a signature in the MIDI file, "estimated" when there is
        // neither.
        const char* source;
        const char* secondChord;
        // Sharps count up and flats down, so F major and D minor are both -1.
        const char* fifths;
        const char* secondRoot; // the Bb's pitch as the MusicXML writes it
    };
    // The order of precedence is `--key`, then the file's signature, then the estimate: in the
    // fourth case B major replaces the file's F major. A transposition moves the file's key as
    // well: up two semitones is two fifths more, so -1 becomes 1, and pitch 46 becomes 48, a plain
    // C that needs no alter.
    const Case cases[]{
        { "no signature",
          std::nullopt,
          false,
          {},
          "F major",
          "estimated",
          "Bb major",
          "-1",
          "<step>B</step><alter>-1</alter>" },
        { "the part's own",
          MidiMessage::keySignatureMetaEvent (-1, true),
          false,
          {},
          "D minor",
          "file",
          "Bb major",
          "-1",
          "<step>B</step><alter>-1</alter>" },
        // A signature wins over the notes, spelling and all: six sharps write the Bb as A#.
        { "the conductor track's",
          MidiMessage::keySignatureMetaEvent (6, false),
          true,
          {},
          "F# major",
          "file",
          "A# major",
          "6",
          "<step>A</step><alter>1</alter>" },
        { "given",
          MidiMessage::keySignatureMetaEvent (-1, false),
          false,
          { "--key", "B" },
          "B major",
          "given",
          "A# major",
          "5",
          "<step>A</step><alter>1</alter>" },
        // Moved up a tone, the file's F major is G major: G, C and D.
        { "transposed",
          MidiMessage::keySignatureMetaEvent (-1, false),
          false,
          { "--transpose", "2" },
          "G major",
          "file",
          "C major",
          "1",
          "<step>C</step>" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        test::TempFolder folder;
        const auto song = folder.write ("song.mid", test::midiBytes (progression (c.signature, c.onConductorTrack)));
        // The same song and options for each format, so the three outputs must agree on one key.
        const auto runWith = [&] (const char* format)
        {
            auto args = c.options;
            args.insert (args.end(), { "--format", format, song });
            return run (args);
        };

        const Outcome json = runWith ("json");
        ASSERT_EQ (json.status, 0) << json.err;
        // The closing brace belongs to the text looked for: the key and its source must be the
        // last fields of their object.
        EXPECT_NE (json.out.find (std::string ("\"key\":\"") + c.key + "\",\"keySource\":\"" + c.source + "\"}"),
                   std::string::npos)
            << json.out;
        EXPECT_NE (json.out.find (std::string ("\"chord\":\"") + c.secondChord + "\""), std::string::npos) << json.out;

        const Outcome text = runWith ("text");
        EXPECT_NE (text.out.find (c.secondChord), std::string::npos) << text.out;

        const Outcome xml = runWith ("musicxml");
        // Only the start of `mode` is looked for; its value isn't checked here.
        EXPECT_NE (xml.out.find (std::string ("<key><fifths>") + c.fifths + "</fifths><mode>"), std::string::npos)
            << xml.out;
        EXPECT_NE (xml.out.find (std::string ("<pitch>") + c.secondRoot + "<octave>"), std::string::npos) << xml.out;
    }

    // No such file was written for this run. The error is about the key, so the options are
    // checked before the file is opened.
    const Outcome bad = run ({ "--key", "H major", "song.mid" });
    EXPECT_EQ (bad.status, 2);
    EXPECT_EQ (bad.err, "fretlumen-tab: bad key 'H major': use a note A-G, with # or b, and major or minor, such as "
                        "F, Bb minor or f#m (at most seven sharps or flats)\n");
}

TEST (TabProgram, writesTheFingersUnderTheTabAndIntoTheMusicXmlWhenAsked)
{
    // An F barre, then the open D string alone.
    test::TempFolder folder;
    Track guitar ("Guitar");
    guitar.notes ({ { 1, 41, 0, 480 },
                    { 1, 48, 0, 480 },
                    { 1, 53, 0, 480 },
                    { 1, 57, 0, 480 },
                    { 1, 60, 0, 480 },
                    { 1, 65, 0, 480 },
                    { 1, 50, 480, 960 } });
    const auto song = folder.write ("barre.mid", test::midiBytes ({ guitar }, 0));

    const Outcome json = run ({ "--format", "json", song });
    // The JSON has the fingers without being asked. Finger 1 appears three times, as it holds fret
    // 1 on three strings in the barre.
    EXPECT_NE (json.out.find ("\"frets\":[1,3,3,2,1,1],\"fingers\":[1,3,4,2,1,1]"), std::string::npos) << json.out;

    const Outcome plain = run ({ song });
    const Outcome text = run ({ "--fingers", song });
    ASSERT_EQ (text.status, 0) << text.err;
    // Text leaves the fingers out unless the option is given.
    EXPECT_EQ (plain.out.find ("134211"), std::string::npos);
    // The row lists the fingers from the low E string to the high one, side by side under their
    // chord, so the chord's column is widened to six characters. The open D string has no finger
    // and shows as 0.
    EXPECT_NE (text.out.find ("E|-1--------|\n   134211 0\n"), std::string::npos) << text.out;

    const Outcome xml = run ({ "--fingers", "--format", "musicxml", song });
    // String 5 is the A string, second from the bottom: fret 3, finger 3, the second entries of
    // the JSON's two lists.
    EXPECT_NE (xml.out.find ("<string>5</string><fret>3</fret><fingering>3</fingering>"), std::string::npos) << xml.out;
    EXPECT_EQ (run ({ "--format", "musicxml", song }).out.find ("<fingering>"), std::string::npos);
}
} // namespace
} // namespace fretlumen::tab
