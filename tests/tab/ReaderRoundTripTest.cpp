// The MusicXML documents as the programs that open them read them: Debian's
// MuseScore 3, MuseScore's current score library (webmscore, from npm) and the
// alphaTab tablature library (npm) each read a few small generated tabs, and
// every note must come back at its onset, with its length and pitch, and (where
// the reader keeps them) on its string and fret; so must the tempos and the time
// signatures. scripts/install-readers.sh puts the npm readers in the build
// folder; the openmsx pass over real music runs on demand (see the end).

#include "MidiFixture.h"
#include "MusicXmlNotes.h"
#include "OpenMsxFiles.h"
#include "RhythmCases.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>

#ifndef FRETLUMEN_READER_SCRIPTS
#error "FRETLUMEN_READER_SCRIPTS must name the folder of the reader scripts"
#endif
#ifndef FRETLUMEN_READER_MODULES
#error "FRETLUMEN_READER_MODULES must name the folder the npm readers are installed in"
#endif

namespace fretlumen::tab
{
namespace
{
using test::Quarters;
using test::ReadScore;

/** Runs a shell command; its output goes to `log`. */
bool run (const std::string& command, const juce::File& log)
{
    // The order of the redirections matters: standard output goes to the log first, then `2>&1`
    // sends standard error after it, so what a program prints on failing is in the file that
    // `failed` quotes.
    const std::string line = command + " > '" + log.getFullPathName().toStdString() + "' 2>&1";
    // A shell that can't find the program also returns a status other than 0, so a missing reader
    // counts as a failed run.
    return std::system (line.c_str()) == 0;
}

// Single quotes keep spaces, dollar signs and the like in a path from being read by the shell.
std::string quoted (const juce::File& file)
{
    return "'" + file.getFullPathName().toStdString() + "'";
}

// One row of the `readers` table. The flags say what the reader loses, so that a test compares
// what can survive and still checks the rest.
struct Reader
{
    const char* name;
    // When false, `compare` leaves both numbers out of the note texts, so a note on another string
    // still counts as kept.
    bool keepsPlaces; // string and fret
    bool keepsBends;
    // Writes its files into `folder` and reports trouble in the score's `error` instead of
    // throwing, so the caller must check that before the notes.
    ReadScore (*read) (const juce::File& ours, const juce::File& folder);
    bool readsCapo = true; // else it keeps the pitches and strings and counts the frets from the nut
};

// A score without notes whose error is never empty, even when the log is: the words before the
// colon are always there.
ReadScore failed (const std::string& what, const juce::File& log)
{
    ReadScore score;
    score.error = what + ": " + log.loadFileAsString().toStdString();
    return score;
}

// Lets the program import our document and export it again, then reads the export with the parser
// that also reads ours, so both sides of a comparison go through the same rules. For
// chords.musicxml the export is chords.mscore3.musicxml, beside the original.
ReadScore throughMuseScore3 (const juce::File& ours, const juce::File& folder)
{
    // Offscreen: it converts without a display.
    const auto back = folder.getChildFile (ours.getFileNameWithoutExtension() + ".mscore3.musicxml");
    const auto log = folder.getChildFile ("mscore3.log");
    // Both conditions count: a program may end with status 0 and write nothing. The export carries
    // the case's own name, so the file of an earlier case can't pass for this one.
    if (!run ("QT_QPA_PLATFORM=offscreen mscore3 -o " + quoted (back) + " " + quoted (ours), log) || !back.exists())
        return failed ("mscore3 failed", log);
    return test::readMusicXml (back);
}

// Leaves the last quote open on purpose: the caller adds the script's name and closes it, as in
// `webmscore.cjs' `. NODE_PATH lets the scripts find packages that are installed outside their own
// folder.
std::string node()
{
    return std::string ("NODE_PATH='") + FRETLUMEN_READER_MODULES + "' node '" + FRETLUMEN_READER_SCRIPTS + "/";
}

// The same round trip as through MuseScore 3, but a node script does the import and export; it
// takes the input path, then the output path.
ReadScore throughWebMscore (const juce::File& ours, const juce::File& folder)
{
    const auto back = folder.getChildFile (ours.getFileNameWithoutExtension() + ".webmscore.musicxml");
    const auto log = folder.getChildFile ("webmscore.log");
    if (!run (node() + "webmscore.cjs' " + quoted (ours) + " " + quoted (back), log) || !back.exists())
        return failed ("webmscore failed (scripts/install-readers.sh installs it)", log);
    return test::readMusicXml (back);
}

// This reader writes no MusicXML. Its script prints what it read as JSON, so the log is the data
// here, and after a failed run the same file holds the message.
ReadScore throughAlphaTab (const juce::File& ours, const juce::File& folder)
{
    const auto log = folder.getChildFile ("alphatab.json");
    if (!run (node() + "alphatab.cjs' " + quoted (ours), log))
        return failed ("alphaTab failed (scripts/install-readers.sh installs it)", log);

    ReadScore score;
    const juce::var read = juce::JSON::parse (log);
    const auto ticks = (std::int64_t) (int)read["ticksPerQuarter"];
    // Turns ticks into a reduced fraction: at 960 ticks a quarter, 320 becomes 1/3. Reduction
    // matters because `Quarters` compares numerator and denominator as they stand.
    const auto at = [ticks] (const juce::var& value) { return Quarters::of ((std::int64_t) (double)value, ticks); };
    if (const auto* notes = read["notes"].getArray())
        for (const auto& n : *notes)
        {
            // Joined with single spaces like the result of `bendLevels`, since bends are compared
            // as text. A note whose seventh item is no array keeps an empty bend, the mark of an
            // unbent note.
            std::string bend;
            if (const auto* levels = n[6].getArray())
                for (const auto& level : *levels)
                    bend += (bend.empty() ? "" : " ") + std::to_string ((int)level);
            // The script's order is part, onset, length, pitch, string, fret, and it has to match
            // the fields of `SoundingNote`, which are filled by position.
            score.notes.push_back ({ (int)n[0], at (n[1]), at (n[2]), (int)n[3], (int)n[4], (int)n[5], bend });
        }
    if (const auto* tempos = read["tempos"].getArray())
        for (const auto& t : *tempos)
            score.tempos.emplace_back (at (t[0]), (double)t[1]);
    // Only changes of metre are kept, as a score writes them: 3/4 at 0, 3/4 at 3 and 6/8 at 6 give
    // "0 3/4" and "6 6/8". The first one differs from the empty start and so goes in.
    std::string meter;
    if (const auto* meters = read["meters"].getArray())
        for (const auto& m : *meters)
            if (const std::string now = std::to_string ((int)m[1]) + "/" + std::to_string ((int)m[2]); now != meter)
            {
                score.meters.push_back (at (m[0]).text() + " " + now);
                meter = now;
            }
    // `readMusicXml` does this itself; a score filled by hand needs it here, because `compare`
    // pairs the tempos by index.
    test::normalise (score);
    // Also catches output that isn't JSON: it parses to an empty value, which has no arrays to
    // read notes from.
    if (score.notes.empty())
        score.error = "alphaTab read no notes: " + log.loadFileAsString().toStdString();
    return score;
}

// Neither MuseScore reads a <bend> from MusicXML (3.2 and 4.0, webmscore's, drop it on import).
const Reader readers[]{
    { "MuseScore 3", false, false, throughMuseScore3 },
    { "webmscore", true, false, throughWebMscore, false },
    { "alphaTab", true, true, throughAlphaTab },
};

// The verdict on one round trip. Empty `differences` means that all matched; the two counts serve
// the percentages of the openmsx pass.
struct Comparison
{
    size_t notes = 0; // ours
    size_t kept = 0;  // came back the same
    std::string differences;
};

/** Every note of ours against the reader's; a few differences are listed. */
Comparison compare (const ReadScore& ours, const ReadScore& back, bool places, bool bends = false)
{
    // Limits the text only. `kept` is counted from the full lists, and the first difference always
    // gets in, so a long list can't hide a failure.
    static constexpr int listed = 8;
    Comparison result;
    result.notes = ours.notes.size();
    if (!back.error.empty())
    {
        // With a reader's error `kept` stays 0, so a failed run counts as every note lost.
        result.differences = back.error;
        return result;
    }
    // One counter for notes, metres and tempos together: after eight lost notes, a wrong tempo is
    // no longer listed.
    int shown = 0;
    const auto note = [&result, &shown] (const std::string& text)
    {
        if (shown++ < listed)
            result.differences += text + "\n";
    };

    // Notes are matched whole, as a multiset: one lost or added note shows as itself.
    const auto texts = [places, bends] (const ReadScore& score)
    {
        std::vector<std::string> all;
        for (const auto& n : score.notes)
            all.push_back (n.text (places, bends));
        // `set_difference` needs both lists in the same order. Sorting the texts gives that,
        // though not the order of time: "at 10" comes before "at 2".
        std::sort (all.begin(), all.end());
        return all;
    };
    const auto written = texts (ours), read = texts (back);
    std::vector<std::string> lost, added;
    // Counts copies: a note written twice and read once is lost once. A note that only moved shows
    // up twice, as lost at its old onset and as read at its new one.
    std::set_difference (written.begin(), written.end(), read.begin(), read.end(), std::back_inserter (lost));
    std::set_difference (read.begin(), read.end(), written.begin(), written.end(), std::back_inserter (added));
    // Added notes don't lower this: of ten written notes with one moved, nine are kept.
    result.kept = written.size() - lost.size();
    for (const auto& n : lost)
        note ("lost " + n);
    for (const auto& n : added)
        note ("read " + n);

    if (back.meters != ours.meters)
    {
        std::string wrote, read;
        for (const auto& m : ours.meters)
            wrote += " [" + m + "]";
        for (const auto& m : back.meters)
            read += " [" + m + "]";
        note ("time signatures: wrote" + wrote + ", read" + read);
    }
    // Applies to the tempo value alone, in quarters a minute; the onsets must agree exactly.
    static constexpr double tempoTolerance = 0.01;
    // The sizes come first, and the loop runs only while `tempos` holds, so `back.tempos[i]` is
    // never read past its end.
    bool tempos = back.tempos.size() == ours.tempos.size();
    for (size_t i = 0; tempos && i < ours.tempos.size(); ++i)
        tempos = ours.tempos[i].first == back.tempos[i].first &&
                 std::abs (ours.tempos[i].second - back.tempos[i].second) < tempoTolerance;
    if (!tempos)
    {
        std::string wrote, read;
        for (const auto& [at, value] : ours.tempos)
            wrote += " " + std::to_string (value) + "@" + at.text();
        for (const auto& [at, value] : back.tempos)
            read += " " + std::to_string (value) + "@" + at.text();
        note ("tempos: wrote" + wrote + ", read" + read);
    }
    return result;
}

/** Our MusicXML of a MIDI file, written into the folder. */
juce::File writeOurs (const std::vector<std::uint8_t>& midi, const juce::File& folder, const std::string& name,
                      const Tuning& tuning = standard, int capo = 0, const PartChoice& choice = {})
{
    const MusicXmlResult xml = test::musicXmlOf (midi, tuning, capo, choice);
    // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
    // returns a value. The file is written all the same.
    EXPECT_EQ (xml.error, "");
    const auto file = folder.getChildFile (name + ".musicxml");
    file.replaceWithText (xml.document);
    return file;
}

// The expected score is our own document read back, not the MIDI notes. So this test is about what
// the readers make of the document, not about how the notes were arranged.
TEST (ReaderRoundTrip, everyReaderKeepsEveryNoteTempoAndTimeSignature)
{
    const test::TempFolder folder;
    for (const test::RhythmCase& c : test::rhythmCases())
    {
        SCOPED_TRACE (c.name);
        const auto ours = writeOurs (test::midiBytes ({ c.track() }), folder.folder, c.name);
        const ReadScore written = test::readMusicXml (ours);
        ASSERT_EQ (written.error, "");
        // Without this, a document with no notes could match a reader that found none.
        ASSERT_FALSE (written.notes.empty());

        for (const Reader& reader : readers)
        {
            SCOPED_TRACE (reader.name);
            const ReadScore back = reader.read (ours, folder.folder);
            // Ends the whole test, so a reader that isn't installed stops it at the first case,
            // with its log as the message.
            ASSERT_EQ (back.error, "");
            const Comparison comparison = compare (written, back, reader.keepsPlaces);
            EXPECT_EQ (comparison.differences, "");
        }
    }
}

TEST (ReaderRoundTrip, theTabReadersKeepEveryStringAndFretOfOtherInstrumentsAndOfACapo)
{
    const struct
    {
        const char* name;
        Tuning tuning;
        int capo;
        // MIDI pitches that sound together, each column for its whole quarter.
        std::vector<std::vector<int>> columns; // one a quarter note
    } cases[]{
        { "bass",
          instrumentInfo (Instrument::bass).standardTuning(),
          0,
          { { 28 }, { 31 }, { 33 }, { 35 }, { 38 }, { 40 }, { 43 }, { 45 }, { 33, 40 }, { 47 } } },
        { "seven strings",
          instrumentInfo (Instrument::guitar7).standardTuning(),
          0,
          { { 35 }, { 35 }, { 36, 43 }, { 35 }, { 38, 45 }, { 40, 47, 52 }, { 64 }, { 71 } } },
        // Re-entrant: the G string above the C string, on the bottom line all the same.
        { "ukulele",
          instrumentInfo (Instrument::ukulele).standardTuning(),
          0,
          { { 60, 64, 67, 72 }, { 62, 65, 67, 71 }, { 60, 64, 67, 69 }, { 67 }, { 60 }, { 76 } } },
        { "capo",
          standard,
          2,
          { { 45, 49, 52, 57, 61, 69 }, { 50, 54, 57, 62, 66 }, { 52, 59, 64, 68 }, { 42 }, { 66 } } },
    };
    const test::TempFolder folder;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        test::Track track ("Part");
        // Column i lasts from tick 480 i to 480 (i + 1), so column 2 fills 960 to 1440.
        for (size_t i = 0; i < c.columns.size(); ++i)
            for (const int pitch : c.columns[i])
                track.notes ({ { 1, pitch, 480.0 * (double)i, 480.0 * (double)(i + 1) } });
        const auto ours = writeOurs (test::midiBytes ({ track }), folder.folder, c.name, c.tuning, c.capo);
        const ReadScore written = test::readMusicXml (ours);
        ASSERT_EQ (written.error, "");
        size_t notes = 0;
        for (const auto& column : c.columns)
            notes += column.size();
        // A note that found no string would be missing from both sides of the comparison and go
        // unnoticed. The bass line must give 11 notes: nine single ones and a pair.
        ASSERT_EQ (written.notes.size(), notes);

        // What a reader with `readsCapo` false should return: at capo 2, our open string 0 becomes
        // fret 2. Without a capo it equals `written`.
        ReadScore fromTheNut = written;
        for (auto& note : fromTheNut.notes)
            note.fret += c.capo;

        for (const Reader& reader : readers)
        {
            SCOPED_TRACE (reader.name);
            const ReadScore back = reader.read (ours, folder.folder);
            ASSERT_EQ (back.error, "");
            EXPECT_EQ (compare (reader.readsCapo ? written : fromTheNut, back, reader.keepsPlaces).differences, "");
        }
    }
}

TEST (ReaderRoundTrip, aMidiGuitarsBendsComeBackWithEveryNote)
{
    const test::TempFolder folder;
    // The fixture sends each string on a channel of its own, from channel 1 up.
    PartChoice strings;
    strings.stringBase = 1;
    const auto ours = writeOurs (test::midiBytes ({ test::bentGuitar() }), folder.folder, "bends", standard, 0, strings);
    const ReadScore written = test::readMusicXml (ours);
    ASSERT_EQ (written.error, "");
    const auto bent = std::count_if (written.notes.begin(), written.notes.end(),
                                     [] (const test::SoundingNote& n) { return !n.bend.empty(); });
    // Makes sure that there is something to lose: with no bends in the document, a reader's bends
    // would match without being tested.
    EXPECT_EQ (bent, 6) << "every bent note of the fixture has its <bend>";

    for (const Reader& reader : readers)
    {
        SCOPED_TRACE (reader.name);
        const ReadScore back = reader.read (ours, folder.folder);
        ASSERT_EQ (back.error, "");
        // The readers that drop bends still have to return each bent note with its onset, length
        // and pitch.
        EXPECT_EQ (compare (written, back, reader.keepsPlaces, reader.keepsBends).differences, "");
    }
}

//==============================================================================
// On demand, over every openmsx file (scripts/install-deps.sh test installs the package):
//   build/tests/tab/fretlumen_reader_tests --gtest_also_run_disabled_tests --gtest_filter='*OpenMsx*'
TEST (ReaderRoundTrip, DISABLED_OpenMsxThroughMuseScore)
{
    namespace fs = std::filesystem;
    const auto files = test::openMsxFiles();
    ASSERT_FALSE (files.empty()) << "no MIDI files in " << test::openMsxFolder;

    const test::TempFolder folder;
    const auto started = std::chrono::steady_clock::now();
    std::printf ("%-30s %7s %18s %18s\n", "file", "notes", "MuseScore 3", "webmscore");
    size_t notes = 0, keptByMuseScore3 = 0, keptByWebMscore = 0;
    for (const auto& path : files)
    {
        SCOPED_TRACE (path.filename().string());
        const juce::File midiFile (path.string());
        juce::MemoryBlock bytes;
        // Loading appends to the block, so each file gets a new one.
        midiFile.loadFileAsData (bytes);
        const auto* data = static_cast<const std::uint8_t*> (bytes.getData());
        const auto ours = writeOurs ({ data, data + bytes.getSize() }, folder.folder, path.stem().string());
        const ReadScore written = test::readMusicXml (ours);

        // A reader that fails on a file gives a difference and 0 kept notes, and the pass goes on
        // with the next file.
        const Comparison mscore3 = compare (written, throughMuseScore3 (ours, folder.folder), false);
        const Comparison webmscore = compare (written, throughWebMscore (ours, folder.folder), true);
        EXPECT_EQ (mscore3.differences, "");
        EXPECT_EQ (webmscore.differences, "");
        notes += written.notes.size();
        keptByMuseScore3 += mscore3.kept;
        keptByWebMscore += webmscore.kept;
        // The `max` keeps a file without notes from dividing by zero; it prints 0.00%. A width of
        // 17 and the percent sign fill the heading's 18.
        std::printf ("%-30s %7zu %17.2f%% %17.2f%%\n", path.stem().string().c_str(), written.notes.size(),
                     100.0 * (double)mscore3.kept / (double)std::max<size_t> (written.notes.size(), 1),
                     100.0 * (double)webmscore.kept / (double)std::max<size_t> (written.notes.size(), 1));
    }
    const double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count();
    // Totals weigh files by their notes: 10 of 10 and 45 of 90 give 55%, not the 75% that
    // averaging the two rates would.
    std::printf ("%zu files, %zu notes in %.0f s: MuseScore 3 kept %.2f%% (onset, length, pitch), webmscore %.2f%% "
                 "(and string, fret)\n",
                 files.size(), notes, seconds, 100.0 * (double)keptByMuseScore3 / (double)notes,
                 100.0 * (double)keptByWebMscore / (double)notes);
}

} // namespace
} // namespace fretlumen::tab
