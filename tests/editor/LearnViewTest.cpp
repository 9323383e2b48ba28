// The neck as a learner reads it: what the markers say (intervals, fingers), the key's
// scale under them, and names spelt in the key. Notes arrive as MIDI, then one refresh
// pass; pictures are painted into images, what a screen reader hears is read from the
// neck's accessible value.

#include "EditorFixture.h"
#include "Pictures.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
namespace design = fretlumen::design;

// The "Key" choice's value for a tonic pitch class, and two scales' places in the menu.
constexpr float keyOn (int tonic)
{
    return (float)(tonic + 1);
}
constexpr float majorScale = 0, minorPentatonic = 5;
constexpr int cNatural = 0, f = 5, a = 9, b = 11;

int channelDistance (juce::Colour x, juce::Colour y)
{
    return std::max ({ std::abs (x.getRed() - y.getRed()), std::abs (x.getGreen() - y.getGreen()),
                       std::abs (x.getBlue() - y.getBlue()) });
}

class LearnViewTest : public EditorTest
{
protected:
    void set (const juce::String& id, float value)
    {
        processor.set (id, value);
        tick();
    }

    void hold (const std::vector<int>& notes)
    {
        press (notes);
        tick();
        // The MIDI light out at once, so that pictures painted apart in time compare alike.
        processor.lastEventTime = -1000.0;
    }

    juce::String heard() const
    {
        return A::neckInput (*editor).createAccessibilityHandler()->getValueInterface()->getCurrentValueAsString();
    }

    juce::Image paint() { return paintInto (*editor); }

    juce::Colour at (const juce::Image& image, int string, int fret, float dx = 0.0f, float dy = 0.0f) const
    {
        return image.getPixelAt (juce::roundToInt (A::neckView (*editor).fretX (fret) + dx),
                                 juce::roundToInt (design::stringY (string) + dy));
    }
};

//==============================================================================
TEST_F (LearnViewTest, intervalsCountFromTheChordsRootElseTheKeysTonicElseTheLowestNote)
{
    struct Case
    {
        std::vector<int> notes;
        float key; // 0: no key
        const char* intervals;
    };
    const Case cases[]{
        { { 48, 52, 55, 59 }, 0, "R, 3, 5, 7" },                // C major 7
        { { 47, 50, 53, 55 }, 0, "3, 5, flat 7, R" },           // G 7 over its third
        { { 45, 48, 51, 55 }, 0, "R, flat 3, flat 5, flat 7" }, // A minor 7 flat 5
        { { 50, 55 }, 0, "R, 4" },                              // no chord: from D
        { { 50, 55 }, keyOn (cNatural), "2, 5" },               // no chord: from C in C major
        { { 48, 52, 55, 59 }, keyOn (f), "R, 3, 5, 7" },        // a named chord wins over the key
    };
    set ("markerLabels", 1.0f);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.intervals);
        set ("key", c.key);
        hold (c.notes);
        EXPECT_TRUE (heard().endsWith (juce::String (". Intervals: ") + c.intervals)) << heard();
        release (c.notes);
        tick();
    }
}

TEST_F (LearnViewTest, fingersMarkTheVoicingAndABarreIsOneBarAcrossItsStrings)
{
    const std::vector<int> fBarre{ 41, 48, 53, 57, 60, 65 }; // 1 3 3 2 1 1
    hold (fBarre);
    const auto names = paint();

    set ("markerLabels", 2.0f);
    EXPECT_TRUE (heard().endsWith (". Fingers: 1 3 4 2 1 1, finger 1 barres fret 1")) << heard();
    const auto fingers = paint();

    // Between two barred strings the bar covers the board; with note names it does not.
    const juce::Colour barre{ design::colour::barre };
    EXPECT_LE (channelDistance (at (fingers, 2, 1, 0.0f, -design::stringSpacing / 2.0f), barre.withAlpha (1.0f)), 40);
    EXPECT_GT (channelDistance (at (names, 2, 1, 0.0f, -design::stringSpacing / 2.0f), barre.withAlpha (1.0f)), 40);
    EXPECT_GT (differingPixels (names, fingers), 0);

    // Every position, no one hand: no bar, and the markers say their names again.
    set ("view", 1.0f);
    EXPECT_FALSE (heard().contains ("Fingers"));
    const auto everyPosition = paint();
    set ("markerLabels", 0.0f);
    EXPECT_EQ (differingPixels (everyPosition, paint()), 0);
}

TEST_F (LearnViewTest, theNoteLabelsSwitchTurnsIntervalsAndFingersOffToo)
{
    hold ({ 41, 48, 53, 57, 60, 65 });
    set ("labels", 0.0f);
    const auto unlabelled = paint();

    set ("markerLabels", 1.0f);
    EXPECT_EQ (differingPixels (unlabelled, paint()), 0);
}

TEST_F (LearnViewTest, aScaleDotsItsNotesUnderTheMarkersItsTonicDistinctAndRingsANoteOutsideIt)
{
    const auto noKey = paint();
    set ("key", keyOn (a));
    set ("scale", minorPentatonic);
    const auto scale = paint();
    set ("key", 0.0f);
    EXPECT_EQ (differingPixels (noKey, paint()), 0) << "Off again: today's picture exactly";
    set ("key", keyOn (a));

    // Low E string: G at fret 3 is in A minor pentatonic, A at fret 5 its tonic, G# at fret 4 neither.
    // Probed just above the string, where its own colour does not shine through.
    const float beside = -3.0f;
    const juce::Colour dot{ design::colour::scaleDot }, tonic{ design::colour::tonicDot };
    const auto probe = [&] (const juce::Image& image, int fret) { return at (image, 0, fret, 0.0f, beside); };
    EXPECT_GT (channelDistance (probe (scale, 3), probe (noKey, 3)), 20);
    EXPECT_LT (channelDistance (probe (scale, 3), dot.withAlpha (1.0f)), channelDistance (probe (noKey, 3), dot));
    EXPECT_LT (channelDistance (probe (scale, 5), tonic.withAlpha (1.0f)),
               channelDistance (probe (scale, 3), tonic.withAlpha (1.0f)));
    EXPECT_EQ (probe (scale, 4), probe (noKey, 4));

    // A held G# (low E, fret 4) is ringed as outside the scale; the in-scale G is ringed amber.
    hold ({ 44 });
    const auto outside = paint();
    const float ring = A::neckView (*editor).markerRadius();
    EXPECT_LE (channelDistance (at (outside, 0, 4, 0.0f, -ring), juce::Colour (design::colour::outsideScale)), 40);
    release ({ 44 });
    tick();
    hold ({ 43 });
    EXPECT_LE (channelDistance (at (paint(), 0, 3, 0.0f, -ring), fretlumen::amber), 40);
}

TEST_F (LearnViewTest, namesAreSpeltInTheKeyWhenOneIsSetElseAsSharpsOrFlatsSay)
{
    struct Case
    {
        float key, scale, flats;
        const char* chord;
        const char* held;
    };
    const Case cases[]{
        { 0, 0, 0, "A# major", "A#2 D3 F3" },
        { 0, 0, 1, "Bb major", "Bb2 D3 F3" },
        { keyOn (f), majorScale, 0, "Bb major", "Bb2 D3 F3" },
        { keyOn (b), majorScale, 1, "A# major", "A#2 D3 F3" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.chord);
        set ("key", c.key);
        set ("scale", c.scale);
        set ("flats", c.flats);
        hold ({ 46, 50, 53 });
        EXPECT_EQ (A::model (*editor).chordName(), c.chord);
        EXPECT_TRUE (heard().contains (juce::String ("Held: ") + c.held)) << heard();
        release ({ 46, 50, 53 });
        tick();
    }
}

TEST_F (LearnViewTest, theScaleMenuWaitsForAKey)
{
    EXPECT_FALSE (A::scaleBox (*editor).isEnabled());
    choose (A::keyBox (*editor), 1 + 1 + a);
    tick();
    EXPECT_EQ (processor.value ("key"), keyOn (a));
    EXPECT_TRUE (A::scaleBox (*editor).isEnabled());
    choose (A::markerLabelsBox (*editor), 3);
    EXPECT_EQ (processor.value ("markerLabels"), 2.0f);
}

} // namespace
