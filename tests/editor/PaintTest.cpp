// The painted editor: pixels probed where the geometry says something must be.
// Notes arrive the way a user plays them: MIDI into processBlock, then one
// refresh pass, then a paint into an image (no window needed).

#include "Pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace
{

using Access = FretlumenEditorTestAccess;

namespace design = fretlumen::design;

const juce::Colour markerBody{ design::colour::markerBody };
const juce::Colour wire{ design::colour::wire };
const juce::Colour inlay{ design::colour::inlay };
const juce::Colour whiteKey{ design::colour::whiteKey };
const juce::Colour lightOn{ design::colour::lightOn }, lightOff{ design::colour::lightOff };

int channelDistance (juce::Colour a, juce::Colour b)
{
    return std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()) });
}

bool near (juce::Colour a, juce::Colour b, int tolerance = 12)
{
    return channelDistance (a, b) <= tolerance;
}

/** How many pixels of the area are within tolerance of the colour. */
int countNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 24)
{
    int count = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (near (image.getPixelAt (x, y), colour, tolerance))
                ++count;

    return count;
}



class PaintTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor.prepareToPlay (48000.0, blockSize);
        processor.set ("labels", 0.0f); // marker centres show the body, not a name
        editor = std::make_unique<FretlumenEditor> (processor);
    }

    void TearDown() override { editor.reset(); }

    void send (const juce::MidiMessage& message)
    {
        juce::AudioBuffer<float> audio (2, blockSize);
        juce::MidiBuffer midi;
        midi.addEvent (message, 0);
        processor.processBlock (audio, midi);
        Access::refresh (*editor);
    }

    void play (int note) { send (juce::MidiMessage::noteOn (1, note, (juce::uint8)100)); }
    void release (int note) { send (juce::MidiMessage::noteOff (1, note)); }

    void set (const juce::String& id, float value)
    {
        processor.set (id, value);
        Access::refresh (*editor);
    }

    /** Pretends that the release of a note lies further in the past. */
    void ageRelease (int note, double ms) { Access::model (*editor).snapshot[(size_t)note].releasedAt -= ms; }

    juce::Image paint() { return paintInto (*editor); }

    juce::Colour at (const juce::Image& image, float x, float y) const
    {
        return image.getPixelAt (juce::roundToInt (x), juce::roundToInt (y));
    }

    float fretX (int fret) { return Access::neckView (*editor).fretX (fret); }
    static float stringY (int string) { return design::stringY (string); }

    static constexpr int blockSize = 256;
    FretlumenProcessor processor;
    std::unique_ptr<FretlumenEditor> editor;
};

//==============================================================================
struct GeometryCase
{
    float zoom, firstFret, left;
    int fret;
    float x;
};

TEST_F (PaintTest, fretXPlacesFretCentresAndTheOpenColumnAndRejectsHiddenFrets)
{
    const GeometryCase cases[] = {
        { 0, 1, 0, 1, 160.513f },   // between the nut at 110 and wire 1 at 211.03
        { 0, 1, 0, 12, 983.242f },  // the last space ends at 1010
        { 0, 1, 0, 0, 76.0f },      // open strings beside the nut
        { 0, 1, 1, 0, 1044.0f },    // ... mirrored
        { 0, 1, 1, 1, 959.487f },   // mirrored fret 1
        { 0, 1, 0, 13, -10000.0f }, // past the view
        { 0, 5, 0, 4, -10000.0f },  // before a view starting at fret 5
        { 0, 5, 0, 5, 160.513f },   // the first visible fret sits next to the nut line
        { 0, 5, 1, 17, -10000.0f }, // past the view, not mirrored
        { 1, 5, 0, 1, 143.675f },   // 24 frets always start at fret 1
        { 1, 1, 0, 24, 1001.081f }, { 1, 1, 0, 25, -10000.0f },
    };

    for (const auto& c : cases)
    {
        processor.set ("zoom", c.zoom);
        processor.set ("firstFret", c.firstFret);
        processor.set ("left", c.left);
        EXPECT_NEAR (fretX (c.fret), c.x, 0.01f)
            << "zoom " << c.zoom << ", first fret " << c.firstFret << ", left " << c.left << ", fret " << c.fret;
    }
}

TEST_F (PaintTest, wireOneLiesAtAbout211)
{
    EXPECT_NEAR (2.0f * fretX (1) - 110.0f, 211.0f, 0.05f);

    const auto image = paint();
    EXPECT_TRUE (near (at (image, 211.0f, 282.0f), wire, 24));
}

TEST_F (PaintTest, stringYRunsFromTheLowestStringAtTheBottomToTheHighestAtTheTop)
{
    const float expected[] = { 471, 429, 387, 345, 303, 261 };

    for (int s = 0; s < 6; ++s)
        EXPECT_FLOAT_EQ (stringY (s), expected[s]) << "string " << s;
}

//==============================================================================
struct RangeCase
{
    std::vector<int> held;
    int lo, hi;
};

TEST (KeyboardRange, followsTheHeldNotesInWholeOctaves)
{
    const RangeCase cases[] = {
        { {}, 36, 83 },           // nothing held: C2 ... B5
        { { 60 }, 48, 95 },       // one octave below the chord's middle, four octaves wide
        { { 21, 108 }, 12, 119 }, // too wide for four octaves: whole octaves around both
        { { 96 }, 84, 127 },      // the top window
        { { 120, 127 }, 84, 127 },
        { { 0 }, 0, 47 }, // the bottom window
        { { 48, 52, 55 }, 36, 83 },
    };

    for (const auto& c : cases)
    {
        const auto [lo, hi] = design::keyboardRange (c.held);
        EXPECT_EQ (lo, c.lo) << ::testing::PrintToString (c.held);
        EXPECT_EQ (hi, c.hi) << ::testing::PrintToString (c.held);
    }
}

//==============================================================================
struct MarkerCase
{
    const char* name;
    float zoom, left;
    float x; // centre of fret 1
};

TEST_F (PaintTest, aHeldNoteShowsItsMarkerBodyAtItsPlace)
{
    // Middle C alone: the first voicing plays it at fret 1 of the B string (index 4).
    const MarkerCase cases[] = {
        { "12 frets", 0, 0, 160.5f },
        { "24 frets", 1, 0, 143.7f },
        { "left-handed", 0, 1, 959.5f },
    };

    play (60);

    for (const auto& c : cases)
    {
        set ("zoom", c.zoom);
        set ("left", c.left);
        const auto image = paint();
        EXPECT_TRUE (near (at (image, c.x, stringY (4)), markerBody))
            << c.name << ": " << at (image, c.x, stringY (4)).toDisplayString (false);
        EXPECT_FALSE (near (at (image, c.x, stringY (3)), markerBody)) << c.name << ": no marker on the G string";
    }
}

TEST_F (PaintTest, aPositionOutsideTheVisibleFretsHasNoMarkerButIsCounted)
{
    set ("firstFret", 5); // frets 5 ... 16; middle C's voicing stays at fret 1
    play (60);

    const auto image = paint();
    const juce::Rectangle<int> neck (110, 245, 900, 243);
    EXPECT_EQ (countNear (image, neck, markerBody, 8), 0);

    const juce::Rectangle<int> caption (732, 535, 358, 29);
    EXPECT_GT (countNear (image, caption, fretlumen::amber), 0) << "the count is written in amber";
}

TEST_F (PaintTest, notesPastTheViewAreMarkedOnTheirStringsAtTheEdgeTheyLieBeyond)
{
    struct Row
    {
        const char* what;
        std::vector<int> notes;
        float firstFret, left;
        std::vector<int> marked; // strings with a mark
        float x;                 // where the marks are, beside the board
    };

    const Row rows[] = {
        // C5 E5 G5: every voicing lies above fret 12, on the three top strings.
        { "C5 E5 G5 past fret 12", { 72, 76, 79 }, 1, 0, { 3, 4, 5 }, 1018.0f },
        { "the same, left-handed", { 72, 76, 79 }, 1, 1, { 3, 4, 5 }, 1120.0f - 1018.0f },
        { "middle C below a view from fret 5", { 60 }, 5, 0, { 4 }, 102.0f },
        { "a voicing in view", { 48, 52, 55 }, 1, 0, {}, 1018.0f },
    };

    for (const auto& row : rows)
    {
        set ("firstFret", row.firstFret);
        set ("left", row.left);

        for (const int n : row.notes)
            play (n);

        const auto image = paint();

        for (int s = 0; s < 6; ++s)
        {
            const bool marked = std::find (row.marked.begin(), row.marked.end(), s) != row.marked.end();
            const juce::Rectangle<int> mark (juce::roundToInt (row.x) - 4, juce::roundToInt (stringY (s)) - 2, 8, 4);
            EXPECT_EQ (countNear (image, mark, fretlumen::amber) > 0, marked) << row.what << ", string " << s;
        }

        for (const int n : row.notes)
            release (n);
    }
}

TEST_F (PaintTest, theCaptionLinkBringsNotesPastTheViewIntoItAndTheirMarksGo)
{
    for (const int n : { 72, 76, 79 })
        play (n);

    const juce::Rectangle<int> marks (1012, 255, 14, 100); // beside the board on the three top strings
    ASSERT_GT (countNear (paint(), marks, fretlumen::amber), 0);
    ASSERT_TRUE (Access::outsideLink (*editor).isVisible());

    Access::outsideLink (*editor).onClick();

    EXPECT_EQ (Access::model (*editor).outsideOf (Access::neckView (*editor)), 0);
    EXPECT_EQ (countNear (paint(), marks, fretlumen::amber), 0);
}

TEST_F (PaintTest, theLegendIsWrittenWhenEveryPositionIsVisible)
{
    play (60);

    const auto image = paint();
    const juce::Rectangle<int> caption (732, 535, 358, 29);
    EXPECT_EQ (countNear (image, caption, fretlumen::amber), 0);
    EXPECT_GT (countNear (image, caption, fretlumen::stone), 0);
}

TEST_F (PaintTest, mutedStringsCarryAnXOnlyInTheShapeView)
{
    play (60); // one string played, five muted; no open string sounds middle C

    const juce::Rectangle<int> lowStringOpenColumn (64, 457, 24, 28);
    EXPECT_GT (countNear (paint(), lowStringOpenColumn, fretlumen::stone), 0);

    set ("view", 1);
    EXPECT_EQ (countNear (paint(), lowStringOpenColumn, fretlumen::stone), 0);
}

//==============================================================================
struct NutCase
{
    const char* name;
    float firstFret, zoom, left;
    float x; // just inside the line at wire 0, where a thin wire does not reach
    bool cream;
};

TEST_F (PaintTest, theNutIsCreamOnlyWhenTheViewStartsAtFretOne)
{
    const NutCase cases[] = {
        { "from fret 1", 1, 0, 0, 108.0f, true },
        { "from fret 5", 5, 0, 0, 108.0f, false },
        { "24 frets, first fret set to 5", 5, 1, 0, 108.0f, true },
        { "left-handed from fret 1", 1, 0, 1, 1011.0f, true },
        { "left-handed from fret 5", 5, 0, 1, 1011.0f, false },
    };

    for (const auto& c : cases)
    {
        set ("firstFret", c.firstFret);
        set ("zoom", c.zoom);
        set ("left", c.left);
        EXPECT_EQ (near (at (paint(), c.x, 282.0f), fretlumen::cream), c.cream) << c.name;
    }
}

TEST_F (PaintTest, inlayDotsMarkFrets3579AndTwoMark12)
{
    const auto image = paint();

    // A dot is the inlay colour at half alpha over the board around it.
    auto dotOver = [&] (float x, float y)
    {
        const auto board = at (image, x, y - 8.0f);
        return near (at (image, x, y), board.interpolatedWith (inlay, 0.5f), 10);
    };

    for (const int fret : { 3, 5, 7, 9 })
        EXPECT_TRUE (dotOver (fretX (fret), 366.0f)) << "fret " << fret;

    EXPECT_TRUE (dotOver (fretX (12), 325.0f));
    EXPECT_TRUE (dotOver (fretX (12), 408.0f));
    EXPECT_FALSE (dotOver (fretX (12), 366.0f));

    for (const int fret : { 1, 2, 4, 6, 8, 10, 11 })
        EXPECT_FALSE (dotOver (fretX (fret), 366.0f)) << "fret " << fret;
}

//==============================================================================
/** A point inside the white key of note, below the black keys and left of its label. */
juce::Point<float> whiteKeyPoint (const std::vector<int>& held, int note)
{
    const auto [lo, hi] = design::keyboardRange (held);
    int whites = 0, index = -1;

    for (int n = lo; n <= hi; ++n)
    {
        if (design::isBlackKey (n))
            continue;

        if (n == note)
            index = whites;
        ++whites;
    }

    const auto key = design::whiteKey (index, whites);
    return { key.x + 5.0f, 686.0f };
}

TEST_F (PaintTest, aHeldKeyIsFullyAmberAndAReleasedOneFades)
{
    play (48);
    play (60);
    play (72);
    release (60); // 48 and 72 keep the strip at 48 ... 95
    ageRelease (60, 250.0);

    const std::vector<int> held{ 48, 72 };
    const auto image = paint();
    const auto heldKey = whiteKeyPoint (held, 48);
    const auto fadingKey = whiteKeyPoint (held, 60);
    const auto idleKey = whiteKeyPoint (held, 62);

    EXPECT_EQ (at (image, heldKey.x, heldKey.y), fretlumen::amber);
    EXPECT_TRUE (near (at (image, fadingKey.x, fadingKey.y), whiteKey.interpolatedWith (fretlumen::amber, 0.5f), 6))
        << at (image, fadingKey.x, fadingKey.y).toDisplayString (false);
    EXPECT_EQ (at (image, idleKey.x, idleKey.y), whiteKey);
}

TEST_F (PaintTest, aReleasedKeyIsUnlitAfterTheFade)
{
    play (60);
    release (60);
    ageRelease (60, 500.0);

    const auto key = whiteKeyPoint ({}, 60);
    EXPECT_EQ (at (paint(), key.x, key.y), whiteKey);
}

//==============================================================================
TEST_F (PaintTest, theActivityLightIsOnForAnEventEvenOnAFilteredOutChannel)
{
    set ("channel", 2);
    EXPECT_TRUE (near (at (paint(), 981.5f, 37.5f), lightOff, 2)) << "dark before any MIDI";

    play (60); // on channel 1
    EXPECT_TRUE (near (at (paint(), 981.5f, 37.5f), lightOn, 2));
}

TEST_F (PaintTest, theActivityLightGoesOutAfter160Ms)
{
    struct Case
    {
        double age;
        juce::Colour colour;
    };

    for (const auto& c : { Case{ 100.0, lightOn }, Case{ 200.0, lightOff } })
    {
        processor.lastEventTime = juce::Time::getMillisecondCounterHiRes() - c.age;
        EXPECT_TRUE (near (at (paint(), 981.5f, 37.5f), c.colour, 2)) << c.age << " ms after the event";
    }
}

//==============================================================================
struct ChangeCase
{
    const char* name;
    const char* id;
    float value;
};

TEST_F (PaintTest, aChangedSettingRedrawsTheWholePicture)
{
    // What a new editor paints with the setting from the start is what the old one must paint.
    const ChangeCase cases[] = {
        { "left-handed", "left", 1 }, { "24 frets", "zoom", 1 },    { "first fret", "firstFret", 4 },
        { "flats", "flats", 1 },      { "middle C", "middleC", 3 }, { "tuning", "string0", 38 },
    };

    for (const auto& c : cases)
    {
        FretlumenProcessor p;
        FretlumenEditor before (p);
        paintInto (before);

        p.set (c.id, c.value);
        Access::refresh (before);
        FretlumenEditor fresh (p);

        EXPECT_EQ (differingPixels (paintInto (before), paintInto (fresh)), 0) << c.name;
    }
}

TEST_F (PaintTest, aResizedEditorStretchesThePicture)
{
    play (60);
    paint();
    editor->setSize (1680, 1140);
    const auto image = paint();

    // Scale 1.5 in both directions: the marker of fret 1 on the B string moves with it.
    EXPECT_TRUE (near (at (image, 160.5f * 1.5f, stringY (4) * 1.5f), markerBody));
    EXPECT_TRUE (near (at (image, 108.0f * 1.5f, 282.0f * 1.5f), fretlumen::cream));
}

TEST_F (PaintTest, aResizedEditorPaintsWhatANewOneOfThatSizePaints)
{
    FretlumenProcessor p;
    FretlumenEditor resizedEditor (p);
    paintInto (resizedEditor);
    resizedEditor.setSize (1680, 1140);

    FretlumenEditor fresh (p);
    fresh.setSize (1680, 1140);

    EXPECT_EQ (differingPixels (paintInto (resizedEditor), paintInto (fresh)), 0);
}

} // namespace
