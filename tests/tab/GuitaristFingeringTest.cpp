// The mistakes a guitarist sees at once, each on a small MIDI file of its own in standard tuning,
// read back from both the text tab and the JSON document: which string and fret every struck note
// gets.

#include "MidiFixture.h"
#include "tab/TabProgram.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace fretlumen::tab
{
namespace
{
using test::MidiNote;
using test::Track;

// Ticks as doubles, since MidiNote takes its times so: 480 / 2 = 240 for an eighth.
constexpr double eighth = test::ticksPerQuarter / 2.0;
constexpr double quarter = test::ticksPerQuarter;
// Both readers depend on this count: fromJson takes this many entries of each frets array, and
// fromText cuts the string lines into blocks of this many.
constexpr size_t strings = 6;

/** One column's struck notes, lowest string first: "x x 0 2 3 1"; "?" for a column not checked. */
using Struck = std::string;

// The exit code is checked with EXPECT, so after a failed run the output still goes back to the
// reader; the program's error text is in the failure message.
std::string runProgram (const std::vector<std::string>& args)
{
    std::ostringstream out, err;
    EXPECT_EQ (runTab (args, out, err), 0) << err.str();
    return out.str();
}

// A negative fret stands for a string not struck: { -1, 0, 2 } becomes "x 0 2". Both readers end
// here, so their columns can be compared with the same wanted strings.
std::string struckText (const std::vector<int>& frets)
{
    std::string text;
    for (const int fret : frets)
        text += (text.empty() ? "" : " ") + (fret < 0 ? std::string ("x") : std::to_string (fret));
    return text;
}

/** The struck notes of every column of the JSON document. */
std::vector<Struck> fromJson (const std::string& document)
{
    std::vector<Struck> columns;
    const juce::var doc = juce::JSON::parse (document);
    // The open pitch of each string, in the same order as a column's frets, lowest string first.
    const juce::var tuning = doc["tuning"];
    for (const juce::var& column : *doc["parts"][0]["columns"].getArray())
    {
        std::vector<int> frets (strings, -1);
        for (size_t s = 0; s < strings; ++s)
        {
            // A column's frets include notes that are only held on, while its starts list pitches
            // and not strings. So the fret is turned back into a pitch: fret 2 on the open D, 50 +
            // 2 = 52, counts as struck only if 52 is among the starts. A negative fret is an
            // unused string and stays -1.
            const int fret = column["frets"][(int)s];
            const int pitch = (int)tuning[(int)s] + fret;
            if (fret >= 0 && column["starts"].getArray()->contains (pitch))
                frets[s] = fret;
        }
        columns.push_back (struckText (frets));
    }
    return columns;
}

/** The struck notes of every column of the text tab: the frets written on each string line, one
    column per place along the lines. */
std::vector<Struck> fromText (const std::string& document)
{
    // A string line has its bar right after a one-letter name; headings and chord names are passed
    // over by that test.
    std::vector<std::string> lines;
    std::istringstream in (document);
    for (std::string line; std::getline (in, line);)
        if (line.size() > 2 && line[1] == '|')
            lines.push_back (line);

    std::vector<Struck> columns;
    // Six lines make one stretch of the tab, and a longer part goes on in the next six. An
    // incomplete block at the end is not read.
    for (size_t block = 0; block + strings <= lines.size(); block += strings)
    {
        // Being ordered by place, the map gives the columns back from left to right, whichever
        // string a place was first found on.
        std::map<size_t, std::vector<int>> at; // place along the line -> frets, lowest string first
        for (size_t row = 0; row < strings; ++row)
        {
            const std::string& line = lines[block + row];
            // The scan starts after the name and the bar, so looking back one character is within
            // the line. A digit that follows a digit is skipped: in "12-" the number starts at the
            // 1, stoi reads 12 from there, and the 2 makes no column of its own.
            for (size_t c = 2; c < line.size(); ++c)
                if (std::isdigit ((unsigned char)line[c]) && !std::isdigit ((unsigned char)line[c - 1]))
                {
                    // The first string with a fret at this place makes the column, all six
                    // unstruck; lower strings then fill in the same one. This needs the frets of a
                    // chord to begin at the same character.
                    auto& frets = at.try_emplace (c, std::vector<int> (strings, -1)).first->second;
                    // The lines run from the highest string down and the result from the lowest
                    // up: row 0 goes to index 5, row 5 to index 0.
                    frets[strings - 1 - row] = std::stoi (line.substr (c));
                }
        }
        for (const auto& entry : at)
            columns.push_back (struckText (entry.second));
    }
    return columns;
}

// One small piece and the columns wanted of it, the same for text and JSON.
struct Case
{
    const char* label;
    std::vector<MidiNote> notes;
    std::vector<Struck> struck;
};

// A chord on channel 1: the pitches share one start and one end, in ticks.
std::vector<MidiNote> together (std::initializer_list<int> pitches, double start, double end)
{
    std::vector<MidiNote> notes;
    for (const int pitch : pitches)
        notes.push_back ({ 1, pitch, start, end });
    return notes;
}

// Only puts the groups one after another; nothing is shifted, so each must already carry its own
// start.
std::vector<MidiNote> joined (std::initializer_list<std::vector<MidiNote>> groups)
{
    std::vector<MidiNote> notes;
    for (const auto& group : groups)
        notes.insert (notes.end(), group.begin(), group.end());
    return notes;
}

/** A bass note held under four eighths, fingerpicked. */
std::vector<MidiNote> picked (int bass, std::initializer_list<int> above, double start)
{
    // The bass lasts eight eighths, 1920 ticks, and the first note above it comes an eighth later.
    // From 0 the upper notes start at 240, 480, 720 and 960, which with the bass makes five
    // columns.
    std::vector<MidiNote> notes{ { 1, bass, start, start + 8 * eighth } };
    double at = start + eighth;
    for (const int pitch : above)
    {
        notes.push_back ({ 1, pitch, at, at + eighth });
        at += eighth;
    }
    return notes;
}

/** An open A on every beat, ringing through it, and the melody on the off-beats. */
std::vector<MidiNote> overAPedal (std::initializer_list<int> melody)
{
    // Two columns a beat: the A at the beat, then the melody 240 ticks later while the A still
    // sounds. Both end with the beat, so eight melody notes give sixteen columns.
    std::vector<MidiNote> notes;
    double beat = 0;
    for (const int pitch : melody)
    {
        notes.push_back ({ 1, 45, beat, beat + quarter });
        notes.push_back ({ 1, pitch, beat + eighth, beat + quarter });
        beat += quarter;
    }
    return notes;
}

struct Written
{
    std::vector<Struck> text, json;
};

// Writes the notes to one format 0 file and runs the program on it twice, first with its default
// output, which is read as text. The folder lives until both runs are done, as it deletes the file
// when it goes.
Written fingered (const std::vector<MidiNote>& notes)
{
    const test::TempFolder folder;
    Track track;
    track.tempo (0, 120);
    for (const MidiNote& note : notes)
        track.notes ({ note });
    const std::string file = folder.write ("part.mid", test::midiBytes ({ track }, 0));
    return { fromText (runProgram ({ file })), fromJson (runProgram ({ "--format", "json", file })) };
}

// The size is asserted first because the loop indexes both lists by it. A failed ASSERT leaves
// only this function, so the caller still checks the other format.
void expectStruck (const std::vector<Struck>& got, const std::vector<Struck>& wanted, const char* format)
{
    SCOPED_TRACE (format);
    ASSERT_EQ (got.size(), wanted.size());
    for (size_t i = 0; i < wanted.size(); ++i)
    {
        if (wanted[i] == "?")
            continue;
        EXPECT_EQ (got[i], wanted[i]) << "column " << i + 1;
    }
}

// The wanted frets follow from the open strings 40, 45, 50, 55, 59, 64. For D major, 50 is the
// open D, 57 = 55 + 2, 62 = 59 + 3 and 66 = 64 + 2, hence "x x 0 2 3 2". The pedal case leaves the
// melody's columns open with "?", but still counts them.
TEST (GuitaristFingering, playsWhatAGuitaristWrites)
{
    const Case cases[]{
        { "a lone D major chord on the open D string",
          together ({ 50, 57, 62, 66 }, 0, 2 * quarter),
          { "x x 0 2 3 2" } },
        { "a lone D minor chord on the open D string",
          together ({ 50, 57, 62, 65 }, 0, 2 * quarter),
          { "x x 0 2 3 1" } },
        { "a fingerpicked D minor, then A7, in the first position",
          joined ({ picked (50, { 57, 62, 65, 62 }, 0), picked (45, { 57, 61, 64, 61 }, 8 * eighth) }),
          { "x x 0 x x x", "x x x 2 x x", "x x x x 3 x", "x x x x x 1", "x x x x 3 x", "x 0 x x x x", "x x x 2 x x",
            "x x x x 2 x", "x x x x x 0", "x x x x 2 x" } },
        { "bass and melody together: E2+B3, E2+G#3, A2+E4, A2+C#4",
          joined ({ together ({ 40, 59 }, 0, quarter), together ({ 40, 56 }, quarter, 2 * quarter),
                    together ({ 45, 64 }, 2 * quarter, 3 * quarter), together ({ 45, 61 }, 3 * quarter, 4 * quarter) }),
          { "0 x x x 0 x", "0 x x 1 x x", "x 0 x x x 0", "x 0 x x 2 x" } },
        { "a melody over an open A pedal keeps the pedal on the open A",
          overAPedal ({ 64, 66, 67, 69, 71, 72, 74, 76 }),
          { "x 0 x x x x", "?", "x 0 x x x x", "?", "x 0 x x x x", "?", "x 0 x x x x", "?", "x 0 x x x x", "?",
            "x 0 x x x x", "?", "x 0 x x x x", "?", "x 0 x x x x", "?" } },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.label);
        const Written written = fingered (c.notes);
        expectStruck (written.text, c.struck, "text");
        expectStruck (written.json, c.struck, "json");
    }
}

// No particular frets are asked for, only that the second eight columns equal the first eight in
// each format.
TEST (GuitaristFingering, fingersARiffPlayedTwiceTheSameBothTimes)
{
    const int riff[]{ 40, 43, 45, 40, 43, 46, 45, 43 };
    std::vector<MidiNote> notes;
    // Runs on through both passes without a rest: the second time the riff starts at 8 * 240 =
    // 1920.
    double at = 0;
    for (int time = 0; time < 2; ++time)
        for (const int pitch : riff)
        {
            notes.push_back ({ 1, pitch, at, at + eighth });
            at += eighth;
        }
    const Written written = fingered (notes);
    for (const auto* columns : { &written.text, &written.json })
    {
        // Must stop the test on a wrong count, since the iterators below step eight columns into
        // the list.
        ASSERT_EQ (columns->size(), 2 * std::size (riff));
        EXPECT_EQ (std::vector<Struck> (columns->begin(), columns->begin() + (std::ptrdiff_t)std::size (riff)),
                   std::vector<Struck> (columns->begin() + (std::ptrdiff_t)std::size (riff), columns->end()));
    }
}

} // namespace
} // namespace fretlumen::tab
