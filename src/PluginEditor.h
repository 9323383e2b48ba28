#pragma once

#include "PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <utility>
#include <vector>

namespace fretlumen
{

// Editor-wide palette, shared by the controls and the paint pass.
inline const juce::Colour amber{ 0xFFFFB65Cu };
inline const juce::Colour cream{ 0xFFF2E9D5u };
inline const juce::Colour stone{ 0xFFAAA89Eu };
inline const juce::Colour teal{ 0xFF8BD5DBu };
inline const juce::Colour ink{ 0xFF181B1Cu };

/** Brightness of a released note: 1 at the release, 0 from 500 ms on. */
float fadeLevel (double now, double releasedAt);

/** Lowest and highest note of the keyboard strip for the held notes: four octaves
    around the chord's middle, or whole octaves spanning every held note. */
std::pair<int, int> keyboardRange (const std::vector<int>& heldNotes);

} // namespace fretlumen

//==============================================================================
/** The plug-in's window: controls bound to the parameters, a display model
    derived from the note snapshot, and the painted neck. Message thread only. */
class FretlumenEditor final : public juce::AudioProcessorEditor, private juce::Timer
{
public:
    explicit FretlumenEditor (FretlumenProcessor&);
    ~FretlumenEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void timerCallback() override;

    friend struct FretlumenEditorTestAccess; // lets tests and benchmarks look at the display model

    /** One released marker still fading out. */
    struct Trail
    {
        fretlumen::Position position;
        double releasedAt;
    };

    //==============================================================================
    void syncControls();
    void place (juce::Component& component, int x, int y, int w, int h);
    void refresh();
    void rebuild (bool labelsChanged);
    void selectShape (int step);
    void pruneTrails (double now); // drops trails that are over or held again

    float fretX (int fret) const;
    float stringY (int string) const;
    void marker (juce::Graphics& g, fretlumen::Position p, float level);

    struct PaintPass; // one paint pass, region by region (PluginEditorPaint.cpp)

    //==============================================================================
    FretlumenProcessor& processorRef;
    juce::LookAndFeel_V4 lookAndFeel;

    juce::ComboBox tuningBox, handBox, middleCBox, channelBox, accidentalsBox, fretsBox;
    juce::TextButton shapeViewButton, positionsViewButton, prevShapeButton, nextShapeButton, clearButton;
    juce::ToggleButton sustainToggle, labelsToggle;
    juce::Slider firstFretSlider;
    std::array<juce::Slider, 6> stringSliders;

    //==============================================================================
    fretlumen::Snapshot snapshot{};
    fretlumen::Tuning lastTuning{};
    std::vector<int> heldNotes;
    std::vector<fretlumen::Shape> shapes;
    std::vector<fretlumen::Position> shown;
    std::vector<Trail> trails;
    fretlumen::Shape shape;
    bool hasShape = false;
    int shapeIndex = 0;
    int lastView = -1;
    int labelMode = -1;
    juce::String chordName, otherChords, status;

    //==============================================================================
    juce::TooltipWindow tooltipWindow{ this, 650 }; // a tip appears after 650 ms

    //==============================================================================
    // The part of the picture that changes only with the size, the neck view, the tuning
    // and the note names, drawn once into an image (PluginEditorPaint.cpp).
    juce::Image backdrop;
    std::array<float, 14> backdropKey{}; // what backdrop was drawn for

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FretlumenEditor)
};
