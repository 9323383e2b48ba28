#include "editor/ControlsPanel.h"

#include "editor/Painting.h"
#include "plugin/Parameters.h"
#include "plugin/PluginProcessor.h"

namespace fretlumen
{

namespace
{
// Number boxes of the sliders at the design size, width and height.
constexpr std::pair<int, int> firstFretBox{ 40, 22 }, stringBox{ 50, 24 };

/** Combo-box id of the preset the tuning equals exactly, else the "Custom tuning" id. */
int presetId (const Tuning& tuning)
{
    if (tuning == standard)
        return 1;

    if (tuning == dropD)
        return 2;

    if (tuning == dadgad)
        return 3;

    return 4;
}

float onOff (bool on)
{
    return on ? 1.0f : 0.0f;
}
} // namespace

//==============================================================================
ControlsPanel::ControlsPanel (EditorHost& h, juce::Component& editor) : host (h)
{
    for (juce::Component* c : std::initializer_list<juce::Component*>{
             &tuningBox, &handBox, &middleCBox, &channelBox, &accidentalsBox, &fretsBox, &shapeViewButton,
             &positionsViewButton, &prevShapeButton, &nextShapeButton, &clearButton, &sustainToggle, &labelsToggle,
             &firstFretSlider })
        editor.addAndMakeVisible (*c);

    setUpSelectors();
    setUpButtons();

    for (auto& slider : stringSliders)
        editor.addAndMakeVisible (slider);

    setUpSliders();
}

void ControlsPanel::setUpSelectors()
{
    auto& p = host.processor();

    tuningBox.addItemList ({ "Standard EADGBE", "Drop D", "DADGAD", "Custom tuning" }, 1);
    tuningBox.onChange = [this, &p]
    {
        switch (tuningBox.getSelectedId())
        {
        case 1:
            p.setTuning (standard);
            break;
        case 2:
            p.setTuning (dropD);
            break;
        case 3:
            p.setTuning (dadgad);
            break;
        default:
            break; // "Custom tuning" is whatever the string sliders say
        }
    };

    handBox.addItemList ({ "Right-handed", "Left-handed" }, 1);
    handBox.onChange = [this, &p] { p.set (param::left, onOff (handBox.getSelectedId() == 2)); };

    middleCBox.addItemList ({ "Middle C = C3", "Middle C = C4", "Middle C = C5" }, 1);
    middleCBox.onChange = [this, &p] { p.set (param::middleC, (float)(middleCBox.getSelectedId() + 2)); };
    middleCBox.setTooltip ("Change note labels only. MIDI note 60 is always the same pitch.");

    channelBox.addItem ("All MIDI channels", 1);

    for (int n = 1; n <= param::channelNumber.max; ++n)
        channelBox.addItem ("MIDI channel " + juce::String (n), n + 1);

    channelBox.onChange = [this, &p] { p.set (param::channel, (float)(channelBox.getSelectedId() - 1)); };

    accidentalsBox.addItemList ({ "Sharps (#)", "Flats (b)" }, 1);
    accidentalsBox.onChange = [this, &p] { p.set (param::flats, onOff (accidentalsBox.getSelectedId() == 2)); };

    fretsBox.addItemList ({ "12 frets", "24 frets" }, 1);
    fretsBox.onChange = [this, &p] { p.set (param::zoom, (float)(fretsBox.getSelectedId() - 1)); };
}

void ControlsPanel::setUpButtons()
{
    auto& p = host.processor();

    shapeViewButton.onClick = [&p] { p.set (param::view, (float)param::playableShape); };
    positionsViewButton.onClick = [&p] { p.set (param::view, (float)param::allPositions); };
    prevShapeButton.onClick = [this] { host.selectShape (-1); };
    nextShapeButton.onClick = [this] { host.selectShape (+1); };
    clearButton.onClick = [this] { host.clearNotes(); };
    // A toggle button has already flipped its own state when the callback runs.
    sustainToggle.onClick = [this, &p] { p.set (param::sustain, onOff (sustainToggle.getToggleState())); };
    labelsToggle.onClick = [this, &p] { p.set (param::labels, onOff (labelsToggle.getToggleState())); };

    clearButton.setTooltip ("Clear all displayed notes immediately. "
                            "Keys held across Clear must be released and played again.");
    sustainToggle.setTooltip ("Off: follow physical keys. On: keep released notes active while MIDI CC64 is held.");
    shapeViewButton.setTooltip ("Suggest exact-pitch voicings with at most one note per string and a four-fret span.");
}

void ControlsPanel::setUpSliders()
{
    auto& p = host.processor();

    // A slider hands its tooltip to its number box and buttons when it makes them, so
    // the tooltip comes first: it then shows wherever the pointer is on the slider.
    firstFretSlider.setTooltip ("First visible fret (1-13). Open strings remain beside the neck. "
                                "Choose 24 frets to see the full neck.");
    firstFretSlider.setRange (param::firstFretShown.min, param::firstFretShown.max, 1.0);
    firstFretSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    firstFretSlider.setTextBoxStyle (juce::Slider::TextBoxRight, false, firstFretBox.first, firstFretBox.second);
    firstFretSlider.onValueChange = [this, &p] { p.set (param::firstFret, (float)firstFretSlider.getValue()); };

    for (int i = 0; i < 6; ++i)
    {
        auto& slider = stringSliders[(size_t)i];
        slider.setTooltip ("Open-string MIDI note number, low string to high string. "
                           "Tuning changes only the visual mapping.");
        slider.setRange (param::openString.min, param::openString.max, 1.0);
        slider.setSliderStyle (juce::Slider::IncDecButtons);
        slider.setTextBoxStyle (juce::Slider::TextBoxLeft, false, stringBox.first, stringBox.second);
        slider.onValueChange = [&p, &slider, i] { p.set (param::stringId (i), (float)slider.getValue()); };
        slider.setName ("String " + juce::String (6 - i) + " tuning MIDI note");
    }
}

//==============================================================================
void ControlsPanel::sync()
{
    const auto quiet = juce::dontSendNotification; // nothing fires, nothing is written back
    const auto& p = host.processor();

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

void ControlsPanel::setStepping (bool canStep)
{
    prevShapeButton.setEnabled (canStep);
    nextShapeButton.setEnabled (canStep);
}

void ControlsPanel::layOut (const DesignSpace& space)
{
    namespace c = design::control;

    // The number boxes scale with the picture; set before placing, as the sliders lay
    // out their text when their bounds change.
    const float scale = space.textScale();
    const auto scaled = [scale] (int size) { return juce::roundToInt ((float)size * scale); };
    firstFretSlider.setTextBoxStyle (juce::Slider::TextBoxRight, false, scaled (firstFretBox.first),
                                     scaled (firstFretBox.second));

    for (auto& slider : stringSliders)
        slider.setTextBoxStyle (juce::Slider::TextBoxLeft, false, scaled (stringBox.first), scaled (stringBox.second));

    const std::pair<juce::Component*, design::Rect> placements[] = {
        { &tuningBox, c::tuningBox },
        { &handBox, c::handBox },
        { &middleCBox, c::middleCBox },
        { &channelBox, c::channelBox },
        { &accidentalsBox, c::accidentalsBox },
        { &fretsBox, c::fretsBox },
        { &shapeViewButton, c::shapeViewButton },
        { &positionsViewButton, c::positionsViewButton },
        { &prevShapeButton, c::prevShapeButton },
        { &nextShapeButton, c::nextShapeButton },
        { &firstFretSlider, c::firstFretSlider },
        { &sustainToggle, c::sustainToggle },
        { &labelsToggle, c::labelsToggle },
        { &clearButton, c::clearButton },
    };

    for (const auto& [component, rect] : placements)
        component->setBounds (space.place (rect));

    for (int i = 0; i < 6; ++i)
        stringSliders[(size_t)i].setBounds (space.place (c::stringSlider (i)));
}

//==============================================================================
void ControlsPanel::paint (const PaintFrame& frame, Layer pass) const
{
    static constexpr Region<ControlsPanel> regions[] = {
        { Layer::backdrop, &ControlsPanel::tuningLabel },
        { Layer::backdrop, &ControlsPanel::tuningCaptions },
        { Layer::backdrop, &ControlsPanel::footer },
    };
    paintRegions (*this, regions, frame, pass);
}

void ControlsPanel::tuningLabel (const PaintFrame& f) const
{
    text (f.g, "TUNING", 29, 85, 65, 29, 10, stone, centredLeft);
}

void ControlsPanel::tuningCaptions (const PaintFrame& f) const
{
    text (f.g, "CUSTOM OPEN STRINGS  /  MIDI NOTE NUMBERS", 33, 585, 800, 17, 9, stone, centredLeft);

    // Guitarists number strings from the top, so the lowest string (index 0) is string 6.
    for (int j = 0; j < 6; ++j)
    {
        const auto s = juce::String (6 - j) + ": " + f.noteName (f.settings.tuning[(size_t)j]);
        text (f.g, s, 34.0f + 162.0f * (float)j, 605, 78, 25, 12, cream, centredRight);
    }
}

void ControlsPanel::footer (const PaintFrame& f) const
{
    text (f.g, "RELEASE FADE  0.50 s", 419, 709, 232, 29, 12, teal, centredLeft);
    text (f.g, "SILENT MIDI VISUALIZER", 671, 709, 270, 29, 10, stone, centredRight);
    text (f.g, "Exact pitches. Your instrument sound stays unchanged.", 35, 743, 1045, 13, 9, stone, centred);
}

} // namespace fretlumen
