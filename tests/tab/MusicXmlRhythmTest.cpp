// The MusicXML holds the file's rhythm exactly: every note's onset and length,
// the tempos and the time signatures, with tuplets written as tuplets.

#include "MusicXmlNotes.h"
#include "RhythmCases.h"

#include <gtest/gtest.h>

namespace fretlumen::tab
{
namespace
{
using test::Quarters;

Quarters inQuarters (double ticks)
{
    // The ticks must be whole, since the cast drops any fraction. 160 ticks of 480 give exactly
    // 1/3, which a double could not hold.
    return Quarters::of ((std::int64_t)ticks, test::ticksPerQuarter);
}

// Sends each rhythm case through MIDI bytes to MusicXML and reads it back, then compares it with
// the ticks of the case itself. Notes split by ties for notation must come out as the single notes
// they were.
TEST (MusicXmlRhythm, keepsEveryNoteTempoAndTimeSignatureOfTheFile)
{
    for (const test::RhythmCase& c : test::rhythmCases())
    {
        SCOPED_TRACE (c.name);
        const MusicXmlResult xml = test::musicXmlOf (test::midiBytes ({ c.track() }));
        ASSERT_EQ (xml.error, "");
        const test::ReadScore written = test::readMusicXml (xml.document);
        ASSERT_EQ (written.error, "");

        std::vector<std::string> expected, read;
        for (const auto& note : c.notes)
            expected.push_back (
                test::SoundingNote{ 1, inQuarters (note.start), inQuarters (note.end - note.start), note.pitch }.text (
                    false));
        for (const auto& note : written.notes)
            read.push_back (note.text (false));
        // Both lists are sorted as text. The order is not musical, "10" comes before "2", but it
        // is the same on both sides, and that is all the comparison needs.
        std::sort (expected.begin(), expected.end());
        std::sort (read.begin(), read.end());
        EXPECT_EQ (read, expected);

        // A file without a time signature at tick 0 is expected to be written in 4/4; one given at
        // tick 0 replaces this entry instead of adding a second.
        std::vector<std::string> meters{ "0 4/4" };
        for (const auto& [tick, numerator, denominator] : c.meters)
        {
            const std::string meter =
                inQuarters (tick).text() + " " + std::to_string (numerator) + "/" + std::to_string (denominator);
            if (tick == 0)
                meters.front() = meter;
            else
                meters.push_back (meter);
        }
        EXPECT_EQ (written.meters, meters);

        // Likewise 120 bpm holds from the start unless the case sets a tempo there. The reader
        // drops repeats of the tempo in force, so a case must not list any.
        std::vector<std::pair<Quarters, double>> tempos{ { {}, 120.0 } };
        for (const auto& [tick, quartersPerMinute] : c.tempos)
            if (tick <= 0.0)
                tempos.front().second = quartersPerMinute;
            else
                tempos.emplace_back (inQuarters (tick), quartersPerMinute);
        ASSERT_EQ (written.tempos.size(), tempos.size());
        for (size_t i = 0; i < tempos.size(); ++i)
        {
            EXPECT_EQ (written.tempos[i].first, tempos[i].first);
            // Onsets must match exactly, but tempos passed through whole microseconds a quarter
            // note and may differ slightly.
            EXPECT_NEAR (written.tempos[i].second, tempos[i].second, 0.001);
        }
    }
}

TEST (MusicXmlRhythm, writesTupletsOnTheCoarsestDivisionsThatHoldThem)
{
    const auto cases = test::rhythmCases();
    const auto tuplets =
        std::find_if (cases.begin(), cases.end(), [] (const auto& c) { return std::string (c.name) == "tuplets"; });
    const MusicXmlResult xml = test::musicXmlOf (test::midiBytes ({ tuplets->track() }));
    const auto root = juce::parseXML (juce::String::fromUTF8 (xml.document.data(), (int)xml.document.size()));
    ASSERT_NE (root, nullptr);

    // Thirds, fifths and quarters of a quarter note: 60 divisions, not the file's 480.
    const auto* measure = root->getChildByName ("part")->getChildByName ("measure");
    // At 60 a triplet eighth is 20 and a quintuplet 16th is 12, both whole; 60 is the least common
    // multiple of 3, 4 and 5.
    EXPECT_EQ (measure->getChildByName ("attributes")->getChildElementAllSubText ("divisions", {}), "60");

    // Each note becomes its type, its ratio and a mark for a tie in either direction. The twelve
    // expected below fill a 4/4 measure: 3 * 20, then 40 + 20 + 20 + 40, then 5 * 12 make 240
    // divisions, four quarters of 60.
    std::vector<std::string> notes;
    for (auto* note : measure->getChildWithTagNameIterator ("note"))
    {
        std::string text = note->getChildElementAllSubText ("type", {}).toStdString();
        if (auto* modification = note->getChildByName ("time-modification"))
            text += " " + modification->getChildElementAllSubText ("actual-notes", {}).toStdString() + ":" +
                    modification->getChildElementAllSubText ("normal-notes", {}).toStdString();
        if (note->getChildByName ("tie") != nullptr)
            text += " tied";
        notes.push_back (text);
    }
    // The triplet quarters cross the beat: each half is written in the triplet of its own beat.
    EXPECT_EQ (notes, (std::vector<std::string>{ "eighth 3:2", "eighth 3:2", "eighth 3:2", "quarter 3:2",
                                                 "eighth 3:2 tied", "eighth 3:2 tied", "quarter 3:2", "16th 5:4",
                                                 "16th 5:4", "16th 5:4", "16th 5:4", "16th 5:4" }));
}

} // namespace
} // namespace fretlumen::tab
