// What the editor repaints, pass by pass: nothing while nothing moves, the fading
// regions while they fade, the activity light alone when only it changes, and a
// picture that always equals repainting everything.

#include "EditorFixture.h"
#include "Pictures.h"

namespace
{
namespace design = fretlumen::design;
using A = FretlumenEditorTestAccess;

constexpr double passMs = 1000.0 / 60.0;
constexpr int passesPerSecond = 60;

/** An editor whose clock the test moves on by one 60 Hz pass at a time, and a "screen"
    that gets only the regions the editor asks to repaint, as a window would. */
class RepaintTest : public EditorTest
{
protected:
    RepaintTest()
    {
        now = juce::Time::getMillisecondCounterHiRes();
        processor.clock = [] { return now; };
        editor->clock = [] { return now; };
        pass();
        present();
    }

    /** One refresh pass, a 60th of a second after the last. */
    void pass()
    {
        now += passMs;
        tick();
    }

    /** Repaint requests made by the next count passes. */
    int requestsOver (int count)
    {
        const int before = A::repaintRequests (*editor);

        for (int i = 0; i < count; ++i)
            pass();

        A::takeRequestedRegions (*editor);
        return A::repaintRequests (*editor) - before;
    }

    /** Paints what was asked for into the screen, each region clipped to itself. */
    void present()
    {
        if (screen.getWidth() != editor->getWidth() || screen.getHeight() != editor->getHeight())
            screen = juce::Image (juce::Image::RGB, editor->getWidth(), editor->getHeight(), true);

        for (const auto& region : A::takeRequestedRegions (*editor))
        {
            juce::Graphics g (screen);
            g.reduceClipRegion (region);
            editor->paint (g);
        }
    }

    static inline double now = 0.0; // the one clock of processor and editor
    juce::Image screen;
};

} // namespace

//==============================================================================
TEST_F (RepaintTest, nothingHeldAsksForNoRepaintAfterTheFirstPicture)
{
    EXPECT_EQ (requestsOver (passesPerSecond), 0);
}

TEST_F (RepaintTest, aHeldChordStopsRepaintingOnceTheActivityLightIsDark)
{
    press ({ 48, 52, 55 });
    pass();
    EXPECT_EQ (A::takeRequestedRegions (*editor).getBounds(), editor->getLocalBounds()); // the chord arrives

    const int dark = (int)(design::activityMs / passMs) + 2;
    EXPECT_EQ (requestsOver (dark), 1); // the light alone, going dark
    EXPECT_EQ (requestsOver (passesPerSecond), 0);
}

TEST_F (RepaintTest, theActivityLightAloneIsRepaintedWhenOnlyItChanges)
{
    press ({ 48, 52, 55 });
    pass();
    requestsOver (20);

    play ({}); // no events: nothing lights
    juce::MidiBuffer sustainOff;
    sustainOff.addEvent (juce::MidiMessage::controllerEvent (1, 64, 0), 0);
    play (sustainOff); // an event that changes no note
    pass();

    const auto light = fretlumen::rectOf (design::activityLight).toNearestIntEdges(); // design size: 1:1
    const auto regions = A::takeRequestedRegions (*editor);
    ASSERT_EQ (regions.getNumRectangles(), 1);
    EXPECT_TRUE (regions.getRectangle (0).contains (light));
    EXPECT_LT (regions.getBounds().getWidth(), 2 * light.getWidth());
}

TEST_F (RepaintTest, aReleaseRepaintsUntilItsFadeIsOverAndThenStops)
{
    press ({ 60 });
    requestsOver (20);
    release ({ 60 });

    const int fading = (int)(design::fadeMs / passMs);
    EXPECT_GE (requestsOver (fading - 1), fading - 1); // every pass of the fade
    requestsOver (3);                                    // the fade ends within these
    EXPECT_EQ (requestsOver (passesPerSecond), 0);
}

TEST_F (RepaintTest, hostAutomationOfWhatThePictureReadsRepaintsOnce)
{
    for (const auto& [id, value] : { std::pair{ "left", 1.0f }, std::pair{ "labels", 0.0f },
                                     std::pair{ "middleC", 3.0f }, std::pair{ "string0", 38.0f } })
    {
        hostSets (id, value);
        EXPECT_EQ (requestsOver (passesPerSecond), 1) << id;
    }
}

TEST_F (RepaintTest, theScreenAlwaysShowsWhatRepaintingEverythingWouldShow)
{
    const auto expectTheFullPicture = [this] (const char* step, int passes)
    {
        for (int i = 0; i < passes; ++i)
        {
            pass();
            present();
            ASSERT_EQ (differingPixels (screen, paintInto (*editor)), 0) << step << ", pass " << i;
        }
    };

    press ({ 48, 52, 55, 64 }); // C major with the open top string, whose glow reaches furthest up
    expectTheFullPicture ("press", 1);
    expectTheFullPicture ("hold", 15);
    release ({ 64 });
    expectTheFullPicture ("release one note", 5);
    release ({ 48, 52, 55 });
    expectTheFullPicture ("release through the fade", 35);
    hostSets ("left", 1.0f);
    expectTheFullPicture ("a parameter change", 2);
    press ({ 40, 47, 52 });
    expectTheFullPicture ("left-handed press", 3);
    editor->setSize (1400, 950);
    expectTheFullPicture ("a resize", 2);
    release ({ 40, 47, 52 });
    expectTheFullPicture ("release after the resize", 35);
}

TEST_F (RepaintTest, aNoticeSaysWhileTheChannelFilterDropsWhatIsPlayed)
{
    const juce::String notice = juce::CharPointer_UTF8 ("Notes on channel 3 are filtered out \xe2\x80\x93 MIDI channel is 2");
    hostSets ("channel", 2.0f);
    play ({});
    pass();

    press ({ 60 }, 3);
    pass();
    EXPECT_EQ (A::filterNotice (*editor), notice);
    EXPECT_EQ (A::takeRequestedRegions (*editor).getBounds(), editor->getLocalBounds());

    press ({ 62 }, 2); // notes on the chosen channel end it at once
    pass();
    EXPECT_EQ (A::filterNotice (*editor), "");

    press ({ 64 }, 3);
    pass();
    EXPECT_EQ (A::filterNotice (*editor), notice);
    requestsOver (2 * passesPerSecond); // ... as do two seconds without another
    EXPECT_EQ (A::filterNotice (*editor), "");

    hostSets ("channel", 0.0f); // with every channel shown, nothing is dropped
    press ({ 65 }, 3);
    pass();
    EXPECT_EQ (A::filterNotice (*editor), "");
}

//==============================================================================
// The cached backdrop under the live layer must give exactly the picture of painting
// every region in order.
TEST_F (EditorTest, theCachedPictureEqualsPaintingEveryRegionInOrder)
{
    press ({ 48, 52, 55, 74 });
    tick();
    release ({ 74 });
    tick();
    const auto now = editor->clock();
    editor->clock = [now] { return now + 100.0; }; // the released note halfway through a fade... and stays

    struct Case
    {
        int width, height;
        float left, zoom, pixelScale;
    };

    const Case cases[] = {
        { 900, 620, 0, 0, 1 },   { 1120, 760, 0, 0, 1 }, { 1680, 1140, 0, 0, 1 }, { 1120, 760, 1, 0, 1 },
        { 1120, 760, 0, 1, 1 },  { 900, 620, 1, 1, 1 },  { 1680, 1140, 1, 1, 1 }, { 1120, 760, 0, 0, 2 },
        { 900, 620, 1, 1, 2 },
    };

    for (const auto& c : cases)
    {
        hostSets ("left", c.left);
        hostSets ("zoom", c.zoom);
        editor->setSize (c.width, c.height);
        tick();

        const auto cached = paintInto (*editor, c.pixelScale);
        juce::Image direct (juce::Image::RGB, cached.getWidth(), cached.getHeight(), true);
        {
            juce::Graphics g (direct);
            g.addTransform (juce::AffineTransform::scale (c.pixelScale));
            A::paintEveryRegion (*editor, g);
        }

        EXPECT_EQ (differingPixels (cached, direct), 0) << c.width << " x " << c.height << ", left " << c.left
                                                        << ", zoom " << c.zoom << ", scale " << c.pixelScale;
    }
}
