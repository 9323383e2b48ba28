/*
 * Checks the text, JSON and MusicXML writers against tabs small enough to work out by hand. The
 * input is either built by hand, from a MidiPart and the columns columnOf makes on its notes, or
 * made by arrangeParts from the notes alone. Hand-built columns keep the arranger's choices out of
 * the expected output. Text is compared as it stands or line by line, while JSON and MusicXML are
 * parsed with JUCE and boiled down to short strings. An arranged part points at its MidiPart, so a
 * note must be in the part before columnOf looks it up, and the part must outlive the write.
 */
#include "notation/TabJson.h"
#include "notation/TabMusicXml.h"
#include "notation/TabText.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

namespace fretlumen::tab
{
namespace
{

// Sets the frets alone and leaves the rest of the shape at its defaults, so a test cannot count on
// any other property of it.
Shape shapeOf (Shape::Frets frets)
{
    Shape shape;
    shape.frets = frets;
    return shape;
}

/** A column made by hand on the part's notes: each pitch it names is the part's note of that
    pitch that starts last by the end of the column's onset window. */
Column columnOf (const MidiPart& part, double time, std::vector<int> notes, std::vector<int> starts, Shape::Frets frets,
                 std::vector<std::string> chords = {}, std::vector<int> dropped = {})
{
    // The search is by pitch alone. Of two notes of one pitch that start together, the >= picks
    // the later in the list, so two strings sounding the same pitch at once would both get the
    // same index.
    const auto indexOf = [&] (int pitch)
    {
        // Stays -1 when the part has no such note in time, which is how a wrongly written column
        // shows up.
        int index = -1;
        for (size_t k = 0; k < part.notes.size(); ++k)
            if (part.notes[k].pitch == pitch && inOnsetWindow (part.notes[k].start - time) &&
                (index < 0 || part.notes[k].start >= part.notes[(size_t)index].start))
                index = (int)k;
        return index;
    };
    Column column;
    column.time = time;
    column.notes = std::move (notes);
    column.starts = std::move (starts);
    column.shape = shapeOf (frets);
    column.chords = std::move (chords);
    column.dropped = std::move (dropped);
    // Reads the lists back from the column because the parameters have been moved from. Each index
    // list runs parallel to its pitch list: startIndices[k] is the note for starts[k].
    for (const int pitch : column.starts)
        column.startIndices.push_back (indexOf (pitch));
    for (const int pitch : column.dropped)
        column.droppedIndices.push_back (indexOf (pitch));
    // The pitch on a string is its open note plus the fret: fret 3 on string 1, the A at 45, looks
    // up pitch 48. The open notes are those of the standard tuning, so a column for another tuning
    // cannot be made here. A fret of -1 means the string is not played, and its index keeps its
    // default.
    for (size_t s = 0; s < frets.size(); ++s)
        if (frets[s] >= 0)
            column.stringIndices[s] = indexOf (standard[s] + frets[s]);
    return column;
}

/** Two bars of 4/4 at 120 bpm (half a second a quarter), worked out by hand: a C major chord and
    a G above it, then an open A held under A3 and A4, and a low F#1 that has no string. */
struct Fixture
{
    // The entry in parts holds this member's address, so a copy of the fixture would still point
    // at the notes of the original.
    MidiPart part;
    std::vector<ArrangedPart> parts;

    Fixture()
    {
        part.track = 1;
        part.channel = 1;
        part.name = "Test";
        // Takes beats and derives the seconds by halving them: note (4, 7, 45) lasts from 2.0 s to
        // 3.5 s.
        const auto note = [this] (double startBeat, double endBeat, int pitch) {
            part.notes.push_back ({ startBeat / 2, endBeat / 2, startBeat, endBeat, pitch });
        };
        note (0, 1, 48);
        note (0, 1, 52);
        note (0, 1, 55);
        note (1, 2, 67);
        note (4, 7, 45);
        note (4, 5, 57);
        note (5, 6, 69);
        note (6, 7, 30);

        // Built after the notes, since columnOf searches the part for them. Column times are in
        // seconds, so the G on beat 1 has its column at 0.5. A pitch in notes but not in starts is
        // held over: 45 at 2.5 s still sounds from 2.0 s.
        Arrangement arrangement;
        arrangement.columns = {
            columnOf (part, 0.0, { 48, 52, 55 }, { 48, 52, 55 }, { -1, 3, 2, 0, -1, -1 }, { "C major" }),
            columnOf (part, 0.5, { 67 }, { 67 }, { -1, -1, -1, -1, -1, 3 }),
            columnOf (part, 2.0, { 45, 57 }, { 45, 57 }, { -1, 0, -1, 2, -1, -1 }),
            columnOf (part, 2.5, { 45, 69 }, { 69 }, { -1, 0, -1, 14, -1, -1 }),
            columnOf (part, 3.0, { 30, 45 }, { 30 }, { -1, 0, -1, -1, -1, -1 }, {}, { 30 }),
        };
        // An arbitrary value that the JSON test looks for again; it is not worked out from the
        // frets.
        arrangement.movement = 42;
        parts.push_back ({ &part, arrangement });
    }
};

//==============================================================================
TEST (TabText, writesTheWorkedExample)
{
    // The chord's frets stand at character 3, after the string name, the bar line and a dash, and
    // the name "C major" starts at the same character. The A held under the 14th fret is not
    // written a second time, as it does not start there. The column at 3.00 s starts nothing but
    // the dropped F#1, so it puts no fret on the staff and appears in the list below, in bar 2
    // because beat 6 lies between beats 4 and 8.
    const Fixture fixture;
    EXPECT_EQ (tabText (fixture.parts, {}, standard), "Part 1: track 1, channel 1, Test\n"
                                                      "   C major\n"
                                                      "e|---3----|------|\n"
                                                      "B|--------|------|\n"
                                                      "G|-0------|-2-14-|\n"
                                                      "D|-2------|------|\n"
                                                      "A|-3------|-0----|\n"
                                                      "E|--------|------|\n"
                                                      "\n"
                                                      "Dropped notes (no string):\n"
                                                      "  bar 2, 3.00 s: F#1\n");
}

TEST (TabText, namesTheStringsFromTheTuning)
{
    using Names = std::vector<std::string>;
    // Names run from the lowest string to the highest. The top one is in lower case in all three
    // tunings, and in each of them it shares its name with the lowest: E and e, D and d, C# and
    // c#.
    EXPECT_EQ (stringNames (standard), (Names{ "E", "A", "D", "G", "B", "e" }));
    // The top string here is a D, so the lower case goes with the place of the string and not with
    // the letter E.
    EXPECT_EQ (stringNames (dadgad), (Names{ "D", "A", "D", "G", "A", "d" }));
    EXPECT_EQ (stringNames ({ 37, 42, 47, 52, 56, 61 }), (Names{ "C#", "F#", "B", "E", "G#", "c#" }));
}

/** Lines of the text, without their ends. */
std::vector<std::string> linesOf (const std::string& text)
{
    std::vector<std::string> lines;
    size_t from = 0;
    // Each line ends at a newline, so empty lines are kept and text after the last newline would
    // be left out: "a\n\nb" gives "a" and "".
    for (size_t end; (end = text.find ('\n', from)) != std::string::npos; from = end + 1)
        lines.push_back (text.substr (from, end - from));
    return lines;
}

// Exact text would be hard to check by eye here, so the test looks for properties instead: the
// width of each system, a name above every fret, and no column lost or drawn twice at a break.
TEST (TabText, startsEachChordNameAboveItsColumnAndBreaksLongBarsIntoSystems)
{
    // Forty columns in one bar, each a new chord with a two-digit fret on the top string.
    MidiPart part;
    Arrangement arrangement;
    for (int i = 0; i < 40; ++i)
    {
        // The same number serves as beats and as seconds. The last column falls on beat 3.9, so
        // all forty stay inside the first bar of four beats.
        const double beat = i * 0.1;
        // Pitch 74 is fret 10 on the top string, 64 + 10. The note goes in just before its column
        // is made, so columnOf finds this one as the latest 74.
        part.notes.push_back ({ beat, beat + 0.1, beat, beat + 0.1, 74 });
        arrangement.columns.push_back (columnOf (part, beat, { 74 }, { 74 }, { -1, -1, -1, -1, -1, 10 },
                                                 { i % 2 == 0 ? "D major" : "B minor/D" }));
    }
    const std::string text = tabText ({ { &part, arrangement } }, {}, standard);

    int systems = 0, frets = 0;
    const auto lines = linesOf (text);
    for (size_t i = 2; i < lines.size(); ++i)
    {
        // rfind with position 0 can match only at the very start, so this picks the top string's
        // line of each system.
        if (lines[i].rfind ("e|", 0) != 0)
            continue;
        ++systems;
        const std::string& top = lines[i];
        // Two characters for "e|", then at most 80 for the music.
        EXPECT_LE (top.size(), 2u + 80u);
        // Steps over both digits of the fret just found, so each "10" counts once.
        for (size_t at = top.find ("10"); at != std::string::npos; at = top.find ("10", at + 2))
        {
            ++frets;
            // Above it, on one of the two name lines, its name begins.
            const auto startsThere = [at] (const std::string& names)
            { return names.compare (at, 1, "D") == 0 || names.compare (at, 1, "B") == 0; };
            EXPECT_TRUE (startsThere (lines[i - 1]) || startsThere (lines[i - 2])) << lines[i - 2] << "\n"
                                                                                   << lines[i - 1] << "\n"
                                                                                   << top;
        }
    }
    // Without this, a single line holding everything could pass the remaining checks.
    EXPECT_GT (systems, 1);
    EXPECT_EQ (frets, 40);
}

// The expected text can be worked out by counting characters. "G# minor add9" starts at 3 and is
// 13 long, so with two spaces the next name on that line starts at 18, which pushes fret 2 out to
// 18. "A diminished 7" starts at 5 on the second line and is 14 long, so "F minor add9" and fret 3
// land at 21. That last name is 12 long, and the bar is stretched to close at 33, where it ends.
TEST (TabText, keepsLongChordNamesApartAndEachAboveItsColumn)
{
    // Four chords a sixteenth apart, their names longer than the columns are wide.
    MidiPart part;
    Arrangement arrangement;
    const char* names[]{ "G# minor add9", "A diminished 7", "E 7/D", "F minor add9" };
    for (int i = 0; i < 4; ++i)
    {
        // A quarter of a beat is a sixteenth; halving it gives the seconds at 120 bpm.
        const double beat = i * 0.25;
        // Pitches 64 to 67 are frets 0 to 3 on the top string, so the fret in the output tells
        // which column it belongs to.
        part.notes.push_back ({ beat / 2, (beat + 0.25) / 2, beat, beat + 0.25, 64 + i });
        arrangement.columns.push_back (
            columnOf (part, beat / 2, { 64 + i }, { 64 + i }, { -1, -1, -1, -1, -1, i }, { names[i] }));
    }
    // The names alternate between two lines where one has no room, two spaces apart at the least.
    EXPECT_EQ (tabText ({ { &part, arrangement } }, {}, standard), "Part 1: track 1, channel 1\n"
                                                                   "   G# minor add9  E 7/D\n"
                                                                   "     A diminished 7  F minor add9\n"
                                                                   "e|-0-1------------2--3-----------|\n"
                                                                   "B|-------------------------------|\n"
                                                                   "G|-------------------------------|\n"
                                                                   "D|-------------------------------|\n"
                                                                   "A|-------------------------------|\n"
                                                                   "E|-------------------------------|\n"
                                                                   "\n"
                                                                   "Dropped notes: none\n");
}

// The notes sit in the first, fourth and eleventh bars. The gap of two bars is drawn as two empty
// bars, and the gap of six becomes one wide bar with a count above it.
TEST (TabText, drawsShortRestsAsEmptyBarsAndCountsLongOnes)
{
    MidiPart part;
    Arrangement arrangement;
    for (const double bar : { 0.0, 3.0, 10.0 })
    {
        // Beats and seconds are given the same numbers, and each note fills the first quarter of
        // its bar.
        part.notes.push_back ({ bar * 4, bar * 4 + 1, bar * 4, bar * 4 + 1, 64 });
        arrangement.columns.push_back (columnOf (part, bar * 4, { 64 }, { 64 }, { -1, -1, -1, -1, -1, 0 }));
    }
    const auto lines = linesOf (tabText ({ { &part, arrangement } }, {}, standard));

    // Stops the test here if lines are missing, since the next checks index into them.
    ASSERT_GE (lines.size(), 3u);
    // The wide bar begins at character 20, after "e|-0-|----|----|-0-|", and the count starts one
    // character into it.
    EXPECT_EQ (lines[1], std::string (21, ' ') + "6 bars rest");
    EXPECT_EQ (lines[2], "e|-0-|----|----|-0-|-------------|-0-|");
}

/** A part of quarter notes at 120 bpm, arranged on the tuning. */
struct Line
{
    // Kept beside parts because an arranged part refers to its MidiPart by pointer, so the notes
    // must live as long as the arrangement.
    std::vector<MidiPart> midi{ 1 };
    std::vector<ArrangedPart> parts;

    Line (const std::vector<int>& pitches, const Tuning& tuning)
    {
        double beat = 0;
        for (const int pitch : pitches)
        {
            // One beat is half a second, so the third pitch starts at beat 2 and 1.0 s.
            midi[0].notes.push_back ({ beat / 2, (beat + 1) / 2, beat, beat + 1, pitch });
            beat += 1;
        }
        // Runs last, on the finished notes. Unlike the hand-made columns, the frets here are the
        // arranger's own choice, so tests that use Line have to allow for each fingering that is
        // equally right.
        parts = arrangeParts (midi, tuning, Fingering::natural);
    }
};

// Open strings as MIDI pitches, lowest first. The strings are five semitones apart, so the open
// note of one is also fret 5 on the string below it.
const Tuning bass{ 28, 33, 38, 43 };
// The standard guitar tuning with a low B, 35, added beneath it.
const Tuning sevenStrings{ 35, 40, 45, 50, 55, 59, 64 };

TEST (TabText, writesALinePerStringOfTheTuning)
{
    // The open strings of a bass, then of a seven-string guitar's outer strings.
    const Line onBass ({ 28, 33, 38, 43 }, bass);
    // Pitches 33, 38 and 43 can each be an open string or fret 5 of the string below, while 28 can
    // only be the open E. That is why two different tabs are accepted.
    const std::string bassTab = tabText (onBass.parts, {}, bass);
    // Bassists write both: the four open strings, or the open E as a root under the fifth position.
    const std::string openStrings = "Part 1: track 1, channel 1\n"
                                    "\n"
                                    "G|-------0-|\n"
                                    "D|-----0---|\n"
                                    "A|---0-----|\n"
                                    "E|-0-------|\n"
                                    "\n"
                                    "Dropped notes: none\n";
    const std::string fifthPosition = "Part 1: track 1, channel 1\n"
                                      "\n"
                                      "G|---------|\n"
                                      "D|-------5-|\n"
                                      "A|-----5---|\n"
                                      "E|-0-5-----|\n"
                                      "\n"
                                      "Dropped notes: none\n";
    // The text is printed on failure, as a bare true or false would not show which fingering came
    // out.
    EXPECT_TRUE (bassTab == openStrings || bassTab == fifthPosition) << bassTab;

    // The high E in lower case as on the guitar: the E string below it shares its name.
    const Line onSeven ({ 35, 64 }, sevenStrings);
    // Both B strings keep their capital although they share a name; the top line alone is in lower
    // case.
    EXPECT_EQ (tabText (onSeven.parts, {}, sevenStrings), "Part 1: track 1, channel 1\n"
                                                          "\n"
                                                          "e|---0-|\n"
                                                          "B|-----|\n"
                                                          "G|-----|\n"
                                                          "D|-----|\n"
                                                          "A|-----|\n"
                                                          "E|-----|\n"
                                                          "B|-0---|\n"
                                                          "\n"
                                                          "Dropped notes: none\n");
}

TEST (TabText, saysWhenThereIsNothingToShow)
{
    // With no parts at all the message is the whole output, without a heading or a list of dropped
    // notes.
    EXPECT_EQ (tabText ({}, {}, standard), "No parts with notes.\n");
}

//==============================================================================
juce::var parsedJson (const std::string& text)
{
    // The check is an EXPECT because an ASSERT returns without a value, which does not compile in
    // a function that returns one. After a failure the test goes on with whatever the parser left
    // here.
    juce::var value;
    const auto result = juce::JSON::parse (juce::String::fromUTF8 (text.c_str()), value);
    EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
    return value;
}

std::vector<int> intsOf (const juce::var& array)
{
    // Anything that is not an array gives an empty list, a missing property included.
    std::vector<int> values;
    if (const auto* items = array.getArray())
        for (const auto& item : *items)
            values.push_back ((int)item);
    return values;
}

TEST (TabJson, writesTheDocumentedShape)
{
    const Fixture fixture;
    const juce::var root = parsedJson (tabJson (fixture.parts, {}, standard));

    EXPECT_EQ ((int)root["version"], 2);
    // The tuning is written lowest string first, the same order as the frets.
    EXPECT_EQ (intsOf (root["tuning"]), (std::vector<int>{ 40, 45, 50, 55, 59, 64 }));
    EXPECT_EQ ((int)root["movement"], 42);
    ASSERT_EQ (root["parts"].size(), 1);
    const juce::var part = root["parts"][0];
    EXPECT_EQ ((int)part["track"], 1);
    EXPECT_EQ ((int)part["channel"], 1);
    EXPECT_EQ (part["name"].toString(), "Test");
    // Five, not four: the column whose only new note was dropped is written too.
    ASSERT_EQ (part["columns"].size(), 5);

    const juce::var first = part["columns"][0];
    EXPECT_DOUBLE_EQ ((double)first["time"], 0.0);
    EXPECT_EQ (intsOf (first["notes"]), (std::vector<int>{ 48, 52, 55 }));
    EXPECT_EQ (intsOf (first["starts"]), (std::vector<int>{ 48, 52, 55 }));
    EXPECT_EQ (intsOf (first["frets"]), (std::vector<int>{ -1, 3, 2, 0, -1, -1 }));
    EXPECT_TRUE (intsOf (first["dropped"]).empty());
    // Checks the type alone, as the fixture does not set a value for it.
    EXPECT_TRUE (first["refretted"].isBool());
    EXPECT_EQ (first["chord"].toString(), "C major");

    const juce::var last = part["columns"][4];
    EXPECT_DOUBLE_EQ ((double)last["time"], 3.0);
    EXPECT_EQ (intsOf (last["dropped"]), (std::vector<int>{ 30 }));
    EXPECT_TRUE (last["chord"].isVoid()); // null
    // Times are in seconds: the second column is on beat 1, which is 0.5 s at 120 bpm.
    EXPECT_DOUBLE_EQ ((double)part["columns"][1]["time"], 0.5);
}

/** The array's objects as "key=value" lists, one string each. */
std::vector<std::string> objectsOf (const juce::var& array, std::initializer_list<const char*> keys)
{
    // Turning values into text lets one comparison cover a whole list and makes a mismatch
    // readable. A key the object lacks leaves nothing after its "=".
    std::vector<std::string> objects;
    if (const auto* items = array.getArray())
        for (const auto& item : *items)
        {
            std::string text;
            for (const char* key : keys)
                text += std::string (text.empty() ? "" : " ") + key + "=" + item[key].toString().toStdString();
            objects.push_back (text);
        }
    return objects;
}

TEST (TabJson, placesEachColumnInBeatsAndBarsWithThePartsTempoAndTimeSignatures)
{
    const Fixture fixture;
    Timing timing;
    // Each entry opens with the beat it takes effect on. Bars of three quarters start at beats 0,
    // 3 and 6, so the change to 6/8 falls on the start of bar 3.
    timing.meters = { { 0.0, 3, 4 }, { 6.0, 6, 8 } };
    // The second tempo starts on beat 3. The notes keep the seconds they were given, and the
    // places checked below follow from their beats.
    timing.tempos = { { 0.0, 90.0 }, { 3.0, 140.0 } };
    // "beats" runs to the next column and not to the end of the note: the G on beat 1 is a quarter
    // long, but the next column is on beat 4, which gives 3. The last column has none after it and
    // runs to the end of the music, 7 - 6 = 1.
    const juce::var part = parsedJson (tabJson (fixture.parts, timing, standard))["parts"][0];

    // Columns at beats 0, 1, 4, 5 and 6 in bars of three quarters; the last note ends at beat 7.
    EXPECT_EQ (objectsOf (part["columns"], { "beat", "bar", "beats" }),
               (std::vector<std::string>{ "beat=0 bar=1 beats=1", "beat=1 bar=1 beats=3", "beat=4 bar=2 beats=1",
                                          "beat=5 bar=2 beats=1", "beat=6 bar=3 beats=1" }));
    EXPECT_EQ (objectsOf (part["tempo"], { "beat", "quartersPerMinute" }),
               (std::vector<std::string>{ "beat=0 quartersPerMinute=90", "beat=3 quartersPerMinute=140" }));
    EXPECT_EQ (objectsOf (part["timeSignatures"], { "beat", "bar", "numerator", "denominator" }),
               (std::vector<std::string>{ "beat=0 bar=1 numerator=3 denominator=4",
                                          "beat=6 bar=3 numerator=6 denominator=8" }));

    // A file without either: MIDI's 120 quarters a minute in 4/4.
    const juce::var plain = parsedJson (tabJson (fixture.parts, {}, standard))["parts"][0];
    EXPECT_EQ (objectsOf (plain["tempo"], { "beat", "quartersPerMinute" }),
               (std::vector<std::string>{ "beat=0 quartersPerMinute=120" }));
    EXPECT_EQ (objectsOf (plain["timeSignatures"], { "bar", "numerator", "denominator" }),
               (std::vector<std::string>{ "bar=1 numerator=4 denominator=4" }));
}

TEST (TabJson, escapesWhatAStringLiteralCannotHold)
{
    EXPECT_EQ (jsonString ("say \"hi\"\\\n\x01 \xc3\xbc"), "\"say \\\"hi\\\"\\\\\\u000a\\u0001 \xc3\xbc\"");
}

//==============================================================================
std::unique_ptr<juce::XmlElement> parsedXml (const std::string& text)
{
    // Null when the text is not well-formed XML, so callers check the result again with an ASSERT
    // before they use it.
    auto xml = juce::XmlDocument::parse (juce::String::fromUTF8 (text.c_str()));
    EXPECT_NE (xml, nullptr);
    return xml;
}

/** Each measure's notes as "fret/string:duration", the other notes of a chord joined on by "+",
    a tied note marked "~", rests as "r:duration", and " |" where the next voice begins. */
std::vector<std::string> measuresOf (const juce::XmlElement& part)
{
    std::vector<std::string> measures;
    for (auto* measure : part.getChildWithTagNameIterator ("measure"))
    {
        std::string text;
        // Walks all children in document order, because the place of a backup among the notes is
        // what separates the voices.
        for (auto* note : measure->getChildIterator())
        {
            // In MusicXML a backup moves the time position backwards, which is how a second voice
            // gets to start over within the same measure.
            if (note->hasTagName ("backup"))
                text += " |";
            if (!note->hasTagName ("note"))
                continue;
            const std::string duration = note->getChildElementAllSubText ("duration", {}).toStdString();
            if (note->getChildByName ("rest") != nullptr)
            {
                // The space goes between entries only, so a measure never starts with one.
                text += std::string (text.empty() ? "" : " ") + "r:" + duration;
                continue;
            }
            const auto* technical = note->getChildByName ("notations")->getChildByName ("technical");
            const std::string place = technical->getChildElementAllSubText ("fret", {}).toStdString() + "/" +
                                      technical->getChildElementAllSubText ("string", {}).toStdString();
            // MusicXML marks the second and later notes of a chord with this element; they start
            // together with the note before them.
            const bool chord = note->getChildByName ("chord") != nullptr;
            const bool tied = note->getChildByName ("tie") != nullptr;
            // Duration and tie are shown for the first note of a chord alone, so the C major chord
            // reads "3/5:1+2/4+0/3".
            text += (chord ? "+" : std::string (text.empty() ? "" : " ")) + place + (chord ? "" : ":" + duration) +
                    (tied && !chord ? "~" : "");
        }
        measures.push_back (text);
    }
    return measures;
}

TEST (TabMusicXml, writesATablatureStaffWithStringAndFretOnEveryNote)
{
    const Fixture fixture;
    const MusicXmlResult result = tabMusicXml (fixture.parts, {}, standard, "FRETLUMEN test");
    // Compared with the empty string so that a failure prints the writer's own message.
    ASSERT_EQ (result.error, "");
    const auto root = parsedXml (result.document);
    ASSERT_NE (root, nullptr);

    EXPECT_TRUE (root->hasTagName ("score-partwise"));
    EXPECT_EQ (root->getStringAttribute ("version"), "4.0");
    EXPECT_EQ (
        root->getChildByName ("part-list")->getChildByName ("score-part")->getChildElementAllSubText ("part-name", {}),
        "Test");

    const auto* part = root->getChildByName ("part");
    ASSERT_NE (part, nullptr);
    const auto* attributes = part->getChildByName ("measure")->getChildByName ("attributes");
    EXPECT_EQ (attributes->getChildByName ("clef")->getChildElementAllSubText ("sign", {}), "TAB");
    const auto* staff = attributes->getChildByName ("staff-details");
    EXPECT_EQ (staff->getChildElementAllSubText ("staff-lines", {}), "6");
    juce::StringArray tuning;
    for (auto* line : staff->getChildWithTagNameIterator ("staff-tuning"))
        tuning.add (line->getStringAttribute ("line") + line->getChildElementAllSubText ("tuning-step", {}) +
                    line->getChildElementAllSubText ("tuning-octave", {}));
    EXPECT_EQ (tuning.joinIntoString (" "), "1E2 2A2 3D3 4G3 5B3 6E4");

    // One division to the quarter: the chord and the G a quarter each, a half rest; then A3 and
    // A4 at the 14th fret a quarter each over the open A held for three quarters in a second voice.
    EXPECT_EQ (measuresOf (*part),
               (std::vector<std::string>{ "3/5:1+2/4+0/3 3/1:1 r:2", "2/3:1 14/3:1 r:2 | 0/5:3 r:1" }));
}

TEST (TabMusicXml, writesAStaffLineAndATuningPerStringOfTheTuning)
{
    // The lowest and the highest open string, to show that string numbers run from 4 to 1 on a
    // bass.
    const Line onBass ({ 28, 43 }, bass);
    const MusicXmlResult result = tabMusicXml (onBass.parts, {}, bass, "FRETLUMEN test");
    ASSERT_EQ (result.error, "");
    const auto root = parsedXml (result.document);
    ASSERT_NE (root, nullptr);
    const auto* part = root->getChildByName ("part");
    const auto* staff =
        part->getChildByName ("measure")->getChildByName ("attributes")->getChildByName ("staff-details");
    EXPECT_EQ (staff->getChildElementAllSubText ("staff-lines", {}), "4");
    juce::StringArray tuning;
    for (auto* line : staff->getChildWithTagNameIterator ("staff-tuning"))
        tuning.add (line->getStringAttribute ("line") + line->getChildElementAllSubText ("tuning-step", {}) +
                    line->getChildElementAllSubText ("tuning-octave", {}));
    EXPECT_EQ (tuning.joinIntoString (" "), "1E1 2A1 3D2 4G2");
    // E1 open on string 4, the lowest; G2 open on string 1, or fretted on string 2 as a bassist in
    // the fifth position over the open E plays it.
    const std::vector<std::string> measures = measuresOf (*part);
    // Pitch 43 is the open top string or fret 5 on the D string, 38 + 5. The message guards
    // against an empty list, since front() needs an element.
    EXPECT_TRUE (measures == std::vector<std::string>{ "0/4:1 0/1:1 r:2" } ||
                 measures == std::vector<std::string>{ "0/4:1 5/2:1 r:2" })
        << (measures.empty() ? std::string() : measures.front());
}

TEST (TabMusicXml, tiesANoteAcrossTheBarLine)
{
    MidiPart part;
    // From beat 3 to beat 5, across the bar line at beat 4, so one quarter falls in each bar and
    // both halves carry the tie mark.
    part.notes.push_back ({ 1.5, 2.5, 3.0, 5.0, 64 });
    Arrangement arrangement;
    arrangement.columns.push_back (columnOf (part, 1.5, { 64 }, { 64 }, { -1, -1, -1, -1, -1, 0 }));

    const auto root = parsedXml (tabMusicXml ({ { &part, arrangement } }, {}, standard, "test").document);
    ASSERT_NE (root, nullptr);

    EXPECT_EQ (measuresOf (*root->getChildByName ("part")), (std::vector<std::string>{ "r:3 0/1:1~", "0/1:1~ r:3" }));
}

TEST (TabMusicXml, eachNoteOfAStrumLastsAsLongAsItsOwnNote)
{
    // C3 for a quarter, then E3 10 ms later for a half note: one column at C3's onset, where the
    // E3 keeps its half note in a voice of its own.
    MidiPart part;
    part.notes.push_back ({ 0.0, 0.5, 0.0, 1.0, 48 });
    // At 120 bpm 10 ms is 0.02 of a beat. The note comes out as two full quarters from beat 0 and
    // not as 1.98.
    part.notes.push_back ({ 0.01, 1.0, 0.02, 2.0, 52 });
    Arrangement arrangement;
    arrangement.columns.push_back (columnOf (part, 0.0, { 48, 52 }, { 48, 52 }, { -1, 3, 2, -1, -1, -1 }));

    const auto root = parsedXml (tabMusicXml ({ { &part, arrangement } }, {}, standard, "test").document);
    ASSERT_NE (root, nullptr);

    EXPECT_EQ (measuresOf (*root->getChildByName ("part")), (std::vector<std::string>{ "2/4:2 r:2 | 3/5:1 r:3" }));
}

TEST (TabMusicXml, twoNotesOfOnePitchOnTwoStringsEachLastAsLongAsItsOwnNote)
{
    // From string channels: E4 at fret 5 of the B string for a quarter and on the open high E
    // for a whole note, struck together. Each string's note is the one played there, not the
    // longest note of that pitch.
    std::vector<MidiPart> parts (1);
    parts[0].strings = guitarStrings;
    // The last number is the string, counted from 0 at the lowest: string 4 is the B at 59, so
    // pitch 64 lies at its fret 5, and string 5 is the open E. They come out as strings 2 and 1.
    parts[0].notes.push_back ({ 0.0, 0.5, 0.0, 1.0, 64, 4 });
    parts[0].notes.push_back ({ 0.0, 2.0, 0.0, 4.0, 64, 5 });
    // Arranged from the notes and not made with columnOf, which searches by pitch and would give
    // both strings the same note.
    const auto arranged = arrangeParts (parts, standard);

    const auto root = parsedXml (tabMusicXml (arranged, {}, standard, "test").document);
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (measuresOf (*root->getChildByName ("part")), (std::vector<std::string>{ "5/2:1 r:3 | 0/1:4" }));
}

TEST (TabMusicXml, refusesMusicTooLongToWriteOut)
{
    MidiPart part;
    // Twenty million quarters are five million bars of 4/4, far over the limit of 20000, though
    // the part has just one note.
    part.notes.push_back ({ 0.0, 1.0e7, 0.0, 2.0e7, 64 });
    Arrangement arrangement;
    arrangement.columns.push_back (columnOf (part, 0.0, { 64 }, { 64 }, { -1, -1, -1, -1, -1, 0 }));

    const MusicXmlResult result = tabMusicXml ({ { &part, arrangement } }, {}, standard, "test");
    // A refusal leaves the document empty and puts the reason in error, so there is no
    // half-written score to mistake for a result.
    EXPECT_EQ (result.document, "");
    EXPECT_EQ (result.error, "the music is too long for MusicXML (more than 20000 bars)");
}

TEST (TabMusicXml, needsAPartToWrite)
{
    // Unlike the text writer, which has a sentence for this case, an empty list of parts is an
    // error here.
    const MusicXmlResult result = tabMusicXml ({}, {}, standard, "test");
    EXPECT_EQ (result.document, "");
    EXPECT_EQ (result.error, "no parts with notes to write");
}

TEST (TabMusicXml, escapesPartNames)
{
    // All five characters that XML reserves are replaced, both kinds of quote included, so the
    // result also fits inside an attribute.
    EXPECT_EQ (xmlText ("Bass & <Drums> \"1\" 'a'"), "Bass &amp; &lt;Drums&gt; &quot;1&quot; &apos;a&apos;");
}

} // namespace
} // namespace fretlumen::tab
