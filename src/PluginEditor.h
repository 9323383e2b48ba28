#pragma once

#include "Design.h"
#include "DisplayModel.h"
#include "EditorInput.h"
#include "EditorNotes.h"
#include "PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace fretlumen
{
// Editor-wide palette, shared by the controls and the paint pass.
inline const juce::Colour amber{ design::colour::amber };
inline const juce::Colour cream{ design::colour::cream };
inline const juce::Colour stone{ design::colour::stone };
inline const juce::Colour teal{ design::colour::teal };
inline const juce::Colour ink{ design::colour::ink };

/** A palette entry of the design as a JUCE colour. */
inline juce::Colour colourOf (std::uint32_t argb)
{
    return juce::Colour (argb);
}

/** A design rectangle as a JUCE one. */
inline juce::Rectangle<float> rectOf (design::Rect r)
{
    return { r.x, r.y, r.w, r.h };
}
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

    // Typing notes (EditorInput.cpp).
    bool keyPressed (const juce::KeyPress&) override;
    bool keyStateChanged (bool isKeyDown) override;
    void focusOfChildComponentChanged (FocusChangeType) override;

    /** What the editor shows now. */
    const fretlumen::DisplayModel& model() const { return displayModel; }

private:
    void timerCallback() override;

    friend struct FretlumenEditorTestAccess; // lets tests and benchmarks reach the controls and run a pass

    //==============================================================================
    void syncControls();
    void place (juce::Component& component, fretlumen::design::Rect designRect);
    void refresh();
    fretlumen::ModelSettings settings() const;
    void rebuild (bool labelsChanged);
    void selectShape (int step);
    void clear();

    /** The neck view as the parameters set it now. */
    fretlumen::design::NeckView neckView() const;

    //==============================================================================
    // Notes the user plays in the editor (EditorInput.cpp).
    void setUpInput();
    void placeInputOverlays();
    /** The processor's notes and the editor's as the one snapshot the model reads. */
    void mergeNotes();
    /** Every change of the editor's notes ends here: the model follows, the picture repaints. */
    void inputChanged();
    /** A press on the keyboard strip or the neck, in design units. */
    void pressStrip (float x, float y);
    void pressNeck (float x, float y);
    /** The range the keyboard strip shows: frozen while clicked keys are latched. */
    fretlumen::input::KeyRange stripRange() const;
    /** Releases the typed notes whose keys are up (or all of them); true when one was. */
    bool releaseTypedKeys (bool evenIfDown);
    /** Tells a screen reader when the held notes, their name or the shape changed. */
    void announceNotes();
    juce::String describeNotes (bool withTab) const;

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
    fretlumen::DisplayModel displayModel;

    //==============================================================================
    // The editor's own notes, never saved and never seen by the audio thread.
    fretlumen::EditorNotes editorNotes;
    fretlumen::Snapshot midiSnapshot{}; // the processor's notes; readSnapshot() updates it in place
    fretlumen::InputOverlay stripInput{ "Keyboard strip", "Click a key to hold its note, click it again to release it. "
                                                          "While the window has focus, A to K play an octave, Z and X "
                                                          "move it." };
    fretlumen::InputOverlay neckInput{ "Guitar neck", "Click a string at a fret, or beside the nut for the open "
                                                      "string, to hold that note; click it again to release it." };
    // What a screen reader was last told.
    std::vector<int> announcedNotes;
    juce::String announcedName;
    fretlumen::Shape announcedShape;

    //==============================================================================
    juce::TooltipWindow tooltipWindow{ this, 650 }; // a tip appears after 650 ms

    //==============================================================================
    // The part of the picture that changes only with the size, the neck view, the tuning
    // and the note names, drawn once into an image (PluginEditorPaint.cpp).
    juce::Image backdrop;
    std::array<float, 14> backdropKey{}; // what backdrop was drawn for

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FretlumenEditor)
};
