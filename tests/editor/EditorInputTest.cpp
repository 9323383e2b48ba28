// Notes played in the editor itself: clicks on the keyboard strip and the neck,
// typed keys, and how they meet the MIDI notes. No block is processed after a
// click: the notes must show without any audio running.

#include "EditorFixture.h"

#include <array>

namespace
{
namespace design = fretlumen::design;

// Four octaves of seven white keys, MIDI 36 to 83. White key i counts from C2, so index 14 is two
// octaves up: 36 + 24 = 60, C4.
constexpr int defaultWhiteKeys = 28; // the strip with nothing held: C2 ... B5
constexpr float whiteKeyY = 685;     // below the black keys

/** Where white key i or the black key after it is painted on the default strip, in design units. */
juce::Point<float> whiteKeyCentre (int i)
{
    const auto k = design::whiteKey (i, defaultWhiteKeys);
    return { k.x + k.w / 2, whiteKeyY };
}

// The index must name a white key that has a black key after it: C4 (14) gives C#4, while an E or
// a B has none.
juce::Point<float> blackKeyCentre (int afterWhiteKey)
{
    const auto k = design::blackKeyAfter (afterWhiteKey, defaultWhiteKeys);
    return { k.x + k.w / 2, k.y + k.h / 2 };
}

// White keys of the default strip by note.
constexpr int c3 = 7, e3 = 9, g3 = 11, c4 = 14, e4 = 16;

// Compared for exact equality with the model's status line, so the two texts must change together.
const char* const ownShape = "Your own shape - not one of the suggested voicings.";

class InputTest : public EditorTest
{
protected:
    /** A mouse click at a design point, delivered to the overlay under it as the window would. */
    void clickAt (fretlumen::InputOverlay& overlay, juce::Point<float> designPoint)
    {
        // Design units become editor pixels at the editor's current size, then the overlay's own
        // position is taken off. The same design point can therefore be clicked at each window
        // size.
        const auto pixel =
            designPoint.transformedBy (fretlumen::DesignSpace (editor->getWidth(), editor->getHeight()).transform());
        const auto local = pixel - overlay.getPosition().toFloat();
        // A failed ASSERT returns from this helper only. The calling test runs on without the
        // click, so its later expectations may fail as well; read this message first.
        ASSERT_TRUE (overlay.getLocalBounds().toFloat().contains (local)) << "the click misses the overlay";

        const auto time = juce::Time::getCurrentTime();
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), local, juce::ModifierKeys(),
                                  juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                  juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                  juce::MouseInputSource::defaultTiltY, &overlay, &overlay, time, local, time, 1,
                                  false);
        // Only the press is sent, with no mouseUp: a note latches or is let go on the press
        // itself.
        overlay.mouseDown (e);
    }

    void clickKey (juce::Point<float> designPoint) { clickAt (A::stripInput (*editor), designPoint); }

    /** A click on a place of the neck as the editor paints it now. */
    void clickPlace (int string, int fret)
    {
        // The x comes from the neck view in use now, which depends on mirroring, first fret and
        // zoom. After a host change, call tick() first or the click lands by the old layout.
        // String 0 is the low E, string 5 the high E.
        clickAt (A::neckInput (*editor), { A::neckView (*editor).fretX (fret), design::stringY (string) });
    }

    // Calls the handler directly and drops its result, so this works without keyboard focus. Tests
    // that care whether a key was taken call keyPressed themselves.
    void type (juce::juce_wchar key) { editor->keyPressed (juce::KeyPress ((int)key)); }
    /** Every typed key goes up (the test's display has no key down). */
    void letGoOfTheKeys() { editor->keyStateChanged (false); }

    const fretlumen::DisplayModel& model() { return A::model (*editor); }
    // Read straight from the model without a refresh, so a check right after a click proves that
    // the click itself updated it.
    std::vector<int> held() { return model().heldNotes(); }

    bool shows (int string, int fret)
    {
        for (const auto& p : model().shown())
            if (p.string == string && p.fret == fret)
                return true;

        return false;
    }
};

} // namespace

//==============================================================================
TEST_F (InputTest, aClickedKeyLatchesAndASecondClickReleasesItToFade)
{
    struct Row
    {
        int width, height;
        const char* key;
        juce::Point<float> at;
        int note;
    };

    const Row rows[] = {
        { 1120, 760, "C4", whiteKeyCentre (c4), 60 },         { 1120, 760, "C#4", blackKeyCentre (c4), 61 },
        { 900, 620, "C4", whiteKeyCentre (c4), 60 },          { 900, 620, "C#4", blackKeyCentre (c4), 61 },
        { 900, 620, "the lowest C", whiteKeyCentre (0), 36 }, { 1680, 1140, "E3", whiteKeyCentre (e3), 52 },
    };

    for (const auto& row : rows)
    {
        // 1680 x 1140 is 1120 x 760 times 1.5, but 900 x 620 has other proportions (0.804 of the
        // width, 0.816 of the height), so the mapping is also tried where the two ratios differ.
        editor->setSize (row.width, row.height);
        const auto at = juce::String (row.key) + " at " + juce::String (row.width) + " x " + juce::String (row.height);

        clickKey (row.at);
        EXPECT_EQ (held(), std::vector<int>{ row.note }) << at;

        // Leaves nothing held, so the next row starts from the default strip its coordinates
        // assume.
        clickKey (row.at);
        EXPECT_TRUE (held().empty()) << at;
        // The snapshot is indexed by MIDI note. A positive release time marks a note that fades;
        // Clear leaves a negative one instead.
        EXPECT_GT (model().snapshot[(size_t)row.note].releasedAt, 0.0) << at << ": released notes fade";
    }
}

TEST_F (InputTest, aClickedPlaceLatchesItsNoteAndIsShownOnTheNeck)
{
    struct Row
    {
        const char* what;
        int width, height;
        float left, firstFret, zoom;
        int string, fret, note;
    };

    // The expected note is the open string plus the fret, with open strings at 40, 45, 50, 55, 59
    // and 64. Fret 7 of the G string is 55 + 7 = 62.
    const Row rows[] = {
        { "fret 3 of the A string", 1120, 760, 0, 1, 0, 1, 3, 48 },
        { "the same at the smallest size", 900, 620, 0, 1, 0, 1, 3, 48 },
        { "the open low E string", 900, 620, 0, 1, 0, 0, 0, 40 },
        { "mirrored, fret 1 of the high E string", 1120, 760, 1, 1, 0, 5, 1, 65 },
        { "mirrored at the smallest size, open D string", 900, 620, 1, 1, 0, 2, 0, 50 },
        { "first fret moved to 5, fret 7 of the G string", 1120, 760, 0, 5, 0, 3, 7, 62 },
        { "first fret 5 at the smallest size, mirrored, fret 5", 900, 620, 1, 5, 0, 4, 5, 64 },
        { "24 frets, fret 19 of the B string", 1120, 760, 0, 1, 1, 4, 19, 78 },
    };

    for (const auto& row : rows)
    {
        editor->setSize (row.width, row.height);
        // Each row sets all three parameters, so no value carries over from the row before.
        hostSets ("left", row.left);
        hostSets ("firstFret", row.firstFret);
        hostSets ("zoom", row.zoom);
        tick();

        clickPlace (row.string, row.fret);
        EXPECT_EQ (held(), std::vector<int>{ row.note }) << row.what;
        EXPECT_TRUE (shows (row.string, row.fret)) << row.what;

        clickPlace (row.string, row.fret);
        EXPECT_TRUE (held().empty()) << row.what;
    }
}

TEST_F (InputTest, theStripStaysPutUnderThePointerWhileClickedKeysAreHeld)
{
    clickKey (whiteKeyCentre (c4)); // alone, C4 would move the strip to 48 ... 95
    EXPECT_EQ (A::stripRange (*editor), (fretlumen::input::KeyRange{ 36, 83 }));

    // Had the strip moved to start at 48, white key 16 would be 48 + 28 = 76, an E5, and the check
    // below would fail.
    clickKey (whiteKeyCentre (e4)); // the key under the pointer is still E4
    EXPECT_EQ (held(), (std::vector<int>{ 60, 64 }));

    // The painted strip is the frozen one: C4 is lit where it was clicked.
    const auto image = [this]
    {
        juce::Image im (juce::Image::RGB, editor->getWidth(), editor->getHeight(), true);
        juce::Graphics g (im);
        // paint() is called directly, which draws the editor alone without its child components,
        // so the lit key must come from the editor's own drawing.
        editor->paint (g);
        return im;
    }();
    const auto c4At = whiteKeyCentre (c4);
    // The design point serves as a pixel without the transform, so this holds only at an editor
    // size where the two units agree.
    const auto lit = image.getPixelAt ((int)c4At.x, (int)design::whiteKeyTop + 9); // above the octave label
    EXPECT_LE (
        std::abs (lit.getRed() - fretlumen::amber.getRed()) + std::abs (lit.getBlue() - fretlumen::amber.getBlue()), 8);

    clickKey (whiteKeyCentre (c4));
    clickKey (whiteKeyCentre (e4));
    press ({ 60 }); // once the clicked keys are up, the strip follows the held notes again
    tick();
    EXPECT_EQ (A::stripRange (*editor), (fretlumen::input::KeyRange{ 48, 95 }));
}

TEST_F (InputTest, theTypingRowPlaysFromMiddleCAndZAndXMoveItByAnOctave)
{
    EXPECT_TRUE (editor->getWantsKeyboardFocus());

    type ('a');
    type ('k');
    // Both notes are held because no key-up has been reported between them; unlike clicks, typed
    // notes last only until the key goes up.
    EXPECT_EQ (held(), (std::vector<int>{ 60, 72 }));

    letGoOfTheKeys();
    EXPECT_TRUE (held().empty());

    type ('x');
    type ('w');
    EXPECT_EQ (held(), std::vector<int>{ 73 });
    letGoOfTheKeys();

    // The shift outlives a key release: x had moved the row to 72, so two presses of z bring it to
    // 48, and D, four semitones up, plays 52.
    type ('z');
    type ('z');
    type ('D'); // either case
    EXPECT_EQ (held(), std::vector<int>{ 52 });
    letGoOfTheKeys();
}

TEST_F (InputTest, aTypedKeyIsOnePressHoweverLongItRepeats)
{
    type ('a');
    type ('a'); // the key's auto-repeat
    // A second click on a held key would release it; a repeated typed key must not toggle in that
    // way.
    EXPECT_EQ (held(), std::vector<int>{ 60 });

    letGoOfTheKeys();
    EXPECT_TRUE (held().empty());
}

TEST_F (InputTest, otherKeysAndShortcutsAreLeftToTheHost)
{
    EXPECT_FALSE (editor->keyPressed (juce::KeyPress ('q')));
    // The letter alone does not decide: a plain 'a' plays a note, but with Ctrl held it must be
    // refused. Returning false lets JUCE offer the key elsewhere.
    EXPECT_FALSE (editor->keyPressed (juce::KeyPress ('a', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_FALSE (editor->keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_TRUE (held().empty());
}

//==============================================================================
TEST_F (InputTest, clickedPlacesThatFormASuggestedVoicingSelectIt)
{
    clickPlace (0, 8); // C3
    clickPlace (1, 7); // E3
    clickPlace (2, 5); // G3

    // Frets run from the low E string up, and -1 marks a string that is not played.
    const fretlumen::Shape clicked{ { 8, 7, 5, -1, -1, -1 } };
    const auto& voicings = model().shapes();
    const auto found = std::find (voicings.begin(), voicings.end(), clicked);
    // Must stop the test here, since the index check below needs a valid iterator.
    ASSERT_NE (found, voicings.end());

    EXPECT_FALSE (model().ownShape());
    EXPECT_EQ (model().shape(), clicked);
    EXPECT_EQ (model().shapeIndex(), (int)(found - voicings.begin()));
    EXPECT_EQ (model().status(), "Suggested voicing - exact pitches, no added notes.");
}

TEST_F (InputTest, aClickedShapeWiderThanTheSpanRuleIsShownAsTheUsersOwn)
{
    clickPlace (0, 8); // C3
    clickPlace (2, 2); // E3: six frets from the C
    clickPlace (3, 0); // G3 open

    EXPECT_TRUE (model().ownShape());
    EXPECT_TRUE (model().showsVoicing());
    EXPECT_FALSE (model().showsEveryPosition());
    EXPECT_EQ (model().shape(), (fretlumen::Shape{ { 8, -1, 2, 0, -1, -1 } }));
    // Three notes, three places: the other positions where the same pitches could be played are
    // not shown.
    EXPECT_EQ (model().shown().size(), 3u);
    EXPECT_TRUE (shows (0, 8) && shows (2, 2) && shows (3, 0));
    EXPECT_EQ (model().chordName(), juce::String (fretlumen::chords ({ 48, 52, 55 }, false).at (0)));
    EXPECT_EQ (model().status(), ownShape);
}

TEST_F (InputTest, pinnedPlacesChooseTheVoicingOfMidiNotesThatPlaysThem)
{
    press ({ 48, 52, 55 });
    tick();
    ASSERT_EQ (model().shape(), (fretlumen::Shape{ { -1, 3, 2, 0, -1, -1 } }));

    // The chosen voicing has E3 on this string at fret 2. One string cannot sound both, so pinning
    // G3 here forces E3 elsewhere, for example to fret 7 of the A string (45 + 7 = 52).
    clickPlace (2, 5); // G3 on the D string: a second press of a held note, pinned there

    EXPECT_EQ (model().shape().frets[2], 5);
    EXPECT_FALSE (model().ownShape());
    // G3 is now pressed by both MIDI and the click, yet is listed once.
    EXPECT_EQ (held(), (std::vector<int>{ 48, 52, 55 }));
}

//==============================================================================
TEST_F (InputTest, aNoteClickedAndHeldByMidiStaysUntilBothLetGo)
{
    press ({ 60 });
    tick();
    // White key 7 of the moved strip is 48 + 12 = 60. The refresh before this click is what moved
    // the strip.
    clickKey (whiteKeyCentre (c4 - 7)); // the strip shows 48 ... 95 for the held C4

    // Takes back only the editor's press; the MIDI press still holds the note.
    clickKey (whiteKeyCentre (c4 - 7));
    EXPECT_EQ (held(), std::vector<int>{ 60 });

    release ({ 60 });
    tick();
    EXPECT_TRUE (held().empty());
}

TEST_F (InputTest, clearReleasesTheEditorsNotesWithoutAFade)
{
    // One note from each way of playing in the editor: strip, neck and typed key, so Clear has to
    // reach all three.
    clickKey (whiteKeyCentre (c3));
    clickPlace (3, 0);
    type ('d');
    ASSERT_EQ (held(), (std::vector<int>{ 48, 55, 64 }));

    click (A::clearButton (*editor));
    tick();

    EXPECT_TRUE (held().empty());
    EXPECT_TRUE (model().trails().empty());

    for (const int n : { 48, 55, 64 })
        EXPECT_LT (model().snapshot[(size_t)n].releasedAt, 0.0) << n << " fades";

    EXPECT_FALSE (A::editorNotes (*editor).stripFrozen());

    // If Clear left the old latch behind, this click would count as the release and nothing would
    // be held.
    clickKey (whiteKeyCentre (c3)); // one click plays again after Clear
    EXPECT_EQ (held(), std::vector<int>{ 48 });
    letGoOfTheKeys();
}

TEST_F (InputTest, editorNotesAreNotSavedWithTheState)
{
    juce::MemoryBlock before, after;
    processor.getStateInformation (before);

    clickKey (whiteKeyCentre (g3));
    clickPlace (1, 3);
    // Taken while both clicked notes are still held, so any trace of them in the state would make
    // the blocks differ.
    processor.getStateInformation (after);

    EXPECT_EQ (before, after);
}

//==============================================================================
TEST_F (InputTest, theStripAndTheNeckTellAScreenReaderWhatIsHeld)
{
    // Made before any click and read again afterwards, so the value text must be built when asked
    // for, not when the handler is created.
    auto strip = A::stripInput (*editor).createAccessibilityHandler();
    auto neck = A::neckInput (*editor).createAccessibilityHandler();
    ASSERT_NE (strip->getValueInterface(), nullptr);
    ASSERT_NE (neck->getValueInterface(), nullptr);

    EXPECT_EQ (strip->getRole(), juce::AccessibilityRole::group);
    EXPECT_EQ (strip->getTitle(), "Keyboard strip");
    EXPECT_EQ (neck->getTitle(), "Guitar neck");
    EXPECT_EQ (strip->getValueInterface()->getCurrentValueAsString(), "Nothing held");

    clickKey (whiteKeyCentre (c3));
    clickKey (whiteKeyCentre (e3));
    clickKey (whiteKeyCentre (g3));

    const auto name = model().chordName();
    EXPECT_EQ (strip->getValueInterface()->getCurrentValueAsString(), name + ". Held: C3 E3 G3");
    // The shape reads from the low E string up, with x for an unplayed string: C3 at fret 3 of the
    // A string, E3 at fret 2 of the D string and G3 open.
    EXPECT_EQ (neck->getValueInterface()->getCurrentValueAsString(), name + ", shape x  3  2  0  x  x. Held: C3 E3 G3");
    EXPECT_TRUE (strip->getValueInterface()->isReadOnly());
}
