// The display model as the refresh cycle leaves it: held notes, names, status,
// voicings, the positions drawn and the fading trails.

#include "EditorFixture.h"

#include <vector>

namespace
{

using A = FretlumenEditorTestAccess;

bool samePlace (const fretlumen::Position& a, const fretlumen::Position& b)
{
    return a.string == b.string && a.fret == b.fret && a.note == b.note;
}

size_t everyPosition (const std::vector<int>& notes)
{
    size_t count = 0;

    for (int n : notes)
        count += fretlumen::positions (n, fretlumen::standard).size();

    return count;
}

} // namespace

//==============================================================================
TEST_F (EditorTest, FirstPassRebuildsWithNothingHeld)
{
    EXPECT_EQ (A::lastView (*editor), 0);
    EXPECT_EQ (A::labelMode (*editor), 8); // middle C = C4, sharps
    EXPECT_EQ (A::chordName (*editor), "");
    EXPECT_EQ (A::status (*editor), "");
    EXPECT_TRUE (A::shown (*editor).empty());
}

TEST_F (EditorTest, HeldNotesAreNamedAndReported)
{
    static constexpr size_t all = 1000; // every position of every held note

    struct Row
    {
        std::vector<int> notes;
        float view;
        const char* chordName;
        const char* otherChords;
        const char* status;
        size_t shown;
    };

    const char* const suggested = "Suggested voicing - exact pitches, no added notes.";

    const std::vector<Row> table{
        { { 60 }, 0.0f, "C4", "", suggested, 1 },
        { { 60 }, 1.0f, "C4", "", "", all },
        { { 60, 64 }, 0.0f, "Held notes", "", suggested, 2 },
        { { 60, 64, 67, 69 }, 0.0f, "C 6", "A minor 7/C", suggested, 4 },
        { { 48, 51, 54, 57 },
          1.0f,
          "C diminished 7",
          "D# diminished 7/C  |  F# diminished 7/C  |  A diminished 7/C",
          "",
          all },
        { { 48, 51, 54, 57 },
          0.0f,
          "C diminished 7",
          "D# diminished 7/C  |  F# diminished 7/C  |  A diminished 7/C",
          "No compact exact voicing - view all positions.",
          all },
        { { 60, 62, 64, 65, 67, 69, 71 },
          0.0f,
          "Held notes",
          "",
          "No compact exact voicing - view all positions.",
          all },
        { { 30 }, 0.0f, "F#1", "", "Outside guitar range: F#1", 0 },
        { { 30 }, 1.0f, "F#1", "", "Outside guitar range: F#1", 0 },
        { { 30, 35, 60 }, 0.0f, "Held notes", "", "Outside guitar range: F#1, B1", all },
    };

    for (const auto& row : table)
    {
        const auto label = juce::String (row.chordName) + " in view " + juce::String (row.view);
        hostSets ("view", row.view);

        juce::MidiBuffer on, off;

        for (int n : row.notes)
        {
            on.addEvent (juce::MidiMessage::noteOn (1, n, (juce::uint8)100), 0);
            off.addEvent (juce::MidiMessage::noteOff (1, n), 0);
        }

        play (on);
        tick();

        EXPECT_EQ (A::heldNotes (*editor), row.notes) << label;
        EXPECT_EQ (A::chordName (*editor), row.chordName) << label;
        EXPECT_EQ (A::otherChords (*editor), row.otherChords) << label;
        EXPECT_EQ (A::status (*editor), row.status) << label;
        EXPECT_EQ (A::shown (*editor).size(), row.shown == all ? everyPosition (row.notes) : row.shown) << label;

        play (off);
        tick();
    }
}

TEST_F (EditorTest, OneNoteShowsTheFirstRankedVoicing)
{
    press ({ 60 });
    tick();

    ASSERT_EQ (A::shown (*editor).size(), 1u);
    EXPECT_TRUE (samePlace (A::shown (*editor)[0], { 4, 1, 60 })); // first fret of the B string
    EXPECT_EQ (A::shapes (*editor).size(), 5u);
    EXPECT_TRUE (A::hasShape (*editor));
}

TEST_F (EditorTest, ReleasedNamesStayForTheHeadlineToFade)
{
    press ({ 60, 64, 67 });
    tick();
    release ({ 60, 64, 67 });
    tick();

    EXPECT_TRUE (A::heldNotes (*editor).empty());
    EXPECT_TRUE (A::shown (*editor).empty());
    EXPECT_EQ (A::chordName (*editor), "C major");
    EXPECT_EQ (A::status (*editor), "");
}

//==============================================================================
TEST_F (EditorTest, ReleaseInTheShapeViewLeavesATrailWhereverTheNoteWasDrawn)
{
    press ({ 60, 64, 67 });
    tick();
    const auto drawn = A::shown (*editor);

    release ({ 60, 64, 67 });
    tick();

    const auto& trails = A::trails (*editor);
    ASSERT_EQ (trails.size(), drawn.size());

    for (size_t i = 0; i < drawn.size(); ++i)
    {
        EXPECT_TRUE (samePlace (trails[i].position, drawn[i])) << i;
        EXPECT_EQ (trails[i].releasedAt, A::snapshot (*editor)[(size_t)drawn[i].note].releasedAt) << i;
    }
}

TEST_F (EditorTest, ReleaseInAllPositionsLeavesNoTrail)
{
    hostSets ("view", 1.0f);
    press ({ 60, 64, 67 });
    tick();
    release ({ 60, 64, 67 });
    tick();

    EXPECT_TRUE (A::trails (*editor).empty());
}

TEST_F (EditorTest, ReleasingOneNoteOfAChordTrailsOnlyThatNoteAndRestartsTheSelection)
{
    press ({ 60, 64, 67 });
    tick();
    click (A::nextShapeButton (*editor));
    ASSERT_EQ (A::shapeIndex (*editor), 1);

    release ({ 64 });
    tick();

    ASSERT_EQ (A::trails (*editor).size(), 1u);
    EXPECT_EQ (A::trails (*editor)[0].position.note, 64);
    EXPECT_EQ (A::shapeIndex (*editor), 0);
}

TEST_F (EditorTest, TrailsArePrunedExactly500MillisecondsAfterTheRelease)
{
    press ({ 60 });
    tick();
    release ({ 60 });
    tick();
    ASSERT_EQ (A::trails (*editor).size(), 1u);
    const double releasedAt = A::trails (*editor)[0].releasedAt;

    A::pruneTrails (*editor, releasedAt + 499.9);
    EXPECT_EQ (A::trails (*editor).size(), 1u);

    A::pruneTrails (*editor, releasedAt + 500.0);
    EXPECT_TRUE (A::trails (*editor).empty());
}

TEST_F (EditorTest, PruningKeepsTheOrderOfTheRemainingTrails)
{
    press ({ 60, 64, 67 });
    tick();
    release ({ 60, 64, 67 });
    tick();
    auto& trails = A::trails (*editor);
    ASSERT_EQ (trails.size(), 3u);
    const int last = trails[2].position.note;
    trails[0].releasedAt -= 1000.0; // long over

    A::pruneTrails (*editor, juce::Time::getMillisecondCounterHiRes());

    ASSERT_EQ (trails.size(), 2u);
    EXPECT_EQ (trails[1].position.note, last);
}

TEST_F (EditorTest, TrailsAreDroppedWhenTheViewOrTuningChanges)
{
    struct Row
    {
        const char* id;
        float value;
    };

    for (const auto& row : { Row{ "view", 1.0f }, Row{ "string0", 38.0f } })
    {
        hostSets ("view", 0.0f);
        hostSets ("string0", 40.0f);
        press ({ 60, 64, 67 });
        tick();
        release ({ 60, 64, 67 });
        tick();
        ASSERT_FALSE (A::trails (*editor).empty()) << row.id;

        hostSets (row.id, row.value);
        tick();

        EXPECT_TRUE (A::trails (*editor).empty()) << row.id;
    }
}

TEST_F (EditorTest, PressingAFadingNoteAgainRemovesItsTrail)
{
    press ({ 60 });
    tick();
    release ({ 60 });
    tick();
    ASSERT_EQ (A::trails (*editor).size(), 1u);

    press ({ 60 });
    tick();

    EXPECT_TRUE (A::trails (*editor).empty());
}

//==============================================================================
TEST_F (EditorTest, LabelModeChangeKeepsTheSelectedVoicingAtItsNewIndex)
{
    press ({ 61, 65, 68 }); // C# major
    tick();
    ASSERT_GE (A::shapes (*editor).size(), 3u);
    click (A::nextShapeButton (*editor));
    click (A::nextShapeButton (*editor));
    const auto selected = A::shape (*editor);

    hostSets ("flats", 1.0f);
    tick();

    const auto& shapes = A::shapes (*editor);
    const int index = A::shapeIndex (*editor);
    ASSERT_LT ((size_t)index, shapes.size());
    EXPECT_EQ (shapes[(size_t)index], selected);
    EXPECT_EQ (A::shape (*editor), selected);
    EXPECT_EQ (A::chordName (*editor), "Db major");
    EXPECT_TRUE (A::trails (*editor).empty());
}

TEST_F (EditorTest, LabelCodeFollowsMiddleCAndSpelling)
{
    struct Row
    {
        const char* id;
        float value;
        int code;
    };

    for (const auto& row : { Row{ "middleC", 3.0f, 6 }, Row{ "flats", 1.0f, 7 }, Row{ "middleC", 5.0f, 11 } })
    {
        hostSets (row.id, row.value);
        tick();
        EXPECT_EQ (A::labelMode (*editor), row.code) << row.id;
    }
}

TEST_F (EditorTest, StepButtonsWrapRoundTheVoicings)
{
    press ({ 60 });
    tick();
    const auto& shapes = A::shapes (*editor);
    ASSERT_EQ (shapes.size(), 5u);

    click (A::prevShapeButton (*editor));
    EXPECT_EQ (A::shapeIndex (*editor), 4);
    EXPECT_EQ (A::shape (*editor), shapes[4]);
    ASSERT_EQ (A::shown (*editor).size(), 1u);
    EXPECT_EQ (A::shown (*editor)[0].fret, 20); // C4 on the low E string

    click (A::nextShapeButton (*editor));
    EXPECT_EQ (A::shapeIndex (*editor), 0);
    EXPECT_EQ (A::shape (*editor), shapes[0]);
}

TEST_F (EditorTest, SelectShapeWithNoVoicingsChangesNothing)
{
    press ({ 60, 62, 64, 65, 67, 69, 71 });
    tick();
    const auto shownBefore = A::shown (*editor).size();

    A::selectShape (*editor, +1);

    EXPECT_EQ (A::shapeIndex (*editor), 0);
    EXPECT_EQ (A::shown (*editor).size(), shownBefore);
}

TEST (FadeLevel, FallsLinearlyOverHalfASecond)
{
    struct Row
    {
        double elapsed;
        float level;
    };

    for (const auto& row : { Row{ -100.0, 1.0f }, Row{ 0.0, 1.0f }, Row{ 250.0, 0.5f }, Row{ 499.0, 0.002f },
                             Row{ 500.0, 0.0f }, Row{ 800.0, 0.0f } })
        EXPECT_NEAR (fretlumen::fadeLevel (1000.0 + row.elapsed, 1000.0), row.level, 1e-6) << row.elapsed;
}
