// The display model on its own: held notes, names, status, voicings, the positions
// drawn and the fading trails, driven by a snapshot and settings set by hand.

#include "editor/DisplayModel.h"
#include "notation/PlayedTab.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

namespace
{
using fretlumen::DisplayModel;
using fretlumen::Position;

// String, fret and pitch must all agree: one pitch can lie on several strings, so comparing notes
// alone would accept a marker in the wrong place.
bool samePlace (const Position& a, const Position& b)
{
    return a.string == b.string && a.fret == b.fret && a.note == b.note;
}

// Works out how many places the all-positions display should hold by adding up each note's places
// in standard tuning. A note below the range, such as 30, adds nothing.
size_t everyPosition (const std::vector<int>& notes)
{
    size_t count = 0;

    for (int n : notes)
        count += fretlumen::positions (n, fretlumen::standard).size();

    return count;
}

// Time here is a plain number that a test moves by hand, so fades and onset windows are exact.
// Holding and releasing only edit the snapshot; names, shapes, trails and history follow at the
// next pass().
class ModelTest : public ::testing::Test
{
protected:
    // Adds to what is already held, since notes left out of the list keep their state. A test that
    // wants only the new notes must release the old ones first.
    void hold (const std::vector<int>& notes)
    {
        for (int n : notes)
            model.snapshot[(size_t)n] = { true, -1.0 };
    }

    // Stamps the release with the present value of now, so advance now first when the release
    // should come later.
    void release (const std::vector<int>& notes)
    {
        for (int n : notes)
            model.snapshot[(size_t)n] = { false, now };
    }

    /** One refresh pass: rebuild, then prune; true when the rebuild was a full one. */
    bool pass()
    {
        // Rebuilding comes first because it turns releases into trails; pruning then judges them
        // at the same instant.
        const bool rebuilt = model.rebuild (settings, now);
        model.pruneTrails (now);
        return rebuilt;
    }

    DisplayModel model;
    // Standard tuning, view 0 (the playable shape), sharps rather than flats, and note 60 named
    // C4.
    fretlumen::ModelSettings settings{ fretlumen::standard, 0, false, 4 };
    double now = 10000.0;
};

} // namespace

//==============================================================================
TEST_F (ModelTest, theFirstPassRebuildsWithNothingHeldAndLaterQuietPassesDoNot)
{
    // A new model reports a full rebuild although neither the snapshot nor the settings were
    // touched, so its first pass is never taken for a quiet one.
    EXPECT_TRUE (pass());
    EXPECT_EQ (model.view(), 0);
    EXPECT_EQ (model.chordName(), "");
    EXPECT_EQ (model.status(), "");
    EXPECT_TRUE (model.shown().empty());

    EXPECT_FALSE (pass());
}

TEST_F (ModelTest, heldNotesAreNamedAndReported)
{
    // A marker, not a count: a pitch lies at most once on a string, so seven notes cannot fill
    // more than 42 places. The loop below swaps it for everyPosition().
    static constexpr size_t all = 1000; // every position of every held note

    struct Row
    {
        std::vector<int> notes;
        int view;
        const char* chordName;
        const char* otherChords;
        const char* status;
        size_t shown;
    };

    const char* const suggested = "Suggested voicing - exact pitches, no added notes.";

    // C 6 and A minor 7 share the pitches 60, 64, 67 and 69; C is lowest, so it names the chord
    // and the other reading is written over C. The diminished chord is four notes three semitones
    // apart, so any of them can be the root. Where view 0 finds no compact voicing it shows all
    // positions and says so. Notes below the low E string (40) are reported in either view, and in
    // the mixed row 60 alone supplies the positions.
    const std::vector<Row> table{
        { { 60 }, 0, "C4", "", suggested, 1 },
        { { 60 }, 1, "C4", "", "", all },
        { { 60, 64 }, 0, "Held notes", "", suggested, 2 },
        { { 60, 64, 67, 69 }, 0, "C 6", "A minor 7/C", suggested, 4 },
        { { 48, 51, 54, 57 },
          1,
          "C diminished 7",
          "D# diminished 7/C  |  F# diminished 7/C  |  A diminished 7/C",
          "",
          all },
        { { 48, 51, 54, 57 },
          0,
          "C diminished 7",
          "D# diminished 7/C  |  F# diminished 7/C  |  A diminished 7/C",
          "No compact exact voicing - view all positions.",
          all },
        { { 60, 62, 64, 65, 67, 69, 71 }, 0, "Held notes", "", "No compact exact voicing - view all positions.", all },
        { { 30 }, 0, "F#1", "", "Outside guitar range: F#1", 0 },
        { { 30 }, 1, "F#1", "", "Outside guitar range: F#1", 0 },
        { { 30, 35, 60 }, 0, "Held notes", "", "Outside guitar range: F#1, B1", all },
    };

    for (const auto& row : table)
    {
        const auto label = juce::String (row.chordName) + " in view " + juce::String (row.view);
        settings.view = row.view;
        hold (row.notes);
        pass();

        EXPECT_EQ (model.heldNotes(), row.notes) << label;
        EXPECT_EQ (model.chordName(), row.chordName) << label;
        EXPECT_EQ (model.otherChords(), row.otherChords) << label;
        EXPECT_EQ (model.status(), row.status) << label;
        EXPECT_EQ (model.shown().size(), row.shown == all ? everyPosition (row.notes) : row.shown) << label;

        // Without this release the next hold() would add to this row: 69 from the C 6 row would
        // still be held in the diminished chord.
        release (row.notes);
        pass();
    }
}

TEST_F (ModelTest, oneNoteShowsTheFirstRankedVoicing)
{
    hold ({ 60 });
    pass();

    ASSERT_EQ (model.shown().size(), 1u);
    EXPECT_TRUE (samePlace (model.shown()[0], { 4, 1, 60 })); // first fret of the B string
    // C4 is reached from five open strings: 40 + 20, 45 + 15, 50 + 10, 55 + 5 and 59 + 1. The high
    // E string starts at 64, above it, so there is no sixth voicing.
    EXPECT_EQ (model.shapes().size(), 5u);
    EXPECT_TRUE (model.showsVoicing());
}

TEST_F (ModelTest, releasedNamesStayForTheHeadlineToFade)
{
    hold ({ 60, 64, 67 });
    pass();
    release ({ 60, 64, 67 });
    pass();

    EXPECT_TRUE (model.heldNotes().empty());
    EXPECT_TRUE (model.shown().empty());
    // The name outlives the notes: positions and status are empty after the release, yet the
    // headline still has its text.
    EXPECT_EQ (model.chordName(), "C major");
    EXPECT_EQ (model.status(), "");
}

//==============================================================================
TEST_F (ModelTest, releaseInTheShapeViewLeavesATrailWhereverTheNoteWasDrawn)
{
    hold ({ 60, 64, 67 });
    pass();
    // A copy, because the release empties shown() and would leave nothing to compare the trails
    // with.
    const auto drawn = model.shown();

    release ({ 60, 64, 67 });
    pass();

    const auto& trails = model.trails();
    // The loop indexes both lists, so a difference in length has to stop the test here.
    ASSERT_EQ (trails.size(), drawn.size());

    for (size_t i = 0; i < drawn.size(); ++i)
    {
        EXPECT_TRUE (samePlace (trails[i].position, drawn[i])) << i;
        EXPECT_DOUBLE_EQ (trails[i].releasedAt, now) << i;
    }
}

TEST_F (ModelTest, releaseInAllPositionsLeavesNoTrail)
{
    settings.view = 1;
    hold ({ 60, 64, 67 });
    pass();
    release ({ 60, 64, 67 });
    pass();

    // The same chord and release leave three trails in view 0, so the view alone makes the
    // difference.
    EXPECT_TRUE (model.trails().empty());
}

TEST_F (ModelTest, releasingOneNoteOfAChordTrailsOnlyThatNoteAndKeepsTheOthersWhereTheyWere)
{
    hold ({ 60, 64, 67 });
    pass();
    // Steps off the first-ranked voicing. At index 0 the test could pass merely because the
    // remaining notes were ranked afresh, without showing that they keep their places.
    model.selectShape (+1, settings.tuning);
    ASSERT_EQ (model.shapeIndex(), 1);
    auto expected = model.shape();

    release ({ 64 });
    pass();

    ASSERT_EQ (model.trails().size(), 1u);
    EXPECT_EQ (model.trails()[0].position.note, 64);
    // Takes E4 out of the old shape to get the expected one. The test for fret >= 0 skips unplayed
    // strings, whose -1 would otherwise be read as a pitch a semitone below the open string.
    for (size_t s = 0; s < 6; ++s)
        if (expected.frets[s] >= 0 && settings.tuning[s] + expected.frets[s] == 64)
            expected.frets[s] = -1;
    EXPECT_EQ (model.shape(), expected);
}

TEST_F (ModelTest, trailsArePrunedExactly500MillisecondsAfterTheRelease)
{
    hold ({ 60 });
    pass();
    release ({ 60 });
    pass();
    ASSERT_EQ (model.trails().size(), 1u);

    // The limit itself is already too late: a trail 499.9 ms old stays, and one of 500.0 goes.
    model.pruneTrails (now + 499.9);
    EXPECT_EQ (model.trails().size(), 1u);

    model.pruneTrails (now + 500.0);
    EXPECT_TRUE (model.trails().empty());
}

TEST_F (ModelTest, pruningKeepsTheOrderOfTheRemainingTrails)
{
    hold ({ 60, 64 });
    pass();
    release ({ 60 });
    pass();
    // After 300 ms the first trail is still alive when the second begins, so both exist together.
    now += 300.0;
    release ({ 64 });
    pass();
    ASSERT_EQ (model.trails().size(), 2u);

    hold ({ 67 });
    pass();
    // At 10550 the trail of 60 is 550 ms old and that of 64 only 250, so the entry at the front is
    // the one taken out.
    model.pruneTrails (now + 250.0); // the first trail is over, the second is not

    ASSERT_EQ (model.trails().size(), 1u);
    EXPECT_EQ (model.trails()[0].position.note, 64);
}

TEST_F (ModelTest, trailsAreDroppedWhenTheViewOrTuningChanges)
{
    for (const bool changeView : { true, false })
    {
        // Restores view 0 after the first round. In view 1 a release leaves no trail, and the
        // second round would have nothing to drop.
        settings = { fretlumen::standard, 0, false, 4 };
        hold ({ 60, 64, 67 });
        pass();
        release ({ 60, 64, 67 });
        pass();
        ASSERT_FALSE (model.trails().empty());

        if (changeView)
            settings.view = 1;
        else
            settings.tuning = fretlumen::dropD;

        // The clock has not moved since the release, so age cannot be what removes the trails.
        pass();

        EXPECT_TRUE (model.trails().empty()) << (changeView ? "view" : "tuning");
    }
}

TEST_F (ModelTest, pressingAFadingNoteAgainRemovesItsTrail)
{
    hold ({ 60 });
    pass();
    release ({ 60 });
    pass();
    ASSERT_EQ (model.trails().size(), 1u);

    // Pressed at the same instant as the release, so the key and not the 500 ms limit ends the
    // trail.
    hold ({ 60 });
    pass();

    EXPECT_TRUE (model.trails().empty());
}

//==============================================================================
TEST_F (ModelTest, renamingKeepsTheSelectedVoicingAtItsNewIndex)
{
    hold ({ 61, 65, 68 }); // C# major
    pass();
    // Two steps forward reach index 2 only with three or more voicings; with two they would wrap
    // back to the default choice and prove nothing.
    ASSERT_GE (model.shapes().size(), 3u);
    model.selectShape (+1, settings.tuning);
    model.selectShape (+1, settings.tuning);
    const auto selected = model.shape();

    settings.flats = true;
    EXPECT_TRUE (pass());

    // The list may come back in another order, so the index is checked against the list as well as
    // against the current shape.
    const auto& shapes = model.shapes();
    const int index = model.shapeIndex();
    ASSERT_LT ((size_t)index, shapes.size());
    EXPECT_EQ (shapes[(size_t)index], selected);
    EXPECT_EQ (model.shape(), selected);
    EXPECT_EQ (model.chordName(), "Db major");
    EXPECT_TRUE (model.trails().empty());
}

TEST_F (ModelTest, aNewMiddleCOctaveRenamesTheHeldNote)
{
    hold ({ 60 });
    pass();

    // The key stays down throughout, so the name has to follow the setting without any note
    // changing.
    for (const auto& [octave, name] : { std::pair{ 3, "C3" }, std::pair{ 5, "C5" } })
    {
        settings.middleC = octave;
        EXPECT_TRUE (pass());
        EXPECT_EQ (model.chordName(), name);
        EXPECT_FALSE (pass()); // and the pass after it is quiet again
    }
}

TEST_F (ModelTest, steppingWrapsRoundTheVoicings)
{
    hold ({ 60 });
    pass();
    const auto shapes = model.shapes();
    ASSERT_EQ (shapes.size(), 5u);

    // Stepping back from 0 wraps to the last of the five, index 4, and the step forward after it
    // wraps to 0 again.
    model.selectShape (-1, settings.tuning);
    EXPECT_EQ (model.shapeIndex(), 4);
    EXPECT_EQ (model.shape(), shapes[4]);
    ASSERT_EQ (model.shown().size(), 1u);
    EXPECT_EQ (model.shown()[0].fret, 20); // C4 on the low E string

    model.selectShape (+1, settings.tuning);
    EXPECT_EQ (model.shapeIndex(), 0);
    EXPECT_EQ (model.shape(), shapes[0]);
}

TEST_F (ModelTest, steppingWithNoVoicingsChangesNothing)
{
    // Seven notes cannot be placed on six strings, so there is no voicing to step to and all
    // positions stay drawn.
    hold ({ 60, 62, 64, 65, 67, 69, 71 });
    pass();
    const auto shownBefore = model.shown().size();

    EXPECT_FALSE (model.selectShape (+1, settings.tuning));

    EXPECT_EQ (model.shapeIndex(), 0);
    EXPECT_EQ (model.shown().size(), shownBefore);
}

TEST_F (ModelTest, clearEmptiesTheNeckAndTheNamesButKeepsTheStatus)
{
    hold ({ 60, 64, 67 });
    pass();
    // Taken before clear(), which leaves the status alone. A release, by contrast, blanks it at
    // the next pass.
    const auto status = model.status();

    model.clear();

    EXPECT_EQ (model.snapshot, fretlumen::Snapshot{});
    EXPECT_TRUE (model.heldNotes().empty());
    EXPECT_TRUE (model.shown().empty());
    EXPECT_EQ (model.chordName(), "");
    EXPECT_EQ (model.status(), status);
}

TEST (FadeLevel, fallsLinearlyOverHalfASecond)
{
    struct Row
    {
        double elapsed;
        float level;
    };

    // The level is 1 - elapsed / 500, kept between 0 and 1: 250 ms gives 0.5 and 499 gives 0.002.
    // A time before the release (-100) counts as full, and beyond 500 the level stays at 0.
    for (const auto& row : { Row{ -100.0, 1.0f }, Row{ 0.0, 1.0f }, Row{ 250.0, 0.5f }, Row{ 499.0, 0.002f },
                             Row{ 500.0, 0.0f }, Row{ 800.0, 0.0f } })
        EXPECT_NEAR (fretlumen::design::fadeLevel (1000.0 + row.elapsed, 1000.0), row.level, 1e-6) << row.elapsed;
}

//==============================================================================
TEST_F (ModelTest, theHistoryKeepsOneColumnEachTimeNotesArePressedToASetWithAShape)
{
    hold ({ 48, 52, 55 }); // C major: x 3 2 0 x x
    pass();
    now += 500.0;
    release ({ 48, 52, 55 });
    pass(); // nothing held: no column
    now += 500.0;
    hold ({ 60, 62, 64, 65, 67, 69, 71 }); // seven notes: no shape, no column
    pass();
    release ({ 60, 62, 64, 65, 67, 69, 71 });
    pass();
    hold ({ 45, 52 }); // A and E
    pass();
    now += 500.0;
    // 45 and 52 are merely marked as held again, so they are not starts of the new column; 57
    // alone is.
    hold ({ 45, 52, 57 }); // and A above: one more note starts
    pass();
    settings.flats = true; // renaming changes no notes: no column
    pass();

    const auto& history = model.history();
    // The columns stand at 10000, 11000 and 11500 ms: the C major, the two notes A and E, and
    // those two with the A above.
    ASSERT_EQ (history.size(), 3u);
    EXPECT_EQ (history[0].notes, (std::vector<int>{ 48, 52, 55 }));
    EXPECT_EQ (history[0].starts, history[0].notes);
    // Strings run from low to high, with x for one not played: 45 + 3 = 48, 50 + 2 = 52, and the
    // open G is 55.
    EXPECT_EQ (history[0].shape.tab(), "x  3  2  0  x  x");
    EXPECT_EQ (history[0].chords.front(), "C major");
    EXPECT_EQ (history[2].starts, std::vector<int>{ 57 });
    EXPECT_TRUE (history[2].dropped.empty());
    EXPECT_DOUBLE_EQ (history[2].time, now);

    model.clearHistory();
    EXPECT_TRUE (model.history().empty());
}

TEST_F (ModelTest, steppingToAnotherVoicingChangesTheChordJustRecorded)
{
    hold ({ 60 });
    pass();
    // The step rewrites the last column in place instead of adding one, so the history holds the
    // voicing finally chosen.
    model.selectShape (+1, settings.tuning);

    ASSERT_EQ (model.history().size(), 1u);
    EXPECT_EQ (model.history()[0].shape, model.shape());
}

TEST (ModelHeldNotes, notesStillHeldStayOnTheirStringAndFret)
{
    // C4, E4 and G4 clicked together or one after the other, then C4 let go.
    for (const std::vector<std::vector<int>>& presses :
         { std::vector<std::vector<int>>{ { 60, 64, 67 } }, std::vector<std::vector<int>>{ { 60 }, { 64 }, { 67 } } })
    {
        SCOPED_TRACE (presses.size());
        // A fresh model for each way of playing, so the second does not start from the first one's
        // fingering and history.
        DisplayModel model;
        const fretlumen::ModelSettings settings{ fretlumen::standard, 0, false, 4 };
        double now = 10000.0;
        for (const auto& notes : presses)
        {
            for (const int n : notes)
                model.snapshot[(size_t)n] = { true, -1.0 };
            model.rebuild (settings, now += 500.0);
        }
        // 55 + 5 = 60, 59 + 5 = 64 and 64 + 3 = 67.
        EXPECT_EQ (model.shape().tab(), "x  x  x  5  5  3");
        // One column for the single click but three for the presses 500 ms apart, so the count is
        // remembered rather than written as a number.
        const auto columns = model.history().size();

        model.snapshot[60] = { false, now };
        model.rebuild (settings, now += 500.0);
        // E4 stays at fret 5 of the B string and G4 at fret 3 of the high E. Once notes are
        // carried over, the current shape need not be the first of shapes().
        EXPECT_EQ (model.shape().tab(), "x  x  x  x  5  3");
        EXPECT_EQ (model.shapes().front().tab(), "x  x  x  x  8  0"); // the best-ranked would move both
        EXPECT_EQ (model.history().size(), columns);                  // letting go moved nothing: no column
    }
}

TEST_F (ModelTest, aChordPressedWithRaggedTimingIsOneColumnOfTheCopiedTab)
{
    // C major from the low string up, over three refresh passes 16 ms apart.
    hold ({ 48 });
    pass();
    now += 16.0;
    hold ({ 52, 55 });
    pass();
    now += 17.0;
    hold ({ 60, 64 });
    pass();

    // A second model gets the five notes in a single pass, as the reference the ragged playing has
    // to match.
    DisplayModel atOnce;
    for (const int n : { 48, 52, 55, 60, 64 })
        atOnce.snapshot[(size_t)n] = { true, -1.0 };
    atOnce.rebuild (settings, 10000.0);

    ASSERT_EQ (model.history().size(), 1u);
    EXPECT_EQ (model.history()[0].starts, (std::vector<int>{ 48, 52, 55, 60, 64 }));
    // The column keeps the time of its first press, although the last notes came 33 ms later.
    EXPECT_EQ (model.history()[0].time, 10000.0);
    EXPECT_FALSE (model.history()[0].refretted);
    EXPECT_EQ (model.shape(), atOnce.shape());
    EXPECT_EQ (fretlumen::tab::playedTab (model.history(), settings.tuning),
               fretlumen::tab::playedTab (atOnce.history(), settings.tuning));
}

TEST (ModelHistory, aPressExactlyTheOnsetWindowAfterAColumnsFirstStartsAColumnOfItsOwn)
{
    // The constant is in seconds, while the model counts in milliseconds.
    const double window = fretlumen::onsetWindowSeconds * 1000.0;
    for (const auto& [later, columns] : { std::pair{ window - 1.0, 1u }, { window, 2u } })
    {
        SCOPED_TRACE (later);
        DisplayModel model;
        const fretlumen::ModelSettings settings{ fretlumen::standard, 0, false, 4 };
        model.snapshot[48] = { true, -1.0 };
        model.rebuild (settings, 10000.0);
        model.snapshot[52] = { true, -1.0 };
        model.rebuild (settings, 10000.0 + later);
        EXPECT_EQ (model.history().size(), columns);
    }
}

TEST_F (ModelTest, aColumnWhoseHeldNotesHadToMoveIsFlagged)
{
    hold ({ 40, 67 }); // E2 open, G4 on the high E string
    pass();
    ASSERT_EQ (model.shape().tab(), "0  x  x  x  x  3");

    now += 500.0;
    // B5 is 64 + 19 or 59 + 24. The first needs the string G4 is on and the second lies 21 frets
    // away from it, so G4 has to move.
    hold ({ 83 }); // B5 fits no voicing that leaves G4 where it is
    pass();

    ASSERT_EQ (model.history().size(), 2u);
    EXPECT_FALSE (model.history()[0].refretted);
    EXPECT_TRUE (model.history()[1].refretted);
    const auto text = fretlumen::tab::playedTab (model.history(), settings.tuning);
    EXPECT_NE (text.find ("e|-3"), std::string::npos) << text;
}

/** The string each placed note of the column is played on. */
static std::map<int, int> stringsOf (const fretlumen::Column& column, const fretlumen::Tuning& tuning)
{
    // Keyed by pitch, the open string plus the fret: fret 3 on the A string (45) is stored under
    // 48 as string 1. Unplayed strings get no entry.
    std::map<int, int> strings;
    for (int s = 0; s < 6; ++s)
        if (const int fret = column.shape.frets[(size_t)s]; fret >= 0)
            strings[tuning[(size_t)s] + fret] = s;
    return strings;
}

TEST_F (ModelTest, theCopiedTabNeverHasTwoNotesOnOneStringAtOnce)
{
    // Random playing: notes pressed and let go in ones and twos, sometimes within the onset window.
    static constexpr int mostHeld = 4;
    // The fixed seed repeats the playing from run to run, but another standard library may draw
    // other notes from the same seed, so exact column counts cannot be relied on below.
    std::mt19937 random (5);
    std::uniform_int_distribution<int> note (40, 76), count (1, 2), gap (5, 300);
    for (int step = 0; step < 400; ++step)
    {
        now += gap (random);
        for (int k = count (random); k > 0; --k)
        {
            const int n = note (random);
            // This list dates from the last pass and does not know what the present step has done.
            // With three notes held, two presses in one step both go through and five are held.
            const auto& held = model.heldNotes();
            // A key already down is let go. Otherwise, with four or more in the list, one of them
            // picked by n modulo the count is let go, and with fewer n is pressed.
            if (model.snapshot[(size_t)n].held)
                release ({ n });
            else if ((int)held.size() >= mostHeld)
                release ({ held[(size_t)n % held.size()] });
            else
                hold ({ n });
        }
        pass();
    }

    const auto& history = model.history();
    ASSERT_GT (history.size(), 100u);
    int refretted = 0;
    for (size_t i = 1; i < history.size(); ++i)
    {
        // A note sounding on from the column before must keep its string unless the column says it moved,
        // and whatever the column strikes then finds its string free.
        const auto before = stringsOf (history[i - 1], settings.tuning);
        const auto after = stringsOf (history[i], settings.tuning);
        bool moved = false;
        for (const auto& [pitch, string] : after)
        {
            // The search needs starts in ascending order. A note struck anew may take any string;
            // one that sounds on is bound to its old one.
            const bool struck = std::binary_search (history[i].starts.begin(), history[i].starts.end(), pitch);
            const auto was = before.find (pitch);
            if (!struck && was != before.end() && was->second != string)
                moved = true;
        }
        // Compared both ways: a move must be flagged, and the flag must not be set where nothing
        // moved.
        EXPECT_EQ (moved, history[i].refretted) << "column " << i << ": " << history[i].shape.tab();
        refretted += history[i].refretted ? 1 : 0;
    }
    EXPECT_GT (refretted, 0); // some chords forced a move
}

TEST (PlayedTab, writesTheHistoryAsTextTablatureStringByString)
{
    // Filled by hand, without a model, so that the text writer is tested alone.
    fretlumen::Column c;
    c.time = 1000.0;
    c.notes = c.starts = { 48, 52, 55 };
    c.shape.frets = { -1, 3, 2, 0, -1, -1 };
    c.chords = { "C major" };

    const auto text = fretlumen::tab::playedTab ({ c }, fretlumen::standard);

    EXPECT_NE (text.find ("C major"), std::string::npos) << text;
    EXPECT_NE (text.find ("A|-3"), std::string::npos) << text;
    EXPECT_NE (text.find ("D|-2"), std::string::npos) << text;
    EXPECT_NE (text.find ("G|-0"), std::string::npos) << text;
    EXPECT_EQ (fretlumen::tab::playedTab ({}, fretlumen::standard), "Nothing played yet.\n");
}
