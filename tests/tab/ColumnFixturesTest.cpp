// Small pieces where the columns must come out as a guitarist writes them, each run through
// the program in text and JSON: a strum spread over 50 ms, a note of no length, and a legato
// bass under a held note. At 125 beats a minute and 480 ticks a quarter, a tick is a millisecond.

#include "MidiFixture.h"
#include "tab/TabProgram.h"

#include <gtest/gtest.h>

#include <sstream>

namespace fretlumen::tab
{
namespace
{
using test::MidiNote;
using test::Track;

struct Tab
{
    std::string text, json;
};

Tab tabOf (std::initializer_list<MidiNote> notes)
{
    test::TempFolder folder;
    Track track ("Guitar");
    track.tempo (0, 125).notes (notes);
    const std::string song = folder.write ("song.mid", test::midiBytes ({ track }, 0));

    Tab tab;
    for (const auto& [format, out] : { std::pair{ "text", &tab.text }, std::pair{ "json", &tab.json } })
    {
        std::ostringstream written, err;
        EXPECT_EQ (runTab ({ "--format", format, song }, written, err), 0) << err.str();
        *out = written.str();
    }
    return tab;
}

/** The tab's string lines, highest string first, without the part's heading and chord names. */
std::string strings (const std::string& text)
{
    std::string lines;
    std::istringstream in (text);
    for (std::string line; std::getline (in, line);)
        if (line.size() > 1 && line[1] == '|')
            lines += line + "\n";
    return lines;
}

/** How many columns the JSON document lists. */
size_t columnsIn (const std::string& json)
{
    size_t count = 0;
    for (size_t at = json.find ("{\"time\":"); at != std::string::npos; at = json.find ("{\"time\":", at + 1))
        ++count;
    return count;
}

TEST (ColumnFixtures, aStrumOfSixStringsSpreadOver50MsIsOneChord)
{
    // E major from the low string up, a string every 10 ms.
    const Tab tab = tabOf ({ { 1, 40, 0, 960 },
                             { 1, 47, 10, 960 },
                             { 1, 52, 20, 960 },
                             { 1, 56, 30, 960 },
                             { 1, 59, 40, 960 },
                             { 1, 64, 50, 960 } });

    EXPECT_EQ (strings (tab.text), "e|-0------|\n"
                                   "B|-0------|\n"
                                   "G|-1------|\n"
                                   "D|-2------|\n"
                                   "A|-2------|\n"
                                   "E|-0------|\n")
        << tab.text;
    EXPECT_EQ (columnsIn (tab.json), 1u) << tab.json;
    EXPECT_NE (tab.json.find ("\"starts\":[40,47,52,56,59,64],\"frets\":[0,2,2,1,0,0]"), std::string::npos) << tab.json;
}

TEST (ColumnFixtures, aRunOfNotesEachEndingBeforeTheNextStaysApart)
{
    // 32nds at 160 beats a minute are 47 ms apart: each is a column of its own.
    const Tab tab = tabOf ({ { 1, 60, 0, 45 }, { 1, 62, 47, 92 }, { 1, 64, 94, 139 }, { 1, 65, 141, 186 } });

    EXPECT_EQ (columnsIn (tab.json), 4u) << tab.json;
}

TEST (ColumnFixtures, aNoteOfNoLengthEndsWhereItStarts)
{
    // A high E5 of no length, then A3, C4 and E4 in quarters: they stay in the first position.
    const Tab tab = tabOf ({ { 1, 76, 0, 0 }, { 1, 57, 480, 960 }, { 1, 60, 960, 1440 }, { 1, 64, 1440, 1920 } });

    // Sounding on, the E5 was held under every note after it; ended, it sounds in its column alone.
    // (Where the hand goes after it is the fingering's: the learned one, after a note high up,
    // plays the A minor notes in the fifth position.)
    for (const char* column : { "\"notes\":[57],\"starts\":[57]", "\"notes\":[60],\"starts\":[60]",
                                "\"notes\":[64],\"starts\":[64]" })
        EXPECT_NE (tab.json.find (column), std::string::npos) << column << "\n" << tab.json;
    EXPECT_EQ (strings (tab.text).find ("12"), strings (tab.text).rfind ("12")) << tab.text;
}

TEST (ColumnFixtures, aLegatoBassUnderAHeldNoteIsPlacedNoteByNote)
{
    // E2, F2 and G2, each overlapping the next by 20 ms, under B3 held throughout.
    const Tab tab = tabOf ({ { 1, 59, 0, 1500 }, { 1, 40, 0, 520 }, { 1, 41, 500, 1020 }, { 1, 43, 1000, 1500 } });

    // E2 still rang for 20 ms when F2 began on the same string: F2 had no string and was dropped.
    EXPECT_NE (strings (tab.text).find ("E|-0-1-3-|"), std::string::npos) << tab.text;
    EXPECT_NE (tab.text.find ("Dropped notes: none"), std::string::npos) << tab.text;
    EXPECT_NE (tab.json.find ("\"notes\":[41,59],\"starts\":[41],\"frets\":[1,"), std::string::npos) << tab.json;
    EXPECT_EQ (tab.json.find ("\"dropped\":[4"), std::string::npos) << tab.json;
}

} // namespace
} // namespace fretlumen::tab
