// The editor's controls: where they stand, what they write, and how they follow
// the parameters without writing anything back.

#include "EditorFixture.h"

#include <functional>

namespace
{

using A = FretlumenEditorTestAccess;
using Control = std::function<juce::Component&(FretlumenEditor&)>;

// The control is looked up only when a test passes an editor in, so a table row can name it
// without holding a reference to one.
struct Placement
{
    const char* name;
    Control control;
    juce::Rectangle<int> bounds;
};

// The written return type matters: left to deduction, the lambda would return a Slider by value,
// and JUCE does not let components be copied. The index is captured by copy because the parameter
// is gone when the lambda runs.
Control slider (int i)
{
    return [i] (FretlumenEditor& e) -> juce::Component& { return A::stringSlider (e, i); };
}

} // namespace

//==============================================================================
TEST_F (EditorTest, OpensAtDesignSizeAndResizesWithinLimitsKeepingItsProportions)
{
    EXPECT_EQ (editor->getWidth(), 1120);
    EXPECT_EQ (editor->getHeight(), 760);
    EXPECT_TRUE (editor->isResizable());

    auto* limits = editor->getConstrainer();
    ASSERT_NE (limits, nullptr);
    EXPECT_EQ (limits->getMinimumWidth(), 1008); // nine tenths of the design, where captions stay readable
    EXPECT_EQ (limits->getMinimumHeight(), 684);
    // The upper limits are one and a half times the design: 1120 * 1.5 = 1680 and 760 * 1.5 =
    // 1140.
    EXPECT_EQ (limits->getMaximumWidth(), 1680);
    EXPECT_EQ (limits->getMaximumHeight(), 1140);
    EXPECT_DOUBLE_EQ (limits->getFixedAspectRatio(), 1120.0 / 760.0);

    // Dragging the corner to a wide, flat window gives a window of the design's proportions.
    auto bounds = juce::Rectangle<int> (0, 0, 1600, 800);
    limits->resizeStart(); // as the corner does when the drag begins
    // Changes bounds in place. The four flags stand for the top, left, bottom and right edges, so
    // this is a drag of the bottom right corner.
    limits->checkBounds (bounds, editor->getBounds(), {}, false, false, true, true);
    limits->resizeEnd();
    // The requested 1600 x 800 has a ratio of 2 against the design's 1.474. The tolerance leaves
    // room for sizes in whole pixels.
    EXPECT_NEAR ((double)bounds.getWidth() / (double)bounds.getHeight(), 1120.0 / 760.0, 0.005)
        << bounds.toString();
}

TEST_F (EditorTest, EverySliderTooltipShowsOverItsNumberBoxAndButtons)
{
    std::vector<juce::Slider*> sliders{ &A::firstFretSlider (*editor) };

    for (int i = 0; i < 6; ++i)
        sliders.push_back (&A::stringSlider (*editor, i));

    for (const auto& [width, height] : { std::pair{ 1120, 760 }, std::pair{ 1680, 1140 } })
    {
        editor->setSize (width, height); // the number boxes are made anew at another size

        for (auto* slider : sliders)
        {
            // An empty tooltip would compare equal on both sides below, and a slider without
            // children would skip the loop, so both are ruled out first.
            ASSERT_TRUE (slider->getTooltip().isNotEmpty()) << slider->getName();
            ASSERT_GT (slider->getNumChildComponents(), 0) << slider->getName();

            for (auto* child : slider->getChildren())
            {
                // JUCE's tooltip window asks the component under the pointer, which over the
                // number box is the child and not the slider, so the child has to supply the text
                // itself.
                auto* client = dynamic_cast<juce::TooltipClient*> (child);
                ASSERT_NE (client, nullptr) << slider->getName();
                EXPECT_EQ (client->getTooltip(), slider->getTooltip()) << slider->getName() << " at " << width;
            }
        }
    }
}

TEST_F (EditorTest, ControlTextAndNumberBoxesScaleWithTheWindow)
{
    // 900 x 620 is smaller than a user can drag the window; setSize does not go through those
    // limits.
    for (const auto& [width, height] : { std::pair{ 900, 620 }, std::pair{ 1120, 760 }, std::pair{ 1680, 1140 } })
    {
        editor->setSize (width, height);
        // The smaller ratio wins: 900 / 1120 = 0.804 against 620 / 760 = 0.816, so a 15 point text
        // becomes about 12.05 high and the 50 wide number box 40.
        const float scale = std::min ((float)width / 1120.0f, (float)height / 760.0f);
        auto& look = A::lookAndFeel (*editor);
        const auto at = juce::String (width) + " x " + juce::String (height);

        EXPECT_NEAR (look.getComboBoxFont (A::tuningBox (*editor)).getHeight(), 15.0f * scale, 0.01f) << at;
        EXPECT_NEAR (look.getTextButtonFont (A::clearButton (*editor), A::clearButton (*editor).getHeight()).getHeight(),
                     16.0f * scale, 0.01f)
            << at;

        auto& slider = A::stringSlider (*editor, 0);
        juce::Label* numberBox = nullptr;

        for (auto* child : slider.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                numberBox = label;

        ASSERT_NE (numberBox, nullptr) << at;
        EXPECT_EQ (numberBox->getWidth(), juce::roundToInt (50.0f * scale)) << at;
        EXPECT_NEAR (look.getLabelFont (*numberBox).getHeight(), 15.0f * scale, 0.01f) << at;
    }
}

TEST_F (EditorTest, ControlsLieInsideTheWindowApartAndClearOfTheNeckAndKeyboard)
{
    const auto controls = editor->getChildren();
    // Reads the editor's size when it is called, so it has to be used after setSize, as the loop
    // does.
    const auto scaled = [this] (fretlumen::design::Rect r)
    { return fretlumen::DesignSpace (editor->getWidth(), editor->getHeight()).place (r); };

    for (const auto& [width, height] : { std::pair{ 900, 620 }, std::pair{ 1120, 760 }, std::pair{ 1680, 1140 } })
    {
        editor->setSize (width, height);
        const auto at = " at " + juce::String (width) + " x " + juce::String (height);
        const auto neck = scaled (fretlumen::design::board);
        const auto keyboard = scaled (fretlumen::design::keyboardStrip);
        int placed = 0;

        // The two input regions lie over the neck and the strip on purpose: they paint nothing.
        const auto isControl = [this] (const juce::Component* c)
        { return c->isVisible() && c != &A::tooltipWindow (*editor) && !A::isInputOverlay (*editor, c); };

        for (auto* c : controls)
        {
            // A control without an area would pass the checks below without standing anywhere, so
            // it is not counted as placed.
            if (!isControl (c) || c->getBounds().isEmpty())
                continue;

            ++placed;
            const auto name = (c->getName().isNotEmpty() ? c->getName() : juce::String (typeid (*c).name())) + at;
            EXPECT_TRUE (editor->getLocalBounds().contains (c->getBounds())) << name;
            EXPECT_FALSE (c->getBounds().intersects (neck)) << name;
            EXPECT_FALSE (c->getBounds().intersects (keyboard)) << name;

            for (auto* other : controls)
            {
                if (other == c || !isControl (other))
                    continue;

                EXPECT_FALSE (c->getBounds().intersects (other->getBounds())) << name << " overlaps " << other->getName();
            }
        }

        // Needed because empty and hidden controls are skipped: a layout that placed nothing would
        // otherwise pass.
        EXPECT_GE (placed, 20) << at; // the twenty controls at least
        // One pixel of slack at each edge allows for rounding.
        EXPECT_TRUE (A::stripInput (*editor).getBounds().contains (keyboard.reduced (1))) << "strip input" << at;
        EXPECT_TRUE (A::neckInput (*editor).getBounds().contains (neck.reduced (1))) << "neck input" << at;
    }
}

TEST_F (EditorTest, AnchorControlsHaveTheirDesignRectangleAtTheInitialSize)
{
    // At 1120 x 760 the scale is 1 and there is no margin, so design and window coordinates are
    // the same numbers.
    const std::vector<Placement> table{
        { "tuningBox", A::tuningBox, { 95, 85, 205, 29 } },
        { "string slider 0", slider (0), { 113, 605, 105, 25 } },
        { "string slider 5", slider (5), { 923, 605, 105, 25 } },
        { "clearButton", A::clearButton, { 966, 708, 120, 31 } },
    };

    for (const auto& row : table)
        EXPECT_EQ (row.control (*editor).getBounds(), row.bounds) << row.name;
}

TEST_F (EditorTest, ControlsScaleWithTheWindowRoundingHalvesToEven)
{
    struct Row
    {
        int width, height;
        Placement placement;
    };

    // Take tuningBox at 900 x 620: the scale is 900 / 1120 = 0.8036, so x is 95 * 0.8036 = 76.3,
    // giving 76, and y is 85 * 0.8036 = 68.3 plus the margin of 4, giving 72. At the scale of 1.5
    // clearButton would be 46.5 high and gets 46, the even neighbour.
    const std::vector<Row> table{
        // 142.5 -> 142, 127.5 -> 128, 307.5 -> 308, 43.5 -> 44 (and 512.5 -> 512 below)
        { 1680, 1140, { "tuningBox", A::tuningBox, { 142, 128, 308, 44 } } },
        { 1680, 1140, { "clearButton", A::clearButton, { 1449, 1062, 180, 46 } } },
        // 1384.5 -> 1384, 907.5 -> 908, 157.5 -> 158, 37.5 -> 38
        { 1680, 1140, { "string slider 5", slider (5), { 1384, 908, 158, 38 } } },
        // Other proportions: the design 900 x 611 (scaled by 900 / 1120), 4 pixels down...
        { 900, 620, { "clearButton", A::clearButton, { 776, 573, 96, 25 } } },
        { 900, 620, { "tuningBox", A::tuningBox, { 76, 72, 165, 23 } } },
        // ...and 1032 x 700 (scaled by 700 / 760), 184 pixels to the right.
        { 1400, 700, { "firstFretSlider", A::firstFretSlider, { 562, 497, 276, 24 } } },
    };

    for (const auto& row : table)
    {
        editor->setSize (row.width, row.height);
        EXPECT_EQ (row.placement.control (*editor).getBounds(), row.placement.bounds)
            << row.placement.name << " at " << row.width << " x " << row.height;
    }
}

TEST_F (EditorTest, ControlsCarryTheirCaptionsItemsAndNames)
{
    EXPECT_EQ (A::shapeViewButton (*editor).getButtonText(), "PLAYABLE SHAPE");
    EXPECT_EQ (A::clearButton (*editor).getName(), "CLEAR");
    EXPECT_EQ (A::sustainToggle (*editor).getButtonText(), "Follow sustain");
    EXPECT_EQ (A::tuningBox (*editor).getName(), "");
    // The first item stands for all channels, so a channel's item id is one above its number.
    // getItemText counts from 0, which makes index 16 channel 16.
    EXPECT_EQ (A::channelBox (*editor).getNumItems(), 17);
    EXPECT_EQ (A::channelBox (*editor).getItemText (16), "MIDI channel 16");
    // The index counts from the low string and the caption from the high one: index i is string 6
    // - i.
    EXPECT_EQ (A::stringSlider (*editor, 0).getName(), "String 6 tuning MIDI note");
    EXPECT_EQ (A::stringSlider (*editor, 5).getName(), "String 1 tuning MIDI note");
    EXPECT_EQ (A::middleCBox (*editor).getTooltip(), "Change note labels only. MIDI note 60 is always the same pitch.");
    // getLookAndFeel() falls back to a parent's when a control has none of its own, so the same
    // address shows that the editor's is in force.
    EXPECT_EQ (&A::clearButton (*editor).getLookAndFeel(), &A::lookAndFeel (*editor));
    EXPECT_EQ (A::lookAndFeel (*editor).findColour (juce::TextButton::buttonOnColourId), juce::Colour (0xFF6C4522u));
}

//==============================================================================
TEST_F (EditorTest, UserChoicesWriteTheirParameters)
{
    struct Row
    {
        const char* action;
        std::function<void()> act;
        const char* id;
        float expected;
    };

    auto& e = *editor;
    // The rows run in order on one editor, and some set back what an earlier row changed: choosing
    // all channels is seen to write 0 because channel 16 was chosen just before, and likewise 12
    // frets after 24.
    const std::vector<Row> table{
        { "Left-handed", [&] { choose (A::handBox (e), 2); }, "left", 1.0f },
        { "Middle C = C3", [&] { choose (A::middleCBox (e), 1); }, "middleC", 3.0f },
        { "MIDI channel 16", [&] { choose (A::channelBox (e), 17); }, "channel", 16.0f },
        { "All MIDI channels", [&] { choose (A::channelBox (e), 1); }, "channel", 0.0f },
        { "Flats (b)", [&] { choose (A::accidentalsBox (e), 2); }, "flats", 1.0f },
        { "24 frets", [&] { choose (A::fretsBox (e), 2); }, "zoom", 1.0f },
        { "12 frets", [&] { choose (A::fretsBox (e), 1); }, "zoom", 0.0f },
        { "ALL POSITIONS", [&] { click (A::positionsViewButton (e)); }, "view", 1.0f },
        { "PLAYABLE SHAPE", [&] { click (A::shapeViewButton (e)); }, "view", 0.0f },
        { "Follow sustain on", [&] { click (A::sustainToggle (e)); }, "sustain", 1.0f },
        { "Note labels off", [&] { click (A::labelsToggle (e)); }, "labels", 0.0f },
        { "first fret 5", [&] { drag (A::firstFretSlider (e), 5.0); }, "firstFret", 5.0f },
        { "string 3 to 52", [&] { drag (A::stringSlider (e, 3), 52.0); }, "string3", 52.0f },
    };

    for (const auto& row : table)
    {
        row.act();
        EXPECT_EQ (processor.value (row.id), row.expected) << row.action;
        // Lets the editor take in the change before the next row works its controls.
        tick();
    }
}

TEST_F (EditorTest, EachWriteIsOneCompleteHostGesture)
{
    // Counting starts here, so that nothing written during the set-up is included.
    watchWrites();

    choose (A::handBox (*editor), 2);

    EXPECT_EQ (writes.values, 1);
    EXPECT_EQ (writes.gestures, 2); // begin and end
}

/** What a host makes of the gestures: one undoable step from the first begin until
    every parameter begun has ended, however many values change inside it. */
struct HostUndo final : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override
    {
        // Sorts the change by whether a gesture is open at that moment, which shows up a value
        // written before its begin or after its end.
        ++(open > 0 ? changes : changesOutside);
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override
    {
        // Only a begin that finds nothing open starts a step. Four gestures that overlap, as for a
        // preset tuning, are one step; four begun and ended in turn would be four.
        if (open++ == 0)
            ++steps;
        ++begins;
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override
    {
        --open;
        ++ends;
    }

    int steps = 0, begins = 0, ends = 0, open = 0, changes = 0, changesOutside = 0;
};

/** A mouse event on a component at a point of its own. */
static juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> local, bool buttonDown)
{
    const auto time = juce::Time::getCurrentTime();
    const auto mods = buttonDown ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys();
    // The event's own and its original component are the same, so the point needs no conversion.
    // The press position and time equal the current ones, with one click and no drag marked.
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), local, mods,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &c, &c, time, local, time, 1, false);
}

/** The user drags the slider's thumb from its left end across the track, in steps. */
static void dragAcross (juce::Slider& slider)
{
    const float y = (float)slider.getHeight() / 2.0f;
    // The press opens the gesture and mouseUp closes it, so the moves in between belong to one
    // step.
    slider.mouseDown (mouseAt (slider, { 10.0f, y }, true));

    // The undo test below expects three value changes and a final 10 from these positions, so
    // altering them means altering its row.
    for (const float x : { 60.0f, 120.0f, 180.0f })
        slider.mouseDrag (mouseAt (slider, { x, y }, true));

    slider.mouseUp (mouseAt (slider, { 180.0f, y }, false));
}

/** The user types a value into the slider's number box and presses return. */
static void typeInto (juce::Slider& slider, const juce::String& value)
{
    for (auto* child : slider.getChildren())
    {
        if (auto* box = dynamic_cast<juce::Label*> (child))
        {
            box->showEditor();
            // A failed ASSERT leaves only this helper, not the test that called it, and it can be
            // used here because the function returns nothing.
            ASSERT_NE (box->getCurrentTextEditor(), nullptr);
            box->getCurrentTextEditor()->setText (value, false);
            // false keeps the typed text, as the return key does; true would throw it away and no
            // value would be written.
            box->hideEditor (false);
            return;
        }
    }

    ADD_FAILURE() << slider.getName() << " has no number box";
}

static juce::Button& plusButton (juce::Slider& slider)
{
    // Chosen by its text, since the number box and the other button are children of the slider
    // too.
    for (auto* child : slider.getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == "+")
            return *button;

    ADD_FAILURE() << slider.getName() << " has no + button";
    return *dynamic_cast<juce::Button*> (slider.getChildren().getFirst());
}

TEST_F (EditorTest, EachUserActionIsOneStepAHostCanUndo)
{
    struct Row
    {
        const char* action;
        std::function<void()> act;
        const char* id;
        float expected;
        int changes; // values the host sees change inside the step
    };

    auto& e = *editor;
    // The rows share one editor, so their order matters. String 3 is typed to 52 and raised to 53,
    // and DADGAD then moves four strings: 0 from 40 to 38, 3 from 53 to 55, 4 from 59 to 57 and 5
    // from 64 to 62. Strings 1 and 2 already stand at 45 and 50. Without the two rows before it,
    // string 3 would be at 55 already and only three values would change.
    const std::vector<Row> table{
        { "dragging the first-fret slider", [&] { dragAcross (A::firstFretSlider (e)); }, "firstFret", 10.0f, 3 },
        { "typing a string's note", [&] { typeInto (A::stringSlider (e, 3), "52"); }, "string3", 52.0f, 1 },
        { "a string's + button", [&] { click (plusButton (A::stringSlider (e, 3))); }, "string3", 53.0f, 1 },
        { "choosing DADGAD", [&] { choose (A::tuningBox (e), 3); }, "string5", 62.0f, 4 }, // strings 0, 3, 4, 5
        { "choosing a selector's item", [&] { choose (A::middleCBox (e), 3); }, "middleC", 5.0f, 1 },
        { "clicking a toggle", [&] { click (A::sustainToggle (e)); }, "sustain", 1.0f, 1 },
        { "clicking a view button", [&] { click (A::positionsViewButton (e)); }, "view", 1.0f, 1 },
    };

    for (const auto& row : table)
    {
        HostUndo host;
        processor.addListener (&host);
        row.act();
        // Removed before tick(), so that the action alone is counted, and before host goes out of
        // scope, because the processor keeps a plain pointer to it.
        processor.removeListener (&host);
        tick();

        EXPECT_EQ (processor.value (row.id), row.expected) << row.action;
        EXPECT_EQ (host.steps, 1) << row.action;
        EXPECT_EQ (host.begins, host.ends) << row.action;
        EXPECT_EQ (host.changes, row.changes) << row.action;
        EXPECT_EQ (host.changesOutside, 0) << row.action;
    }
}

TEST_F (EditorTest, ClickingTheActiveViewKeepsItLit)
{
    // The shape view is the starting state, so this clicks a button that is already lit. A plain
    // toggle would switch it off and leave neither view lit.
    click (A::shapeViewButton (*editor));
    tick();

    EXPECT_EQ (processor.value ("view"), 0.0f);
    EXPECT_TRUE (A::shapeViewButton (*editor).getToggleState());
    EXPECT_FALSE (A::positionsViewButton (*editor).getToggleState());
}

TEST_F (EditorTest, HostChangesShowWithinOneTickAndWriteNothingBack)
{
    struct Row
    {
        const char* id;
        float value;
        std::function<bool (FretlumenEditor&)> shows;
    };

    // Rows are not undone, so the settings pile up. Item ids start at 1, which makes channel 5
    // item 6. Setting string 0 to 38 has to move its slider and also turn the tuning box to Drop
    // D.
    const std::vector<Row> table{
        { "view", 1.0f,
          [] (FretlumenEditor& e)
          { return A::positionsViewButton (e).getToggleState() && !A::shapeViewButton (e).getToggleState(); } },
        { "left", 1.0f, [] (FretlumenEditor& e) { return A::handBox (e).getSelectedId() == 2; } },
        { "channel", 5.0f, [] (FretlumenEditor& e) { return A::channelBox (e).getSelectedId() == 6; } },
        { "middleC", 5.0f, [] (FretlumenEditor& e) { return A::middleCBox (e).getText() == "Middle C = C5"; } },
        { "flats", 1.0f, [] (FretlumenEditor& e) { return A::accidentalsBox (e).getSelectedId() == 2; } },
        { "sustain", 1.0f, [] (FretlumenEditor& e) { return A::sustainToggle (e).getToggleState(); } },
        { "labels", 0.0f, [] (FretlumenEditor& e) { return !A::labelsToggle (e).getToggleState(); } },
        { "firstFret", 7.0f, [] (FretlumenEditor& e) { return juce::roundToInt (A::firstFretSlider (e).getValue()) == 7; } },
        { "string0", 38.0f,
          [] (FretlumenEditor& e)
          { return juce::roundToInt (A::stringSlider (e, 0).getValue()) == 38 && A::tuningBox (e).getSelectedId() == 2; } },
        { "zoom", 1.0f,
          [] (FretlumenEditor& e)
          { return A::fretsBox (e).getSelectedId() == 2 && !A::firstFretSlider (e).isEnabled(); } },
    };

    watchWrites();

    for (const auto& row : table)
    {
        hostSets (row.id, row.value);
        // Throws away what the host's own change recorded, so that anything counted below came
        // from the editor.
        writes = {};

        tick();
        // JUCE controls can send their change messages later, from the message queue. Delivering
        // them before the counts are read catches a write that the tick alone would not show.
        deliverMessages();

        EXPECT_TRUE (row.shows (*editor)) << row.id;
        EXPECT_EQ (writes.values, 0) << row.id;
        EXPECT_EQ (writes.gestures, 0) << row.id;
    }
}

//==============================================================================
TEST_F (EditorTest, CustomTuningStaysChosenWithoutWritingUntilAStringChanges)
{
    choose (A::tuningBox (*editor), 2);
    tick();
    watchWrites();

    // Item 4 describes the strings instead of setting them, so the notes stay those of Drop D
    // under the name Custom tuning.
    choose (A::tuningBox (*editor), 4);
    // Ticks twice because the strings still match Drop D: a sync that went by the match alone
    // would turn the box back.
    tick();
    tick();

    EXPECT_EQ (writes.values, 0);
    EXPECT_EQ (processor.tuning(), fretlumen::dropD);
    EXPECT_EQ (A::tuningBox (*editor).getText(), "Custom tuning");

    // A changed string ends the custom choice and the box follows the presets again; 40 on the low
    // string completes the standard tuning.
    drag (A::stringSlider (*editor, 0), 40.0); // back to standard
    tick();
    EXPECT_EQ (A::tuningBox (*editor).getText(), "Standard EADGBE");
}

TEST_F (EditorTest, PresetChoiceWritesAllSixStrings)
{
    choose (A::tuningBox (*editor), 3);

    EXPECT_EQ (processor.tuning(), fretlumen::dadgad);
}

TEST_F (EditorTest, TuningBoxShowsThePresetTheStringsMatch)
{
    struct Row
    {
        fretlumen::Tuning tuning;
        const char* shows;
    };

    // Each string has to match in its own place: 41 instead of 40 on the low string makes the
    // tuning custom, and so do the standard notes with the first two swapped.
    const std::vector<Row> table{
        { { 38, 45, 50, 55, 59, 64 }, "Drop D" },        { { 41, 45, 50, 55, 59, 64 }, "Custom tuning" },
        { { 38, 45, 50, 55, 57, 62 }, "DADGAD" },        { { 40, 45, 50, 55, 59, 64 }, "Standard EADGBE" },
        { { 45, 40, 50, 55, 59, 64 }, "Custom tuning" }, // a preset's notes in another order
    };

    for (const auto& row : table)
    {
        // The strings are set one after the other and pass through mixed tunings on the way, so
        // the box is read only after the sixth and a tick.
        for (int i = 0; i < 6; ++i)
            drag (A::stringSlider (*editor, i), row.tuning[(size_t)i]);

        tick();
        EXPECT_EQ (A::tuningBox (*editor).getText(), row.shows);
    }
}

TEST_F (EditorTest, StringSliderZeroTo38SelectsDropD)
{
    drag (A::stringSlider (*editor, 0), 38.0);
    tick();

    EXPECT_EQ (processor.value ("string0"), 38.0f);
    EXPECT_EQ (A::tuningBox (*editor).getText(), "Drop D");
}

TEST_F (EditorTest, TwentyFourFretsDisablesTheFirstFretSliderWhichKeepsItsValue)
{
    drag (A::firstFretSlider (*editor), 5.0);
    choose (A::fretsBox (*editor), 2);
    tick();

    EXPECT_FALSE (A::firstFretSlider (*editor).isEnabled());
    // The value survives while the slider is disabled, so going back to 12 frets finds the neck
    // where it was.
    EXPECT_EQ (A::firstFretSlider (*editor).getValue(), 5.0);

    choose (A::fretsBox (*editor), 1);
    tick();

    EXPECT_TRUE (A::firstFretSlider (*editor).isEnabled());
}

//==============================================================================
TEST_F (EditorTest, StepButtonsAreEnabledOnlyForTwoOrMoreVoicingsInTheShapeView)
{
    struct Row
    {
        const char* what;
        std::vector<int> notes;
        float view;
        bool enabled;
    };

    // 88 is 64 + 24, and the B string ends at 59 + 24 = 83, so the note has one place and nothing
    // to step to. The last two rows differ in the view alone, which is enough to disable the
    // buttons.
    const std::vector<Row> table{
        { "nothing held", {}, 0.0f, false },
        { "one voicing (top fret of the high string)", { 88 }, 0.0f, false },
        { "no voicing (seven notes)", { 60, 62, 64, 65, 67, 69, 71 }, 0.0f, false },
        { "five voicings", { 60 }, 0.0f, true },
        { "five voicings, all positions", { 60 }, 1.0f, false },
    };

    for (const auto& row : table)
    {
        hostSets ("view", row.view);
        press (row.notes);
        tick();

        EXPECT_EQ (A::prevShapeButton (*editor).isEnabled(), row.enabled) << row.what;
        EXPECT_EQ (A::nextShapeButton (*editor).isEnabled(), row.enabled) << row.what;

        // Lets go before the next row, whose notes would otherwise be added to these.
        release (row.notes);
        tick();
    }
}

TEST_F (EditorTest, HostSwitchToAllPositionsDisablesStepButtonsAtTheNextPass)
{
    press ({ 60 });
    tick();
    ASSERT_TRUE (A::nextShapeButton (*editor).isEnabled());

    // The held note stays the same; the view alone changes, and the buttons have to follow it
    // without a key event.
    hostSets ("view", 1.0f);
    tick();

    EXPECT_FALSE (A::prevShapeButton (*editor).isEnabled());
    EXPECT_FALSE (A::nextShapeButton (*editor).isEnabled());
}

//==============================================================================
TEST_F (EditorTest, AVoicingOutsideTheViewIsBroughtIntoViewByClickingItsCaption)
{
    // The notes lie at 50 + 17 = 67, 55 + 17 = 72, 59 + 17 = 76 and the open 64.
    press ({ 64, 67, 72, 76 }); // x x 17 17 17 0: only the open string shows in frets 1-12
    tick();
    auto& link = A::outsideLink (*editor);
    ASSERT_TRUE (link.isVisible());
    EXPECT_EQ (link.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    EXPECT_TRUE (link.getTooltip().isNotEmpty());
    // Starts after the tick, so that the click alone is counted.
    watchWrites();

    link.onClick();

    // Twelve frets from 13 on reach 24 and take in the three notes at 17. The open string counts
    // as in view there too, so nothing is left outside.
    EXPECT_EQ (processor.value ("firstFret"), 13.0f);
    EXPECT_EQ (writes.gestures, 2) << "one user change the host records";
    EXPECT_EQ (A::model (*editor).outsideOf (A::neckView (*editor)), 0);
    EXPECT_FALSE (link.isVisible());
}

// The system clipboard is one for the whole display: the tests that use it run one
// at a time (tests/editor/CMakeLists.txt), or a test running beside them takes it.
class ClipboardTest : public EditorTest
{
};

TEST_F (ClipboardTest, TheTabOfWhatWasPlayedIsCopiedAndForgottenByItsTwoButtons)
{
    press ({ 48, 52, 55 });
    tick();
    // Letting go empties the neck but not the history, so there is still a chord to copy.
    release ({ 48, 52, 55 });
    tick();

    click (A::copyTabButton (*editor));
    EXPECT_TRUE (juce::SystemClipboard::getTextFromClipboard().contains ("A|-3")) << "the C major of x 3 2 0 x x";

    click (A::clearTabButton (*editor));
    EXPECT_TRUE (A::model (*editor).history().empty());
}

TEST_F (ClipboardTest, SaveTabWritesWhatCopyTabCopiesOrMusicXmlAndAFailedSaveLeavesTheOldFile)
{
    press ({ 48, 52, 55 });
    tick();
    release ({ 48, 52, 55 });
    tick();
    const auto& save = A::saveTabButton (*editor);
    EXPECT_TRUE (save.isVisible() && save.getParentComponent() == editor.get());
    EXPECT_EQ (save.getButtonText(), "SAVE TAB");
    EXPECT_FALSE (save.getBounds().isEmpty());
    EXPECT_FALSE (save.getBounds().intersects (A::copyTabButton (*editor).getBounds())) << "beside COPY TAB";

    // Used for its unique name only: a folder is made under it, so that the files inside can be
    // counted at the end.
    const juce::TemporaryFile folderName;
    const juce::File folder = folderName.getFile();
    ASSERT_TRUE (folder.createDirectory());
    const juce::File text = folder.getChildFile ("tab.txt");
    // An empty string means the file was saved. The .txt name gives the same text as COPY TAB, and
    // the .musicxml name further down gives a score.
    ASSERT_EQ (A::saveTab (*editor, text), "");
    click (A::copyTabButton (*editor));
    EXPECT_EQ (text.loadFileAsString(), juce::SystemClipboard::getTextFromClipboard());

    const juce::File score = folder.getChildFile ("tab.musicxml");
    ASSERT_EQ (A::saveTab (*editor, score), "");
    const auto xml = juce::parseXML (score);
    // parseXML returns null for text that is not well formed, and the next check reads through the
    // pointer.
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("score-partwise"));
    // MusicXML numbers the strings from the highest, so the A string is 5, and 45 + 3 = 48 is the
    // C.
    EXPECT_TRUE (score.loadFileAsString().contains ("<string>5</string><fret>3</fret>")) << "the C on the A string";

    // A file that may not be written keeps what it held.
    const juce::File kept = folder.getChildFile ("kept.txt");
    kept.replaceWithText ("the old tab");
    kept.setReadOnly (true);
    EXPECT_EQ (A::saveTab (*editor, kept),
               "cannot write '" + kept.getFullPathName().toStdString() + "': Permission denied");
    EXPECT_EQ (kept.loadFileAsString(), "the old tab");
    // The three are tab.txt, tab.musicxml and kept.txt.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 3) << "no temporary file is left";
    // Made writable again because some systems refuse to delete a read-only file, and the folder
    // would then stay behind.
    kept.setReadOnly (false);
    folder.deleteRecursively();
}

TEST_F (ClipboardTest, TheTakeRecordedWhileTheEditorWasClosedIsWhatTheTabButtonsGive)
{
    // A host's transport at 90 a minute in 3/4, from bar 3 on.
    struct PlayHead final : juce::AudioPlayHead
    {
        // Returns the position as it stands at the time of asking, so the test can stop and start
        // the transport by editing head.position.
        juce::Optional<PositionInfo> getPosition() const override { return position; }
        PositionInfo position;
    } head;
    head.position.setBpm (90.0);
    head.position.setTimeSignature (juce::AudioPlayHead::TimeSignature{ 3, 4 });
    // A bar of 3/4 is three quarter notes long, so bars begin at 0, 3 and 6, and position 6 is the
    // start of bar 3.
    head.position.setPpqPosition (6.0);
    head.position.setPpqPositionOfLastBarStart (6.0);
    head.position.setIsPlaying (true);
    // The processor is given the address of a local variable, so the pointer has to be set back to
    // null before the test ends.
    processor.setPlayHead (&head);

    // With the editor gone, only the processor can take down the notes, so what the new editor
    // saves must come from there.
    editor.reset();
    press ({ 40 });
    release ({ 40 });
    editor = std::make_unique<FretlumenEditor> (processor);

    const juce::TemporaryFile file (".musicxml");
    ASSERT_EQ (A::saveTab (*editor, file.getFile()), "");
    const auto xml = file.getFile().loadFileAsString();
    EXPECT_TRUE (xml.contains ("<beats>3</beats>") && xml.contains ("tempo=\"90\"")) << xml;
    EXPECT_TRUE (xml.contains ("<measure number=\"3\">"));
    click (A::copyTabButton (*editor));
    // Two empty bars stand before the note, so the text keeps its place in the song.
    EXPECT_TRUE (juce::SystemClipboard::getTextFromClipboard().contains ("E|----|----|-0-|"))
        << "the low E, open, in bar 3";

    // Played with the transport stopped, the tab is the voicings shown, as without a host.
    head.position.setIsPlaying (false);
    press ({ 48, 52, 55 });
    tick();
    release ({ 48, 52, 55 });
    tick();
    click (A::copyTabButton (*editor));
    // Here fret 3 stands straight after the string's name, with no empty bars before it, unlike
    // the note placed in bar 3 above.
    EXPECT_TRUE (juce::SystemClipboard::getTextFromClipboard().contains ("A|-3")) << "the C major of x 3 2 0 x x";

    // CLEAR TAB forgets the takes too.
    head.position.setIsPlaying (true);
    press ({ 40 });
    // Clicked while the key just pressed is still down and the transport is running, so a take
    // that has not ended is dropped as well.
    click (A::clearTabButton (*editor));
    EXPECT_EQ (processor.takes().lastTake(), nullptr);
    processor.setPlayHead (nullptr);
}

TEST (OutsideCaption, countsInTheSingularForOne)
{
    EXPECT_EQ (fretlumen::outsideCaption (1), "1 position outside this view");
    EXPECT_EQ (fretlumen::outsideCaption (3), "3 positions outside this view");
}

TEST_F (EditorTest, ClearWhileNotesAreHeldEmptiesTheNeckAtOnce)
{
    press ({ 60, 64, 67 });
    tick();
    ASSERT_FALSE (A::model (*editor).shown().empty());

    click (A::clearButton (*editor));

    // Read straight after the click, without a tick, as the neck must not wait for the next
    // refresh.
    EXPECT_TRUE (A::model (*editor).heldNotes().empty());
    EXPECT_TRUE (A::model (*editor).shown().empty());
    EXPECT_TRUE (A::model (*editor).trails().empty());
    EXPECT_EQ (A::model (*editor).chordName(), "");
    EXPECT_EQ (A::model (*editor).otherChords(), "");
    // The model's own clear() keeps its status, so the editor's Clear has to do more than call it.
    EXPECT_EQ (A::model (*editor).status(), "");
    EXPECT_FALSE (A::model (*editor).snapshot[60].held);
}

TEST_F (EditorTest, AfterClearTheNeckStaysEmptyUntilKeysArePlayedAgain)
{
    press ({ 60, 64, 67 });
    tick();
    click (A::clearButton (*editor));

    tick(); // before the audio thread has handled the request
    // The processor may still report the three notes as held at this point, so the editor itself
    // has to keep them off the neck.
    EXPECT_TRUE (A::model (*editor).heldNotes().empty());

    // Plays no notes; it gives the audio side its turn to handle the clear, after which the old
    // chord must still not return.
    play ({});
    tick();
    EXPECT_TRUE (A::model (*editor).heldNotes().empty());

    // The old keys come up only now, after the clear. Their releases must neither bring the chord
    // back nor keep 62 from being shown alone.
    release ({ 60, 64, 67 }); // keys held across Clear
    press ({ 62 });
    tick();
    EXPECT_EQ (A::model (*editor).heldNotes(), std::vector<int>{ 62 });
}
