#include "editor/PluginEditor.h"

#include "plugin/Parameters.h"
#include "notation/PlayedTab.h"

// The editor's controls and layout, and the refresh cycle that keeps them and the
// display model in line with the processor. The picture is painted in PluginEditorPaint.cpp.

namespace
{
namespace param = fretlumen::param;
namespace design = fretlumen::design;

constexpr int refreshHz = 60;

// Number boxes of the sliders at the design size, width and height.
constexpr std::pair<int, int> firstFretBox{ 40, 22 }, stringBox{ 50, 24 };

/** Combo-box id of the preset the tuning equals exactly, else the "Custom tuning" id. */
int presetId (const fretlumen::Tuning& tuning)
{
    if (tuning == fretlumen::standard)
        return 1;

    if (tuning == fretlumen::dropD)
        return 2;

    if (tuning == fretlumen::dadgad)
        return 3;

    return 4;
}

float onOff (bool on)
{
    return on ? 1.0f : 0.0f;
}

} // namespace

//==============================================================================
FretlumenEditor::FretlumenEditor (FretlumenProcessor& p)
    : AudioProcessorEditor (p), processorRef (p), shapeViewButton ("PLAYABLE SHAPE"),
      positionsViewButton ("ALL POSITIONS"), prevShapeButton ("< SHAPE"), nextShapeButton ("SHAPE >"),
      clearButton ("CLEAR"), sustainToggle ("Follow sustain"), labelsToggle ("Note labels"), copyTabButton ("COPY TAB"),
      clearTabButton ("CLEAR TAB")
{
    using fretlumen::colourOf;
    const auto outlineGrey = colourOf (design::colour::outlineGrey);

    lookAndFeel.setColour (juce::ComboBox::backgroundColourId, fretlumen::ink);
    lookAndFeel.setColour (juce::ComboBox::textColourId, fretlumen::cream);
    lookAndFeel.setColour (juce::ComboBox::outlineColourId, outlineGrey);
    lookAndFeel.setColour (juce::PopupMenu::backgroundColourId, fretlumen::ink);
    lookAndFeel.setColour (juce::PopupMenu::textColourId, fretlumen::cream);
    lookAndFeel.setColour (juce::TextButton::buttonColourId, fretlumen::ink);
    lookAndFeel.setColour (juce::TextButton::buttonOnColourId, colourOf (design::colour::litButtonBrown));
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
        default:
            break; // "Custom tuning" is whatever the string sliders say
        }
    };

    handBox.addItemList ({ "Right-handed", "Left-handed" }, 1);
    handBox.onChange = [this] { processorRef.set (param::left, onOff (handBox.getSelectedId() == 2)); };

    middleCBox.addItemList ({ "Middle C = C3", "Middle C = C4", "Middle C = C5" }, 1);
    middleCBox.onChange = [this] { processorRef.set (param::middleC, (float)(middleCBox.getSelectedId() + 2)); };

    channelBox.addItem ("All MIDI channels", 1);

    for (int n = 1; n <= param::channelNumber.max; ++n)
        channelBox.addItem ("MIDI channel " + juce::String (n), n + 1);

    channelBox.onChange = [this] { processorRef.set (param::channel, (float)(channelBox.getSelectedId() - 1)); };

    accidentalsBox.addItemList ({ "Sharps (#)", "Flats (b)" }, 1);
    accidentalsBox.onChange = [this] { processorRef.set (param::flats, onOff (accidentalsBox.getSelectedId() == 2)); };

    fretsBox.addItemList ({ "12 frets", "24 frets" }, 1);
    fretsBox.onChange = [this] { processorRef.set (param::zoom, (float)(fretsBox.getSelectedId() - 1)); };

    //==============================================================================
    shapeViewButton.onClick = [this] { processorRef.set (param::view, (float)param::playableShape); };
    positionsViewButton.onClick = [this] { processorRef.set (param::view, (float)param::allPositions); };
    prevShapeButton.onClick = [this] { selectShape (-1); };
    nextShapeButton.onClick = [this] { selectShape (+1); };
    clearButton.onClick = [this] { clear(); };
    // A toggle button has already flipped its own state when the callback runs.
    sustainToggle.onClick = [this] { processorRef.set (param::sustain, onOff (sustainToggle.getToggleState())); };
    labelsToggle.onClick = [this] { processorRef.set (param::labels, onOff (labelsToggle.getToggleState())); };

    // A slider hands its tooltip to its number box and buttons when it makes them, so
    // the tooltip comes first: it then shows wherever the pointer is on the slider.
    firstFretSlider.setTooltip ("First visible fret (1-13). Open strings remain beside the neck. "
                                "Choose 24 frets to see the full neck.");
    firstFretSlider.setRange (param::firstFretShown.min, param::firstFretShown.max, 1.0);
    firstFretSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    firstFretSlider.setTextBoxStyle (juce::Slider::TextBoxRight, false, firstFretBox.first, firstFretBox.second);
    firstFretSlider.onValueChange = [this] { processorRef.set (param::firstFret, (float)firstFretSlider.getValue()); };

    for (int i = 0; i < 6; ++i)
    {
        auto& slider = stringSliders[(size_t)i];
        addAndMakeVisible (slider);
        slider.setTooltip ("Open-string MIDI note number, low string to high string. "
                           "Tuning changes only the visual mapping.");
        slider.setRange (param::openString.min, param::openString.max, 1.0);
        slider.setSliderStyle (juce::Slider::IncDecButtons);
        slider.setTextBoxStyle (juce::Slider::TextBoxLeft, false, stringBox.first, stringBox.second);
        slider.onValueChange = [this, i]
        { processorRef.set (param::stringId (i), (float)stringSliders[(size_t)i].getValue()); };
        slider.setName ("String " + juce::String (6 - i) + " tuning MIDI note");
    }

    addAndMakeVisible (copyTabButton);
    addAndMakeVisible (clearTabButton);
    copyTabButton.onClick = [this] { juce::SystemClipboard::copyTextToClipboard (playedTab()); };
    clearTabButton.onClick = [this] { displayModel.clearHistory(); };
    copyTabButton.setTooltip ("Copy the voicings shown so far to the clipboard as text tablature.");
    clearTabButton.setTooltip ("Forget the voicings shown so far; the next ones start a new tab.");

    addChildComponent (outsideLink); // shown only while a voicing lies outside the view
    outsideLink.setTooltip ("Show the whole voicing: moves the first displayed fret to it.");
    outsideLink.onClick = [this]
    {
        processorRef.set (param::firstFret, (float)displayModel.firstFretShowingVoicing());
        refresh();
    };

    clearButton.setTooltip ("Clear all displayed notes immediately. "
                            "Keys held across Clear must be released and played again.");
    sustainToggle.setTooltip ("Off: follow physical keys. On: keep released notes active while MIDI CC64 is held.");
    shapeViewButton.setTooltip ("Suggest exact-pitch voicings with at most one note per string and a four-fret span.");
    middleCBox.setTooltip ("Change note labels only. MIDI note 60 is always the same pitch.");

    setUpInput();

    //==============================================================================
    setOpaque (true); // the backdrop covers every pixel
    setResizable (true, true);
    setResizeLimits (design::minWidth, design::minHeight, design::maxWidth, design::maxHeight);
    // Painted text and round markers keep their shape only at the design's proportions.
    getConstrainer()->setFixedAspectRatio ((double)design::width / (double)design::height);
    setSize (design::width, design::height);

    syncControls();
    refresh();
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
    const auto quiet = juce::dontSendNotification; // nothing fires, nothing is written back
    auto& p = processorRef;

    const auto tuning = p.tuning();
    tuningBox.setSelectedId (presetId (tuning), quiet);

    handBox.setSelectedId (param::isOn (p.value (param::left)) ? 2 : 1, quiet);
    middleCBox.setSelectedId (param::whole (p.value (param::middleC)) - 2, quiet);
    channelBox.setSelectedId (param::whole (p.value (param::channel)) + 1, quiet);
    accidentalsBox.setSelectedId (param::isOn (p.value (param::flats)) ? 2 : 1, quiet);
    fretsBox.setSelectedId (param::whole (p.value (param::zoom)) + 1, quiet);

    sustainToggle.setToggleState (param::isOn (p.value (param::sustain)), quiet);
    labelsToggle.setToggleState (param::isOn (p.value (param::labels)), quiet);

    firstFretSlider.setValue (p.value (param::firstFret), quiet);
    firstFretSlider.setEnabled (param::whole (p.value (param::zoom)) == param::twelveFrets);

    for (size_t i = 0; i < stringSliders.size(); ++i)
        stringSliders[i].setValue (tuning[i], quiet);

    shapeViewButton.setToggleState (param::whole (p.value (param::view)) == param::playableShape, quiet);
    positionsViewButton.setToggleState (param::whole (p.value (param::view)) == param::allPositions, quiet);
}

void FretlumenEditor::place (juce::Component& component, design::Rect r)
{
    // Integer products divided in single precision, halves to the even neighbour, as
    // the framework's roundToInt does: the same pixel on every platform.
    const int width = getWidth(), height = getHeight();
    const auto scaleX = [width] (float v) { return juce::roundToInt ((float)((int)v * width) / (float)design::width); };
    const auto scaleY = [height] (float v)
    { return juce::roundToInt ((float)((int)v * height) / (float)design::height); };

    component.setBounds (scaleX (r.x), scaleY (r.y), scaleX (r.w), scaleY (r.h));
}

void FretlumenEditor::resized()
{
    namespace c = design::control;

    // The controls' text and number boxes scale with the picture; set before placing,
    // as the controls lay out their text when their bounds change.
    const float scale = (float)getHeight() / (float)design::height;
    lookAndFeel.setScale (scale);

    const auto scaled = [scale] (int size) { return juce::roundToInt ((float)size * scale); };
    firstFretSlider.setTextBoxStyle (juce::Slider::TextBoxRight, false, scaled (firstFretBox.first),
                                     scaled (firstFretBox.second));

    for (auto& slider : stringSliders)
        slider.setTextBoxStyle (juce::Slider::TextBoxLeft, false, scaled (stringBox.first), scaled (stringBox.second));

    place (tuningBox, c::tuningBox);
    place (handBox, c::handBox);
    place (middleCBox, c::middleCBox);
    place (channelBox, c::channelBox);
    place (accidentalsBox, c::accidentalsBox);
    place (fretsBox, c::fretsBox);
    place (shapeViewButton, c::shapeViewButton);
    place (positionsViewButton, c::positionsViewButton);
    place (prevShapeButton, c::prevShapeButton);
    place (nextShapeButton, c::nextShapeButton);
    place (firstFretSlider, c::firstFretSlider);

    for (int i = 0; i < 6; ++i)
        place (stringSliders[(size_t)i], c::stringSlider (i));

    place (sustainToggle, c::sustainToggle);
    place (labelsToggle, c::labelsToggle);
    place (clearButton, c::clearButton);
    place (copyTabButton, c::copyTabButton);
    place (clearTabButton, c::clearTabButton);
    place (outsideLink, c::outsideCaption);
    placeInputOverlays();
}

fretlumen::design::NeckView FretlumenEditor::neckView() const
{
    const auto& p = processorRef;
    return design::NeckView::of (param::whole (p.value (param::zoom)) == param::twentyFourFrets,
                                 param::whole (p.value (param::firstFret)), param::isOn (p.value (param::left)));
}

fretlumen::PaintSettings FretlumenEditor::paintSettings() const
{
    const auto& p = processorRef;
    return { neckView(), p.tuning(), param::whole (p.value (param::middleC)), param::isOn (p.value (param::flats)),
             param::isOn (p.value (param::labels)) };
}

//==============================================================================
fretlumen::ModelSettings FretlumenEditor::settings() const
{
    const auto& p = processorRef;
    return { p.tuning(), param::whole (p.value (param::view)), param::isOn (p.value (param::flats)),
             param::whole (p.value (param::middleC)) };
}

void FretlumenEditor::rebuild (bool labelsChanged)
{
    displayModel.rebuild (settings(), clock(), labelsChanged, &editorNotes.pins());
}

void FretlumenEditor::selectShape (int step)
{
    if (displayModel.selectShape (step, processorRef.tuning()))
        repaintWhatChanged (clock());
}

void FretlumenEditor::clear()
{
    processorRef.clearNotes();
    editorNotes.reset();
    displayModel.clear(); // the neck empties now rather than at the audio thread's next block
    rebuild (true);
    repaintWhatChanged (clock());
}

juce::String FretlumenEditor::playedTab() const
{
    return juce::String::fromUTF8 (fretlumen::tab::playedTab (displayModel.history(), processorRef.tuning()).c_str());
}

//==============================================================================
void FretlumenEditor::timerCallback()
{
    refresh();
}

juce::String FretlumenEditor::channelNotice (double now) const
{
    static constexpr double noticeMs = 2000.0; // how long the notice outlives the last dropped press

    const int chosen = param::whole (processorRef.value (param::channel));
    const double dropped = processorRef.droppedAt.load();

    if (chosen == 0 || dropped < 0.0 || now - dropped >= noticeMs || processorRef.acceptedAt.load() >= dropped)
        return {};

    return "Notes on channel " + juce::String (processorRef.droppedChannel.load()) + " are filtered out "
           + juce::String (juce::CharPointer_UTF8 ("\xe2\x80\x93")) + " MIDI channel is " + juce::String (chosen);
}

void FretlumenEditor::refresh()
{
    processorRef.readSnapshot (midiSnapshot);
    mergeNotes();
    syncControls();
    rebuild (false); // the model itself notices a change of the note names

    const auto now = clock();
    filterNotice = channelNotice (now);
    displayModel.pruneTrails (now);
    announceNotes();

    const bool canStep = displayModel.canStep();
    prevShapeButton.setEnabled (canStep);
    nextShapeButton.setEnabled (canStep);
    outsideLink.setVisible (displayModel.showsVoicing() && displayModel.outsideOf (neckView()) > 0);

    repaintWhatChanged (now);
}

void FretlumenEditor::repaintWhatChanged (double now)
{
    const auto& m = displayModel;
    Picture current;
    current.snapshot = m.snapshot;
    current.model = m.version();
    current.settings = paintSettings();
    current.notice = filterNotice;
    current.typingOctave = editorNotes.octave();
    current.width = getWidth();
    current.height = getHeight();
    current.lit = now - processorRef.lastEventTime.load() < design::activityMs;
    current.headerFading = m.heldNotes().empty() && m.headlineLevel (now) > 0.0f;
    current.neckFading = m.showsEveryPosition() ? m.anyFading (now) : m.trailsFading (now);
    current.keysFading = m.anyFading (now);
    current.valid = true;

    if (!current.showsTheSameAs (painted))
    {
        repaintEverything();
    }
    else
    {
        // Regions that were fading at the last pass change with time alone, up to and
        // including the pass on which their fade ends.
        if (current.lit != painted.lit)
            repaintRegion (design::region::activityLight);
        if (painted.headerFading)
            repaintRegion (design::region::header);
        if (painted.neckFading)
            repaintRegion (design::region::neck);
        if (painted.keysFading)
            repaintRegion (design::region::keyboard);
    }

    painted = current;
}

void FretlumenEditor::repaintRegion (design::Rect region)
{
    const float sx = (float)getWidth() / (float)design::width, sy = (float)getHeight() / (float)design::height;
    // Outward to whole pixels and one more, so that antialiased edges are repainted too.
    const auto pixels =
        juce::Rectangle<float> (region.x * sx, region.y * sy, region.w * sx, region.h * sy).getSmallestIntegerContainer().expanded (1);

    requestedRegions.add (pixels);
    ++repaintRequests;
    repaint (pixels);
}

void FretlumenEditor::repaintEverything()
{
    requestedRegions.add (getLocalBounds());
    ++repaintRequests;
    repaint();
}
