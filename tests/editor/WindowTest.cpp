// The editor's window: the whole picture inside any size a host gives, clicks that
// land where the picture is, and a corner that keeps the design's proportions.

#include "EditorFixture.h"
#include "Pictures.h"

#include "editor/WindowSize.h"

namespace
{
namespace design = fretlumen::design;

/** A window of other proportions than the design's, and where the design lies in it:
    scaled by the smaller of width / 1120 and height / 760, centred. */
struct OtherWindow
{
    int width, height;
    juce::Rectangle<int> design; // in the window's pixels
};

const OtherWindow otherWindows[] = {
    { 1500, 1000, { 13, 0, 1474, 1000 } }, // scale 1000 / 760: margins left and right
    { 1600, 875, { 155, 0, 1289, 875 } },  // scale 875 / 760
    { 1000, 1000, { 0, 160, 1000, 679 } }, // scale 1000 / 1120: margins above and below
};

juce::String sizeOf (const OtherWindow& w)
{
    return juce::String (w.width) + " x " + juce::String (w.height);
}

class WindowTest : public EditorTest
{
protected:
    WindowTest()
    {
        editor->clock = [] { return 1.0e7; }; // one moment for every picture compared
        processor.lastEventTime = 0.0;        // the activity light dark in each
    }
};

} // namespace

//==============================================================================
TEST_F (WindowTest, aWindowOfOtherProportionsShowsTheWholePictureCentredInTheBackgroundColour)
{
    press ({ 48, 52, 55 });
    tick();

    for (const auto& w : otherWindows)
    {
        editor->setSize (w.width, w.height);
        tick();
        const auto picture = paintInto (*editor);

        // What an editor of the design's proportions at that scale paints, moved to the design's place.
        FretlumenEditor proportional (processor);
        proportional.clock = editor->clock;
        proportional.setSize (w.design.getWidth(), w.design.getHeight());
        FretlumenEditorTestAccess::refresh (proportional);
        const auto expected = paintInto (proportional);

        // The same picture, to the rounding of a coordinate moved by a whole number of pixels.
        EXPECT_LE (largestDifference (picture.getClippedImage (w.design), expected), 1) << sizeOf (w);

        const juce::Colour background{ design::colour::windowFill };
        int margin = 0, other = 0;

        for (int y = 0; y < w.height; y += 3)
            for (int x = 0; x < w.width; x += 3)
                if (!w.design.contains (x, y))
                    ++(picture.getPixelAt (x, y) == background ? margin : other);

        EXPECT_GT (margin, 0) << sizeOf (w);
        EXPECT_EQ (other, 0) << sizeOf (w) << ": the margins are the background colour";
    }
}

TEST_F (WindowTest, theControlsTheBottomRowAndTheResizeCornerLieInsideAWindowOfOtherProportions)
{
    for (const auto& w : otherWindows)
    {
        editor->setSize (w.width, w.height);

        for (juce::Component* c :
             { (juce::Component*)&A::clearButton (*editor), (juce::Component*)&A::sustainToggle (*editor),
               (juce::Component*)&A::tuningBox (*editor), (juce::Component*)&A::stringSlider (*editor, 5) })
            EXPECT_TRUE (w.design.contains (c->getBounds())) << sizeOf (w) << ": " << c->getName();

        const juce::ResizableCornerComponent* corner = nullptr;

        for (auto* c : editor->getChildren())
            if (auto* found = dynamic_cast<juce::ResizableCornerComponent*> (c))
                corner = found;

        ASSERT_NE (corner, nullptr);
        EXPECT_TRUE (corner->isVisible());
        EXPECT_TRUE (editor->getLocalBounds().contains (corner->getBounds())) << sizeOf (w);
        EXPECT_EQ (corner->getBounds().getBottomRight(), editor->getLocalBounds().getBottomRight()) << sizeOf (w);
    }
}

TEST_F (WindowTest, aClickOnAKeyHoldsThatKeyInAWindowOfAnySize)
{
    // Middle C on the strip with nothing held (C2 ... B5: 28 white keys, C4 the 15th).
    const auto key = design::whiteKey (14, 28);
    const juce::Point<float> middleC{ key.x + key.w / 2, 685.0f };

    editor->setVisible (true); // a window shows it: the pointer finds what lies under it

    for (const auto& w : otherWindows)
    {
        editor->setSize (w.width, w.height);
        const float scale = (float)w.design.getWidth() / (float)design::width;
        const auto pixel = middleC * scale + w.design.getPosition().toFloat();

        auto* under = editor->getComponentAt (pixel.roundToInt());
        ASSERT_TRUE (A::isInputOverlay (*editor, under)) << sizeOf (w);
        const auto local = pixel - under->getPosition().toFloat();
        const auto time = juce::Time::getCurrentTime();
        under->mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), local, {}, 1.0f, 0.0f,
                                            0.0f, 0.0f, 0.0f, under, under, time, local, time, 1, false));

        EXPECT_EQ (A::model (*editor).heldNotes(), std::vector<int>{ 60 }) << sizeOf (w);

        under->mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), local, {}, 1.0f, 0.0f,
                                            0.0f, 0.0f, 0.0f, under, under, time, local, time, 1, false));
        EXPECT_TRUE (A::model (*editor).heldNotes().empty()) << sizeOf (w);
    }
}

TEST_F (WindowTest, aSizeTheHostOrAWrapperGivesIsTakenAsItIs)
{
    // JUCE's LV2 wrapper and the standalone's window set the editor's bounds through its
    // constrainer with the size they have; in a parent, as in the wrapper.
    juce::Component host;
    host.addAndMakeVisible (*editor);

    for (const auto& w : otherWindows)
    {
        host.setSize (w.width, w.height);
        editor->setBoundsConstrained (host.getLocalBounds());
        EXPECT_EQ (editor->getBounds(), host.getLocalBounds()) << sizeOf (w);
    }

    host.removeChildComponent (editor.get());
}

//==============================================================================
TEST (OpeningSize, isTheWantedSizeWhereTheScreenHoldsItElseTheLargestThatFitsAndNeverBelowTheSmallest)
{
    struct Row
    {
        const char* screen;
        juce::Rectangle<int> wanted, area, opens;
    };

    const Row rows[] = {
        { "a full-HD screen with a panel", { 1120, 760 }, { 0, 0, 1920, 1050 }, { 1120, 760 } },
        { "a 1366 x 768 laptop", { 1120, 760 }, { 0, 0, 1366, 768 }, { 1072, 728 } },
        { "a tall, narrow screen", { 1120, 760 }, { 0, 0, 1100, 1900 }, { 1060, 719 } },
        { "a netbook", { 1120, 760 }, { 0, 0, 1024, 600 }, { 1008, 684 } },
        { "a kept size that fits", { 1500, 1000 }, { 0, 0, 1920, 1080 }, { 1500, 1000 } },
        { "a kept size that does not", { 1600, 875 }, { 0, 0, 1366, 768 }, { 1072, 728 } },
        { "a second screen to the right", { 1120, 760 }, { 1920, 0, 1366, 768 }, { 1072, 728 } },
    };

    for (const auto& row : rows)
        EXPECT_EQ (fretlumen::openingSize (row.wanted, row.area), row.opens) << row.screen;
}

TEST_F (WindowTest, draggingTheCornerStopsAtTheScreensEdgeKeepingTheProportions)
{
    auto* corner = dynamic_cast<fretlumen::WindowConstrainer*> (editor->getConstrainer());
    ASSERT_NE (corner, nullptr);

    struct Row
    {
        const char* what;
        juce::Rectangle<int> room; // from the editor's corner to the screen's
        juce::Rectangle<int> ends;
    };

    const Row rows[] = {
        { "the screen's bottom comes first", { 1300, 800 }, { 1179, 800 } },
        { "its right edge comes first", { 1020, 900 }, { 1020, 692 } },
        { "less room than the smallest size", { 900, 600 }, { 1008, 684 } },
        { "room enough", { 3000, 3000 }, { 1621, 1100 } },
    };

    for (const auto& row : rows)
    {
        editor->setSize (1120, 760);
        corner->room = [&row] { return row.room; };

        corner->resizeStart();
        corner->setBoundsForComponent (editor.get(), { 0, 0, 1600, 1100 }, false, false, true, true);
        corner->resizeEnd();

        EXPECT_EQ (editor->getLocalBounds(), row.ends) << row.what;
    }
}

//==============================================================================
/** A software renderer that notes the smallest text it is asked for, in device pixels. */
class TextHeights final : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    using LowLevelGraphicsSoftwareRenderer::LowLevelGraphicsSoftwareRenderer;

    void setFont (const juce::Font& font) override
    {
        smallest = std::min (smallest, font.getHeight() * getPhysicalPixelScaleFactor());
        LowLevelGraphicsSoftwareRenderer::setFont (font);
    }

    float smallest = 1.0e6f;
};

TEST_F (WindowTest, everyCaptionIsAtLeastNinePixelsTallAtTheSmallestSize)
{
    press ({ 48, 52, 55 }); // labels on the markers, the counter and the tab shown too
    tick();

    for (const float zoom : { 0.0f, 1.0f }) // 24 frets: the smaller fret numbers and labels
    {
        hostSets ("zoom", zoom);
        editor->setSize (editor->getConstrainer()->getMinimumWidth(), editor->getConstrainer()->getMinimumHeight());
        tick();

        juce::Image image (juce::Image::RGB, editor->getWidth(), editor->getHeight(), true);
        TextHeights picture (image), controls (image);
        {
            juce::Graphics g (picture); // every region, the cached backdrop's too
            A::paintEveryRegion (*editor, g);
        }
        {
            juce::Graphics g (controls);
            editor->paintEntireComponent (g, true);
        }

        EXPECT_GE (picture.smallest, 9.0f) << "zoom " << zoom;
        EXPECT_GE (controls.smallest, 9.0f) << "zoom " << zoom;
        EXPECT_LT (std::max (picture.smallest, controls.smallest), 1000.0f) << "text was drawn";
    }
}

//==============================================================================
TEST_F (WindowTest, theEditorOpensAtTheSizeKeptWithTheStateAndKeepsTheSizeItIsGiven)
{
    // The user or the host sizes the window, to a size that fits any screen the tests
    // see: under load, wine has been seen to report a screen 1280 pixels wide.
    editor->setSize (1200, 900);
    EXPECT_EQ (processor.editorSize(), (fretlumen::state::WindowSize{ 1200, 900 }));

    juce::MemoryBlock project;
    processor.getStateInformation (project);

    FretlumenProcessor reopened;
    reopened.setStateInformation (project.getData(), (int)project.getSize());
    FretlumenEditor restored (reopened);
    const auto* screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    EXPECT_EQ (restored.getBounds(), juce::Rectangle<int> (1200, 900))
        << "screen " << (screen != nullptr ? screen->userArea.toString() + " scale " + juce::String (screen->scale) : "none");

    // A project saved before the size was kept holds none: the default again.
    juce::MemoryBlock older;
    ASSERT_TRUE (juce::File (FRETLUMEN_STATE_FIXTURE).loadFileAsData (older));
    reopened.setStateInformation (older.getData(), (int)older.getSize());
    FretlumenEditor fresh (reopened);
    EXPECT_EQ (fresh.getBounds(), juce::Rectangle<int> (1120, 760));
}
