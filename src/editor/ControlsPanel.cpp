#include "editor/ControlsPanel.h"

#include "editor/Painting.h"
#include "plugin/Parameters.h"
#include "plugin/PluginProcessor.h"
#include "core/StringChannels.h"

namespace fretlumen
{

namespace
{
// Number boxes of the sliders at the design size, width and height.
constexpr std::pair<int, int> firstFretBox{ 40, 22 }, stringBox{ 50, 24 };

// The tuning selector's items after the first: the presets in order, then "Custom tuning".
const std::array<const Tuning*, 3> presets{ &standard, &dropD, &dadgad };
constexpr int customTuningId = (int)presets.size() + 1;

/** Combo-box id of the preset the tuning equals exactly, else the "Custom tuning" id. */
int presetId (const Tuning& tuning)
{
    for (size_t i = 0; i < presets.size(); ++i)
        if (tuning == *presets[i])
            return (int)i + 1;

    return customTuningId;
}
} // namespace

//==============================================================================
ControlsPanel::ControlsPanel (EditorHost& h, juce::Component& editor) : host (h)
{
    for (juce::Component* c : std::initializer_list<juce::Component*>{
             &tuningBox, &handBox, &middleCBox, &channelBox, &accidentalsBox, &fretsBox, &shapeViewButton,
             &positionsViewButton, &prevShapeButton, &nextShapeButton, &clearButton, &sustainToggle, &labelsToggle,
             &firstFretSlider, &stringChannelsBox })
        editor.addAndMakeVisible (*c);

    setUpSelectors();
    setUpButtons();

    for (auto& slider : stringSliders)
        editor.addAndMakeVisible (slider);

    setUpSliders();
    attach();
}

void ControlsPanel::setUpSelectors()
{
    tuningBox.addItemList ({ "Standard EADGBE", "Drop D", "DADGAD", "Custom tuning" }, 1);
    tuningBox.onChange = [this]
    {
        auto& p = host.processor();
        const int id = tuningBox.getSelectedId();
        customTuning.reset();

        if (id == customTuningId)
            customTuning = p.tuning(); // the strings stay as they are until one is changed
        else if (id >= 1 && id <= (int)presets.size())
            p.setTuning (*presets[(size_t)(id - 1)]);
    };

    handBox.addItemList ({ "Right-handed", "Left-handed" }, 1);
    middleCBox.addItemList ({ "Middle C = C3", "Middle C = C4", "Middle C = C5" }, 1);
    middleCBox.setTooltip ("Change note labels only. MIDI note 60 is always the same pitch.");

    channelBox.addItem ("All MIDI channels", 1);

    for (int n = 1; n <= param::channelNumber.max; ++n)
        channelBox.addItem ("MIDI channel " + juce::String (n), n + 1);

    accidentalsBox.addItemList ({ "Sharps (#)", "Flats (b)" }, 1);

    // In the order of the parameter's choices: "Off", then the block from each first channel.
    stringChannelsBox.addItem ("No string channels", 1);

    for (int base = strings::firstBase; base <= strings::lastBase; ++base)
        stringChannelsBox.addItem ("String channels " + param::stringChannelRange (base), base + 1);

    stringChannelsBox.setTooltip ("For a MIDI guitar that sends each string on its own channel, string 1 (high E) "
                                  "on the first: shows each note on the string and fret played, with its bend.");

    fretsBox.addItemList ({ "12 frets", "24 frets" }, 1);
}

void ControlsPanel::setUpButtons()
{
    auto& p = host.processor();

    // Two buttons for one choice: each sets its value, and only sync() lights one.
    shapeViewButton.onClick = [&p] { p.set (param::view, (float)param::playableShape); };
    positionsViewButton.onClick = [&p] { p.set (param::view, (float)param::allPositions); };
    prevShapeButton.onClick = [this] { host.selectShape (-1); };
    nextShapeButton.onClick = [this] { host.selectShape (+1); };
    clearButton.onClick = [this] { host.clearNotes(); };

    clearButton.setTooltip ("Clear all displayed notes immediately. "
                            "Keys held across Clear must be released and played again.");
    sustainToggle.setTooltip ("Off: follow physical keys. On: keep released notes active while MIDI CC64 is held.");
    shapeViewButton.setTooltip ("Suggest exact-pitch voicings with at most one note per string and a four-fret span.");
}

void ControlsPanel::setUpSliders()
{
    // A slider hands its tooltip to its number box and buttons when it makes them, so
    // the tooltip comes first: it then shows wherever the pointer is on the slider.
    firstFretSlider.setTooltip ("First visible fret (1-13). Open strings remain beside the neck. "
                                "Choose 24 frets to see the full neck.");
    firstFretSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    firstFretSlider.setTextBoxStyle (juce::Slider::TextBoxRight, false, firstFretBox.first, firstFretBox.second);

    for (int i = 0; i < param::tunedStrings; ++i)
    {
        auto& slider = stringSliders[(size_t)i];
        slider.setTooltip ("Open-string MIDI note number, low string to high string. "
                           "Tuning changes only the visual mapping.");
        slider.setSliderStyle (juce::Slider::IncDecButtons);
        slider.setTextBoxStyle (juce::Slider::TextBoxLeft, false, stringBox.first, stringBox.second);
        slider.setName ("String " + juce::String (param::tunedStrings - i) + " tuning MIDI note");
    }
}

void ControlsPanel::attach()
{
    const auto& p = host.processor();

    // Each item of a selector stands for the parameter's values in order, from its minimum.
    for (const auto& [box, id] :
         { std::pair{ &handBox, param::left }, std::pair{ &middleCBox, param::middleC },
           std::pair{ &channelBox, param::channel }, std::pair{ &accidentalsBox, param::flats },
           std::pair{ &fretsBox, param::zoom }, std::pair{ &stringChannelsBox, param::stringChannels } })
        selectorAttachments.push_back (std::make_unique<juce::ComboBoxParameterAttachment> (p.parameter (id), *box));

    for (const auto& [toggle, id] :
         { std::pair{ &sustainToggle, param::sustain }, std::pair{ &labelsToggle, param::labels } })
        toggleAttachments.push_back (std::make_unique<juce::ButtonParameterAttachment> (p.parameter (id), *toggle));

    // A slider takes its range from its parameter.
    sliderAttachments.push_back (
        std::make_unique<juce::SliderParameterAttachment> (p.parameter (param::firstFret), firstFretSlider));

    for (int i = 0; i < param::tunedStrings; ++i)
        sliderAttachments.push_back (std::make_unique<juce::SliderParameterAttachment> (
            p.parameter (param::stringId (i)), stringSliders[(size_t)i]));
}

//==============================================================================
void ControlsPanel::sync()
{
    const auto quiet = juce::dontSendNotification; // nothing fires, nothing is written back
    const auto& p = host.processor();

    const auto tuning = p.tuning();

    if (customTuning.has_value() && *customTuning != tuning)
        customTuning.reset();

    tuningBox.setSelectedId (customTuning.has_value() ? customTuningId : presetId (tuning), quiet);
    firstFretSlider.setEnabled (param::whole (p.value (param::zoom)) == param::twelveFrets);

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
        { &stringChannelsBox, c::stringChannelsBox },
    };

    for (const auto& [component, rect] : placements)
        component->setBounds (space.place (rect));

    for (int i = 0; i < param::tunedStrings; ++i)
        stringSliders[(size_t)i].setBounds (space.place (c::stringSlider (i)));
}

//==============================================================================
void ControlsPanel::paint (const PaintFrame& frame, Layer pass) const
{
    static constexpr Region<ControlsPanel> regions[] = {
        { Layer::backdrop, &ControlsPanel::tuningLabel },
        { Layer::backdrop, &ControlsPanel::firstFretCaption },
        { Layer::backdrop, &ControlsPanel::tuningCaptions },
        { Layer::backdrop, &ControlsPanel::footer },
    };
    paintRegions (*this, regions, frame, pass);
}

void ControlsPanel::tuningLabel (const PaintFrame& f) const
{
    text (f.g, "TUNING", 29, 85, 65, 29, 10, stone, centredLeft);
}

void ControlsPanel::firstFretCaption (const PaintFrame& f) const
{
    const auto& r = design::control::firstFretCaption;
    text (f.g, "FIRST DISPLAYED FRET", r.x, r.y, r.w, r.h, design::smallestCaption, stone, centredLeft);
}

void ControlsPanel::tuningCaptions (const PaintFrame& f) const
{
    text (f.g, "CUSTOM OPEN STRINGS  /  MIDI NOTE NUMBERS", 33, 585, 800, 17, design::smallestCaption, stone,
          centredLeft);

    // Guitarists number strings from the top, so the lowest string (index 0) is string 6.
    const int count = std::min (f.strings(), param::tunedStrings); // a caption per slider
    for (int j = 0; j < count; ++j)
    {
        const auto s = juce::String (f.strings() - j) + ": " + f.noteName (f.settings.tuning[(size_t)j]);
        text (f.g, s, 34.0f + 162.0f * (float)j, 605, 78, 25, 12, cream, centredRight);
    }
}

void ControlsPanel::footer (const PaintFrame& f) const
{
    text (f.g, "RELEASE FADE  " + juce::String (design::fadeMs / 1000.0, 2) + " s", 419, 709, 232, 29, 12, teal,
          centredLeft);
    text (f.g, "SILENT MIDI VISUALIZER", 671, 709, 270, 29, 10, stone, centredRight);
    text (f.g, "Exact pitches. Your instrument sound stays unchanged.", 35, 743, 1045, 13, design::smallestCaption,
          stone, centred);
}

} // namespace fretlumen
