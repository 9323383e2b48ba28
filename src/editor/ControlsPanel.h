#pragma once

// The controls panel: every control that sets a parameter (the selectors, the view and
// step buttons, the first-fret and string sliders, the toggles and CLEAR), how each
// follows its parameter, where each lies, and the painted captions that label them.
// Message thread only.

#include "editor/EditorPart.h"
#include "plugin/Parameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>
#include <optional>
#include <vector>

struct FretlumenEditorTestAccess;

namespace fretlumen
{

class ControlsPanel final : public EditorPart
{
public:
    /** Adds the controls to the editor, in the order they stack. */
    ControlsPanel (EditorHost& host, juce::Component& editor);

    void paint (const PaintFrame&, Layer pass) const override;
    void layOut (const DesignSpace&) override;

    /** Sets the controls that stand for no single parameter (the tuning presets, the
        view buttons, the first fret's enabled state) from the parameters, without
        notifications, so that nothing is written back. The others follow their
        parameter through their attachment. */
    void sync();
    /** The step buttons work only while there are voicings to step through. */
    void setStepping (bool canStep);

private:
    friend struct ::FretlumenEditorTestAccess; // lets tests drive the controls as a user does

    void setUpSelectors();
    void setUpButtons();
    void setUpSliders();
    void attach();
    /** The instrument's tunings in the tuning menu, its strings' boxes and its string
        channels' blocks; nothing when it is the one they show already. */
    void followInstrument (Instrument instrument);

    void tuningLabel (const PaintFrame&) const;
    void firstFretCaption (const PaintFrame&) const;
    void tuningCaptions (const PaintFrame&) const;
    void footer (const PaintFrame&) const;

    EditorHost& host;

    juce::ComboBox tuningBox, handBox, middleCBox, channelBox, accidentalsBox, fretsBox, stringChannelsBox;
    juce::ComboBox instrumentBox, capoBox;
    juce::ComboBox markerLabelsBox, keyBox, scaleBox; // what the markers say, the key's scale on the neck
    juce::TextButton shapeViewButton{ "PLAYABLE SHAPE" }, positionsViewButton{ "ALL POSITIONS" },
        prevShapeButton{ "< SHAPE" }, nextShapeButton{ "SHAPE >" }, clearButton{ "CLEAR" };
    juce::ToggleButton sustainToggle{ "Follow sustain" }, labelsToggle{ "Note labels" };
    juce::Slider firstFretSlider;
    std::array<juce::Slider, fretlumen::param::tunedStrings> stringSliders;

    // "Custom tuning" as the user chose it, with the tuning then: it stays chosen until a
    // string changes, even while the strings match a preset.
    std::optional<Tuning> customTuning;

    // The instrument the menus and boxes were made for, and the space they were placed in.
    std::optional<Instrument> shownInstrument;
    DesignSpace space{ design::width, design::height };

    // Each control of one parameter writes it through JUCE's attachment, which also makes
    // a drag, a typed value or a choice one gesture that a host's undo takes back whole.
    // Declared after the controls, so that they go first.
    std::vector<std::unique_ptr<juce::ComboBoxParameterAttachment>> selectorAttachments;
    std::vector<std::unique_ptr<juce::ButtonParameterAttachment>> toggleAttachments;
    std::vector<std::unique_ptr<juce::SliderParameterAttachment>> sliderAttachments;
    std::unique_ptr<juce::ComboBoxParameterAttachment> stringChannelsAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlsPanel)
};

} // namespace fretlumen
