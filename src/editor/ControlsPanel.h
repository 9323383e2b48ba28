#pragma once

// The controls panel: every control that sets a parameter (the selectors, the view and
// step buttons, the first-fret and string sliders, the toggles and CLEAR), how each
// follows its parameter, where each lies, and the painted captions that label them.
// Message thread only.

#include "editor/EditorPart.h"

#include <array>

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

    /** Sets every control from the parameters, without notifications, so that nothing
        is written back. */
    void sync();
    /** The step buttons work only while there are voicings to step through. */
    void setStepping (bool canStep);

private:
    friend struct ::FretlumenEditorTestAccess; // lets tests drive the controls as a user does

    void setUpSelectors();
    void setUpButtons();
    void setUpSliders();

    void tuningLabel (const PaintFrame&) const;
    void tuningCaptions (const PaintFrame&) const;
    void footer (const PaintFrame&) const;

    EditorHost& host;

    juce::ComboBox tuningBox, handBox, middleCBox, channelBox, accidentalsBox, fretsBox;
    juce::TextButton shapeViewButton{ "PLAYABLE SHAPE" }, positionsViewButton{ "ALL POSITIONS" },
        prevShapeButton{ "< SHAPE" }, nextShapeButton{ "SHAPE >" }, clearButton{ "CLEAR" };
    juce::ToggleButton sustainToggle{ "Follow sustain" }, labelsToggle{ "Note labels" };
    juce::Slider firstFretSlider;
    std::array<juce::Slider, 6> stringSliders;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlsPanel)
};

} // namespace fretlumen
