/*
 * Drives a guitar-neck display by polling. Each timer tick copies the processor's notes into a
 * snapshot, sets the controls from the parameters, rebuilds the voicings, positions, chord names
 * and status when one of their inputs has changed, and drops faded trails. Most control callbacks
 * only write a parameter to the processor, and the next tick brings the result back into the
 * display. Stepping through voicings and clearing change the model directly and repaint at once.
 * The last voicing, held notes, tuning and view carry over between rebuilds, because change
 * detection, trails and the next voicing search all compare against them.
 */
#include "PluginEditor.h"

#include <algorithm>

// The editor's controls and layout, its display model and the refresh cycle.
// The picture itself is painted in PluginEditorPaint.cpp.

namespace
{

// Control bounds are written for this size and scaled by place(); it is also the size the editor
// opens at.
constexpr int designWidth = 1120;
constexpr int designHeight = 760;
constexpr int refreshHz = 60;
// Used by both fadeLevel and pruneTrails, so a trail is removed just when its level reaches zero.
constexpr double fadeMs = 500.0; // how long a released note stays visible

const juce::Colour outlineGrey{ 0xFF4D4B43u };
const juce::Colour litButtonBrown{ 0xFF6C4522u };

/** Combo-box id of the preset the tuning equals exactly, else the "Custom tuning" id. */
int presetId (const fretlumen::Tuning& tuning)
{
    // These ids follow the order in which the constructor fills tuningBox, counting from 1, and
    // its onChange switch reads the same numbers. A preset added or moved must change all three
    // places.
    if (tuning == fretlumen::standard)
        return 1;

    if (tuning == fretlumen::dropD)
        return 2;

    if (tuning == fretlumen::dadgad)
        return 3;

    return 4;
}

/** Appends the position of every string the voicing plays, lowest string first. */
void showPlayedStrings (std::vector<fretlumen::Position>& shown, const fretlumen::Shape& shape,
                        const fretlumen::Tuning& tuning)
{
    // A negative fret marks a string that is not played. The third field is the sounding note: a
    // string tuned to 40 and held at fret 3 gives 43.
    for (int s = 0; s < 6; ++s)
        if (const int f = shape.frets[(size_t)s]; f >= 0)
            shown.push_back ({ s, f, tuning[(size_t)s] + f });
}

} // namespace

//==============================================================================
float fretlumen::fadeLevel (double now, double releasedAt)
{
    // Falls in a straight line from 1 at the release to 0 after fadeMs: 250 ms after release the
    // level is 0.5. The clamp holds it at 0 for older releases and at 1 if releasedAt is later
    // than now. Both times must come from the same millisecond clock.
    return (float)juce::jlimit (0.0, 1.0, 1.0 - (now - releasedAt) / fadeMs);
}

//==============================================================================
FretlumenEditor::FretlumenEditor (FretlumenProcessor& p)
    : AudioProcessorEditor (p), processorRef (p), shapeViewButton ("PLAYABLE SHAPE"),
      positionsViewButton ("ALL POSITIONS"), prevShapeButton ("< SHAPE"), nextShapeButton ("SHAPE >"),
      clearButton ("CLEAR"), sustainToggle ("Follow sustain"), labelsToggle ("Note labels")
{
    lookAndFeel.setColour (juce::ComboBox::backgroundColourId, fretlumen::ink);
    lookAndFeel.setColour (juce::ComboBox::textColourId, fretlumen::cream);
    lookAndFeel.setColour (juce::ComboBox::outlineColourId, outlineGrey);
    lookAndFeel.setColour (juce::PopupMenu::backgroundColourId, fretlumen::ink);
    lookAndFeel.setColour (juce::PopupMenu::textColourId, fretlumen::cream);
    lookAndFeel.setColour (juce::TextButton::buttonColourId, fretlumen::ink);
    lookAndFeel.setColour (juce::TextButton::buttonOnColourId, litButtonBrown);
    lookAndFeel.setColour (juce::TextButton::textColourOffId, fretlumen::cream);
    lookAndFeel.setColour (juce::TextButton::textColourOnId, fretlumen::cream);
    lookAndFeel.setColour (juce::ToggleButton::textColourId, fretlumen::cream);
    lookAndFeel.setColour (juce::ToggleButton::tickColourId, fretlumen::amber);
    lookAndFeel.setColour (juce::Slider::textBoxTextColourId, fretlumen::cream);
    lookAndFeel.setColour (juce::Slider::textBoxBackgroundColourId, fretlumen::ink);
    lookAndFeel.setColour (juce::Slider::textBoxOutlineColourId, outlineGrey);
    lookAndFeel.setColour (juce::Slider::thumbColourId, fretlumen::amber);
    lookAndFeel.setColour (juce::Slider::trackColourId, fretlumen::amber);
    setLookAndFeel (&lookAndFeel); // every child inherits it

    for (juce::Component* c : std::initializer_list<juce::Component*>{
             &tuningBox, &handBox, &middleCBox, &channelBox, &accidentalsBox, &fretsBox, &shapeViewButton,
             &positionsViewButton, &prevShapeButton, &nextShapeButton, &clearButton, &sustainToggle, &labelsToggle,
             &firstFretSlider })
        addAndMakeVisible (*c);

    //==============================================================================
    tuningBox.addItemList ({ "Standard EADGBE", "Drop D", "DADGAD", "Custom tuning" }, 1);
    tuningBox.onChange = [this]
    {
        switch (tuningBox.getSelectedId())
        {
        case 1:
            processorRef.setTuning (fretlumen::standard);
            break;
        case 2:
            processorRef.setTuning (fretlumen::dropD);
            break;
        case 3:
            processorRef.setTuning (fretlumen::dadgad);
            break;
        // Nothing is written here, so while the strings still match a preset the next syncControls
        // sets the box back to that preset's name.
        default:
            break; // "Custom tuning" is whatever the string sliders say
        }
    };

    handBox.addItemList ({ "Right-handed", "Left-handed" }, 1);
    handBox.onChange = [this] { processorRef.set ("left", handBox.getSelectedId() == 2 ? 1.0f : 0.0f); };

    middleCBox.addItemList ({ "Middle C = C3", "Middle C = C4", "Middle C = C5" }, 1);
    // Item ids 1 to 3 stand for parameter values 3 to 5, so "Middle C = C4" has id 2 and writes 4.
    // syncControls subtracts the same 2 on the way back.
    middleCBox.onChange = [this] { processorRef.set ("middleC", (float)(middleCBox.getSelectedId() + 2)); };

    channelBox.addItem ("All MIDI channels", 1);

    // A combo-box id of 0 means no selection in JUCE, so ids sit one above the parameter: all
    // channels is id 1 and writes 0, channel 10 is id 11 and writes 10.
    for (int n = 1; n <= 16; ++n)
        channelBox.addItem ("MIDI channel " + juce::String (n), n + 1);

    channelBox.onChange = [this] { processorRef.set ("channel", (float)(channelBox.getSelectedId() - 1)); };

    accidentalsBox.addItemList ({ "Sharps (#)", "Flats (b)" }, 1);
    accidentalsBox.onChange = [this] { processorRef.set ("flats", accidentalsBox.getSelectedId() == 2 ? 1.0f : 0.0f); };

    fretsBox.addItemList ({ "12 frets", "24 frets" }, 1);
    fretsBox.onChange = [this] { processorRef.set ("zoom", (float)(fretsBox.getSelectedId() - 1)); };

    //==============================================================================
    shapeViewButton.onClick = [this] { processorRef.set ("view", 0.0f); };
    // Neither view callback lights its button; syncControls does that from the parameter on the
    // next tick.
    positionsViewButton.onClick = [this] { processorRef.set ("view", 1.0f); };
    prevShapeButton.onClick = [this] { selectShape (-1); };
    nextShapeButton.onClick = [this] { selectShape (+1); };
    clearButton.onClick = [this]
    {
        processorRef.clearNotes();

        // Empty the neck now rather than at the audio thread's next block.
        snapshot.fill (fretlumen::NoteVisual{});
        // With shown emptied, rebuild finds no positions to turn into new trails. The chord names
        // must be cleared here too, because rebuild keeps the last name when nothing is held.
        trails.clear();
        heldNotes.clear();
        shown.clear();
        chordName.clear();
        otherChords.clear();
        // heldNotes now matches the empty snapshot, so rebuild sees no change in the notes;
        // passing true gets it past its early return to renew the voicings and the status.
        rebuild (true);
        repaint();
    };
    // A toggle button has already flipped its own state when the callback runs.
    sustainToggle.onClick = [this] { processorRef.set ("sustain", sustainToggle.getToggleState() ? 1.0f : 0.0f); };
    labelsToggle.onClick = [this] { processorRef.set ("labels", labelsToggle.getToggleState() ? 1.0f : 0.0f); };

    // With twelve frets in view, a start at 13 reaches fret 24, the end of the full neck.
    firstFretSlider.setRange (1.0, 13.0, 1.0);
    firstFretSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    firstFretSlider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 40, 22);
    firstFretSlider.onValueChange = [this] { processorRef.set ("firstFret", (float)firstFretSlider.getValue()); };
    firstFretSlider.setTooltip ("First visible fret (1-13). Open strings remain beside the neck. "
                                "Choose 24 frets to see the full neck.");

    for (int i = 0; i < 6; ++i)
    {
        auto& slider = stringSliders[(size_t)i];
        addAndMakeVisible (slider);
        // At 103, fret 24 of the string is note 127, the highest MIDI note number.
        slider.setRange (0.0, 103.0, 1.0);
        slider.setSliderStyle (juce::Slider::IncDecButtons);
        slider.setTextBoxStyle (juce::Slider::TextBoxLeft, false, 50, 24);
        // The index is captured by value because the callback outlives the loop; it selects one of
        // the parameters string0 to string5.
        slider.onValueChange = [this, i]
        { processorRef.set ("string" + juce::String (i), (float)stringSliders[(size_t)i].getValue()); };
        slider.setTooltip ("Open-string MIDI note number, low string to high string. "
                           "Tuning changes only the visual mapping.");
        // Index 0 is the lowest string, which players call string 6, so the spoken number runs
        // against the index.
        slider.setName ("String " + juce::String (6 - i) + " tuning MIDI note");
    }

    clearButton.setTooltip ("Clear all displayed notes immediately. "
                            "Keys held across Clear must be released and played again.");
    sustainToggle.setTooltip ("Off: follow physical keys. On: keep released notes active while MIDI CC64 is held.");
    shapeViewButton.setTooltip ("Suggest exact-pitch voicings with at most one note per string and a four-fret span.");
    middleCBox.setTooltip ("Change note labels only. MIDI note 60 is always the same pitch.");

    //==============================================================================
    setOpaque (true); // the backdrop covers every pixel
    setResizable (true, true);
    // The upper limit is one and a half times the design size in both directions.
    setResizeLimits (900, 620, 1680, 1140);
    // Growing from an empty size makes JUCE call resized(), which lays out the controls added
    // above.
    setSize (designWidth, designHeight);

    syncControls();
    refresh();
    // Started last, after a first pass has filled the controls and the model.
    startTimerHz (refreshHz);
}

FretlumenEditor::~FretlumenEditor()
{
    stopTimer();              // no tick may reach a half-destroyed editor
    setLookAndFeel (nullptr); // the controls go before the look-and-feel that draws them
}

//==============================================================================
void FretlumenEditor::syncControls()
{
    // The parameters are the source of truth: this runs on every refresh, so a value changed
    // outside the editor, for instance by host automation, reaches its control within a tick.
    const auto quiet = juce::dontSendNotification; // nothing fires, nothing is written back
    auto& p = processorRef;

    const auto tuning = p.tuning();
    tuningBox.setSelectedId (presetId (tuning), quiet);

    handBox.setSelectedId (p.value ("left") > 0.5f ? 2 : 1, quiet);
    middleCBox.setSelectedId ((int)p.value ("middleC") - 2, quiet);
    channelBox.setSelectedId ((int)p.value ("channel") + 1, quiet);
    accidentalsBox.setSelectedId (p.value ("flats") > 0.5f ? 2 : 1, quiet);
    fretsBox.setSelectedId ((int)p.value ("zoom") + 1, quiet);

    sustainToggle.setToggleState (p.value ("sustain") > 0.5f, quiet);
    labelsToggle.setToggleState (p.value ("labels") > 0.5f, quiet);

    firstFretSlider.setValue (p.value ("firstFret"), quiet);
    // The first visible fret can be chosen only in the 12-fret view, where zoom is 0.
    firstFretSlider.setEnabled (p.value ("zoom") < 0.5f);

    for (size_t i = 0; i < stringSliders.size(); ++i)
        stringSliders[i].setValue (tuning[i], quiet);

    shapeViewButton.setToggleState (p.value ("view") < 0.5f, quiet);
    positionsViewButton.setToggleState (p.value ("view") > 0.5f, quiet);
}

// Maps design coordinates to the current size, with width and height scaled separately. At a width
// of 1680, x 758 and w 120 become 1137 and 180.
void FretlumenEditor::place (juce::Component& component, int x, int y, int w, int h)
{
    const int width = getWidth(), height = getHeight();
    const auto scaleX = [width] (int v) { return juce::roundToInt ((float)(v * width) / (float)designWidth); };
    const auto scaleY = [height] (int v) { return juce::roundToInt ((float)(v * height) / (float)designHeight); };

    component.setBounds (scaleX (x), scaleY (y), scaleX (w), scaleY (h));
}

void FretlumenEditor::resized()
{
    place (tuningBox, 95, 85, 205, 29);
    place (handBox, 315, 85, 150, 29);
    place (middleCBox, 480, 85, 157, 29);
    place (channelBox, 652, 85, 170, 29);
    place (accidentalsBox, 837, 85, 125, 29);
    place (fretsBox, 976, 85, 113, 29);
    place (shapeViewButton, 680, 148, 175, 32);
    place (positionsViewButton, 867, 148, 171, 32);
    place (prevShapeButton, 758, 193, 120, 27);
    place (nextShapeButton, 888, 193, 120, 27);
    place (firstFretSlider, 410, 540, 300, 26);

    for (int i = 0; i < 6; ++i)
        place (stringSliders[(size_t)i], 113 + 162 * i, 605, 105, 25);

    place (sustainToggle, 36, 710, 180, 29);
    place (labelsToggle, 238, 710, 142, 29);
    place (clearButton, 966, 708, 120, 31);
}

//==============================================================================
void FretlumenEditor::rebuild (bool labelsChanged)
{
    // Compare the held notes with the last rebuild's before building a list, so
    // that a quiet tick allocates nothing.
    bool heldChanged = false;
    {
        // heldNotes is in ascending order, as is this walk, so the two can be compared step by
        // step. With 40 and 47 stored and 40 and 52 now held, the second step meets 52 against 47
        // and stops. The size check comes first so that an extra held note never reads past the
        // end.
        size_t count = 0;

        for (int n = 0; n < 128 && !heldChanged; ++n)
            if (snapshot[(size_t)n].held)
                heldChanged = count >= heldNotes.size() || heldNotes[count++] != n;

        // Catches releases at the top of the list: with 40 and 47 stored and only 40 held, no step
        // differs, but the count is 1 against 2.
        heldChanged = heldChanged || count != heldNotes.size();
    }

    const auto tuning = processorRef.tuning();
    const int view = (int)processorRef.value ("view");

    // These are the inputs the model is built from. A new input must join this test, or its change
    // stays unseen until something else forces a rebuild.
    if (!labelsChanged && !heldChanged && tuning == lastTuning && view == lastView)
        return;

    std::vector<int> newHeld;

    for (int n = 0; n < 128; ++n)
        if (snapshot[(size_t)n].held)
            newHeld.push_back (n);

    const double now = juce::Time::getMillisecondCounterHiRes();
    const bool sameFrame = view == lastView && tuning == lastTuning;

    // A note released since the last rebuild leaves a trail wherever it was drawn.
    if (view == 0 && sameFrame)
    {
        // shown still holds the positions of the last rebuild, so this must run before it is
        // refilled below. A note that is still held leaves no trail, even if the new voicing moves
        // it to another string.
        for (const auto& p : shown)
        {
            const auto& visual = snapshot[(size_t)p.note];

            // A negative releasedAt counts as no release at all.
            if (visual.held || visual.releasedAt < 0.0 || fretlumen::fadeLevel (now, visual.releasedAt) <= 0.0f)
                continue;

            // If the last rebuild found no voicing, shown held every position of the note, and
            // each of them leaves its own trail.
            trails.push_back ({ p, visual.releasedAt });
        }
    }

    if (!sameFrame)
        trails.clear(); // the old places mean nothing on a new neck

    // Only a change of the label mode keeps the voicing the user stepped to.
    const bool keep = !heldChanged && sameFrame && hasShape;
    const auto kept = shape;

    // The last voicing goes in as the previous shape for the search, even after a change of notes
    // or tuning; before the first voicing there is none to pass.
    shapes = fretlumen::shapes (newHeld, tuning, hasShape ? &shape : nullptr);
    shapeIndex = 0;

    // The list was searched afresh, so the voicing is found by value and not by its old index. If
    // it is gone, the first one is shown.
    if (keep)
    {
        const auto found = std::find (shapes.begin(), shapes.end(), kept);

        if (found != shapes.end())
            shapeIndex = (int)(found - shapes.begin());
    }

    shown.clear();

    // Without a voicing the shape view falls back to every position of each held note. This branch
    // leaves shape alone, so the last voicing still guides a later search.
    if (view != 0 || shapes.empty())
    {
        for (const int note : newHeld)
            for (const auto& p : fretlumen::positions (note, tuning))
                shown.push_back (p);
    }
    else
    {
        shape = shapes[(size_t)shapeIndex];
        hasShape = true;
        showPlayedStrings (shown, shape, tuning);
    }

    const bool flats = processorRef.value ("flats") > 0.5f;
    const int middleC = (int)processorRef.value ("middleC");

    // With nothing held the last name stays, for the headline to fade out.
    if (!newHeld.empty())
    {
        const auto names = fretlumen::chords (newHeld, flats);

        // A single note is headed by its own name; several notes that match no chord get a plain
        // caption.
        if (names.empty())
            chordName =
                newHeld.size() == 1 ? juce::String (fretlumen::noteName (newHeld[0], middleC, flats)) : "Held notes";
        else
            chordName = juce::String (names[0]);

        otherChords.clear();

        for (size_t i = 1; i < names.size(); ++i)
            otherChords << (i > 1 ? "  |  " : "") << juce::String (names[i]);
    }

    status.clear();

    // status first gathers the names of held notes that have no position on the neck. Even one of
    // them replaces the message about the voicing below.
    for (const int note : newHeld)
        if (fretlumen::positions (note, tuning).empty())
            status << (status.isEmpty() ? "" : ", ") << juce::String (fretlumen::noteName (note, middleC, flats));

    if (status.isNotEmpty())
        status = "Outside guitar range: " + status;
    else if (view == 0 && !newHeld.empty())
        status = shapes.empty() ? "No compact exact voicing - view all positions."
                                : "Suggested voicing - exact pitches, no added notes.";

    // Stored last, because the change test, the trails and the choice to keep a voicing all need
    // the values of the previous rebuild. newHeld is not used after the move.
    heldNotes = std::move (newHeld);
    lastTuning = tuning;
    lastView = view;
}

// Steps through the voicings and wraps at both ends. The model's held notes, tuning and view stay
// as they were, so the next quiet tick returns early from rebuild and the chosen voicing stays on
// the neck.
void FretlumenEditor::selectShape (int step)
{
    // Also keeps the remainder below from dividing by zero.
    if (shapes.empty())
        return;

    const int n = (int)shapes.size();
    // Adding n keeps the left side from going negative for steps of -1: with three voicings, index
    // 0 gives (0 - 1 + 3) % 3 = 2, and index 2 stepped forward gives 6 % 3 = 0.
    shapeIndex = (shapeIndex + step + n) % n;
    // Storing the choice in shape lets a rebuild after a label change find it again, and makes it
    // the previous shape for the next search.
    shape = shapes[(size_t)shapeIndex];
    hasShape = true;

    shown.clear();
    showPlayedStrings (shown, shape, processorRef.tuning());
    repaint();
}

//==============================================================================
void FretlumenEditor::timerCallback()
{
    refresh();
}

void FretlumenEditor::refresh()
{
    // The snapshot must be read before rebuild, which compares it with heldNotes.
    processorRef.readSnapshot (snapshot);
    syncControls();

    // Packs both label settings into one number that differs for every pair: middle C 4 gives 8
    // with sharps and 9 with flats, and middle C 5 starts at 10.
    const int code = (int)processorRef.value ("middleC") * 2 + (processorRef.value ("flats") > 0.5f ? 1 : 0);
    const bool labelsChanged = code != labelMode;

    if (labelsChanged)
        labelMode = code;

    rebuild (labelsChanged);
    // Runs after rebuild, which may just have added trails.
    pruneTrails (juce::Time::getMillisecondCounterHiRes());

    // selectShape puts a voicing into shown whatever the view, so stepping is offered only in the
    // shape view, and only with another voicing to go to. rebuild has already brought lastView up
    // to date.
    const bool canStep = lastView == 0 && shapes.size() >= 2;
    prevShapeButton.setEnabled (canStep);
    nextShapeButton.setEnabled (canStep);

    repaint();
}

// Drops a trail once its release is fadeMs old, or as soon as its note is held again, on whichever
// string the note now lies. A release at 1000 ms is gone from 1500 ms on.
void FretlumenEditor::pruneTrails (double now)
{
    // Stable and in place: the survivors keep their paint order, nothing is allocated.
    trails.erase (std::remove_if (trails.begin(), trails.end(),
                                  [this, now] (const Trail& t)
                                  { return now - t.releasedAt >= fadeMs || snapshot[(size_t)t.position.note].held; }),
                  trails.end());
}
