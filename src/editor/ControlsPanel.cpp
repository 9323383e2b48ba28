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

// The tuning selector's items: the instrument's tunings in order from id 1, then "Custom tuning".
int customTuningId (Instrument instrument)
{
    return instrumentInfo (instrument).numTunings + 1;
}

/** Combo-box id of the instrument's tuning the strings equal exactly, else the "Custom tuning" id. */
int presetId (Instrument instrument, const Tuning& tuning)
{
    const int index = tuningIndex (instrument, tuning);
    return index >= 0 ? index + 1 : customTuningId (instrument);
}
} // namespace

//==============================================================================
ControlsPanel::ControlsPanel (EditorHost& h, juce::Component& editor) : host (h)
{
    for (juce::Component* c : std::initializer_list<juce::Component*>{
             &tuningBox, &handBox, &middleCBox, &channelBox, &accidentalsBox, &fretsBox, &shapeViewButton,
             &positionsViewButton, &prevShapeButton, &nextShapeButton, &clearButton, &sustainToggle, &labelsToggle,
             &firstFretSlider, &stringChannelsBox, &instrumentBox, &capoBox })
        editor.addAndMakeVisible (*c);

    for (juce::ComboBox* box : { &markerLabelsBox, &keyBox, &scaleBox })
        editor.addAndMakeVisible (*box);

    setUpSelectors();
    setUpButtons();

    for (auto& slider : stringSliders)
        editor.addAndMakeVisible (slider);

    setUpSliders();
    attach();
}

void ControlsPanel::setUpSelectors()
{
    // The tunings' items come with the instrument (followInstrument).
    tuningBox.onChange = [this]
    {
        auto& p = host.processor();
        const auto& info = instrumentInfo (p.instrument());
        const int id = tuningBox.getSelectedId();
        customTuning.reset();

        if (id == customTuningId (info.id))
            customTuning = p.tuning(); // the strings stay as they are until one is changed
        else if (id >= 1 && id <= info.numTunings)
            p.setTuning (info.tuningList[(size_t)(id - 1)].tuning);
    };

    // In the order of the parameter's choices.
    instrumentBox.addItemList (param::instrumentChoices(), 1);
    instrumentBox.setTooltip ("Instrument: its strings on the neck, its tunings in the tuning menu.");
    instrumentBox.onChange = [this]
    {
        if (const int id = instrumentBox.getSelectedId(); id >= 1)
        {
            customTuning.reset();
            host.processor().setInstrument (instrumentAt (id - 1));
            host.refreshNow();
        }
    };

    capoBox.addItem ("No capo", 1);

    for (int fret = 1; fret <= param::capoFret.max; ++fret)
        capoBox.addItem ("Capo " + juce::String (fret), fret + 1);

    capoBox.setTooltip ("A capo at that fret: the open strings sound there, and frets count from it, as tab "
                        "counts them.");

    handBox.addItemList ({ "Right-handed", "Left-handed" }, 1);
    middleCBox.addItemList ({ "Middle C = C3", "Middle C = C4", "Middle C = C5" }, 1);
    middleCBox.setTooltip ("Change note labels only. MIDI note 60 is always the same pitch.");

    channelBox.addItem ("All MIDI channels", 1);

    for (int n = 1; n <= param::channelNumber.max; ++n)
        channelBox.addItem ("MIDI channel " + juce::String (n), n + 1);

    accidentalsBox.addItemList ({ "Sharps (#)", "Flats (b)" }, 1);

    // The string channels' items come with the instrument (followInstrument).
    stringChannelsBox.setTooltip ("For a MIDI guitar that sends each string on its own channel, string 1 (high E) "
                                  "on the first: shows each note on the string and fret played, with its bend.");

    fretsBox.addItemList ({ "12 frets", "24 frets" }, 1);

    markerLabelsBox.addItemList ({ "Note names", "Intervals", "Fingers" }, 1);
    markerLabelsBox.setTooltip ("What each marker says: its note, its interval from the chord's root (else the key's "
                                "tonic, else the lowest note), or the finger that plays it in the shape shown.");

    // In the order of the parameter's choices: no key, then each tonic from C.
    auto keys = param::keyChoices();
    keys.set (param::keyOff, "No key");
    keyBox.addItemList (keys, 1);
    keyBox.setTooltip ("Shows the key's scale on the neck and spells the note and chord names in it.");
    scaleBox.addItemList (param::scaleChoices(), 1);
    scaleBox.setTooltip ("The scale of the key shown on the neck.");
}

void ControlsPanel::setUpButtons()
{
    // The callbacks that capture p refer to the processor itself, not to this local name, so they
    // stay valid after the method returns for as long as the processor lives.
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

    for (auto& slider : stringSliders)
    {
        slider.setTooltip ("Open-string MIDI note number, low string to high string. "
                           "Tuning changes only the visual mapping.");
        slider.setSliderStyle (juce::Slider::IncDecButtons);
        slider.setTextBoxStyle (juce::Slider::TextBoxLeft, false, stringBox.first, stringBox.second);
    }
}

void ControlsPanel::attach()
{
    const auto& p = host.processor();

    // Each item of a selector stands for the parameter's values in order, from its minimum.
    for (const auto& [box, id] : { std::pair{ &handBox, param::left }, std::pair{ &middleCBox, param::middleC },
                                   std::pair{ &channelBox, param::channel }, std::pair{ &accidentalsBox, param::flats },
                                   std::pair{ &fretsBox, param::zoom }, std::pair{ &capoBox, param::capo },
                                   std::pair{ &markerLabelsBox, param::markerLabels }, std::pair{ &keyBox, param::key },
                                   std::pair{ &scaleBox, param::scale } })
        selectorAttachments.push_back (std::make_unique<juce::ComboBoxParameterAttachment> (p.parameter (id), *box));

    // Its items follow the instrument, so it is attached in followInstrument.
    followInstrument (p.instrument());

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

void ControlsPanel::followInstrument (Instrument instrument)
{
    if (shownInstrument == instrument)
        return;

    shownInstrument = instrument;
    const auto& info = instrumentInfo (instrument);
    const auto quiet = juce::dontSendNotification;

    tuningBox.clear (quiet);

    for (const auto& tuning : info)
        tuningBox.addItem (tuning.name, tuningBox.getNumItems() + 1);

    tuningBox.addItem ("Custom tuning", customTuningId (instrument));
    instrumentBox.setSelectedId ((int)instrument + 1, quiet);

    // Guitarists number strings from the top, so the lowest string (index 0) is string k.
    for (int i = 0; i < param::tunedStrings; ++i)
    {
        auto& slider = stringSliders[(size_t)i];
        slider.setVisible (i < info.strings);
        slider.setName ("String " + juce::String (info.strings - i) + " tuning MIDI note");
    }

    // In the order of the parameter's choices: "Off", then the block from each first channel;
    // a block of the instrument's strings that does not fit in the sixteen is not offered.
    // The attachment goes first: clearing the items would write back to the parameter.
    stringChannelsAttachment.reset();
    stringChannelsBox.clear (quiet);
    stringChannelsBox.addItem ("No string channels", 1);

    for (int base = strings::firstBase; base <= strings::lastBase; ++base)
    {
        stringChannelsBox.addItem ("String channels " + param::stringChannelRange (base, info.strings), base + 1);
        stringChannelsBox.setItemEnabled (base + 1, strings::isBase (base, info.strings));
    }

    stringChannelsAttachment = std::make_unique<juce::ComboBoxParameterAttachment> (
        host.processor().parameter (param::stringChannels), stringChannelsBox);

    layOut (space);
}

//==============================================================================
void ControlsPanel::sync()
{
    const auto quiet = juce::dontSendNotification; // nothing fires, nothing is written back
    const auto& p = host.processor();

    const auto instrument = p.instrument();
    followInstrument (instrument);
    const auto tuning = p.tuning();

    if (customTuning.has_value() && *customTuning != tuning)
        customTuning.reset();

    tuningBox.setSelectedId (customTuning.has_value() ? customTuningId (instrument) : presetId (instrument, tuning),
                             quiet);
    firstFretSlider.setEnabled (param::whole (p.value (param::zoom)) == param::twelveFrets);
    scaleBox.setEnabled (param::whole (p.value (param::key)) != param::keyOff);

    shapeViewButton.setToggleState (param::whole (p.value (param::view)) == param::playableShape, quiet);
    positionsViewButton.setToggleState (param::whole (p.value (param::view)) == param::allPositions, quiet);
}

// The state is passed in and not remembered, so the caller has to repeat the call when the
// voicings or the view change. DisplayModel::canStep() holds the matching rule: the shape view
// with at least two voicings.
void ControlsPanel::setStepping (bool canStep)
{
    prevShapeButton.setEnabled (canStep);
    nextShapeButton.setEnabled (canStep);
}

void ControlsPanel::layOut (const DesignSpace& newSpace)
{
    namespace c = design::control;
    space = newSpace;
    const int count = instrumentInfo (shownInstrument.value_or (Instrument::guitar)).strings;

    // The number boxes scale with the picture; set before placing, as the sliders lay
    // out their text when their bounds change.
    const float scale = space.textScale();
    const auto scaled = [scale] (int size) { return juce::roundToInt ((float)size * scale); };
    firstFretSlider.setTextBoxStyle (juce::Slider::TextBoxRight, false, scaled (firstFretBox.first),
                                     scaled (firstFretBox.second));

    // Seven and eight strings' boxes are narrower: their number box leaves the buttons their room.
    const int boxWidth =
        count <= guitarStrings ? stringBox.first : (int)(c::stringSlider (0, count).w - c::openStrings::buttonsWidth);

    for (auto& slider : stringSliders)
        slider.setTextBoxStyle (juce::Slider::TextBoxLeft, false, scaled (boxWidth), scaled (stringBox.second));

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
        { &instrumentBox, c::instrumentBox },
        { &capoBox, c::capoBox },
        { &markerLabelsBox, c::markerLabelsBox },
        { &keyBox, c::keyBox },
        { &scaleBox, c::scaleBox },
    };

    for (const auto& [component, rect] : placements)
        component->setBounds (space.place (rect));

    for (int i = 0; i < count; ++i)
        stringSliders[(size_t)i].setBounds (space.place (c::stringSlider (i, count)));
}

//==============================================================================
void ControlsPanel::paint (const PaintFrame& frame, Layer pass) const
{
    // The captions belong to the backdrop layer, and this table is how they get painted: a new
    // caption method needs an entry, as nothing else in the class calls them.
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
    const int count = f.strings();
    for (int j = 0; j < count; ++j)
    {
        const auto s = juce::String (count - j) + ": " + f.noteName (f.settings.tuning[(size_t)j]);
        const auto r = design::control::stringCaption (j, count);
        text (f.g, s, r.x, r.y, r.w, r.h, 12, cream, centredRight);
    }
}

void ControlsPanel::footer (const PaintFrame& f) const
{
    // Uses the same constant that ends the trails in DisplayModel, so the caption follows a
    // changed fade time. Dividing by 1000.0 keeps the fraction: 250 ms would read "0.25 s".
    text (f.g, "RELEASE FADE  " + juce::String (design::fadeMs / 1000.0, 2) + " s", 419, 709, 232, 29, 12, teal,
          centredLeft);
    text (f.g, "SILENT MIDI VISUALIZER", 671, 709, 270, 29, 10, stone, centredRight);
    text (f.g, "Exact pitches. Your instrument sound stays unchanged.", 35, 743, 1045, 13, design::smallestCaption,
          stone, centred);
}

} // namespace fretlumen
