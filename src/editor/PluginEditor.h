#pragma once

#include "core/Design.h"
#include "editor/DisplayModel.h"
#include "editor/EditorLookAndFeel.h"
#include "editor/EditorInput.h"
#include "core/EditorNotes.h"
#include "plugin/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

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

/** The caption that counts the shown positions a view leaves out. */
inline juce::String outsideCaption (int count)
{
    return juce::String (count) + (count == 1 ? " position" : " positions") + " outside this view";
}

/** An invisible button over a painted caption, which the paint pass draws: it gives the
    caption a pointing cursor, a tooltip and a click. */
class CaptionLink final : public juce::Component, public juce::SettableTooltipClient
{
public:
    CaptionLink() { setMouseCursor (juce::MouseCursor::PointingHandCursor); }

    std::function<void()> onClick;

    void mouseUp (const juce::MouseEvent& e) override
    {
        if (onClick != nullptr && getLocalBounds().contains (e.getPosition()))
            onClick();
    }
};

/** What a paint pass reads of the parameters, read once so that a host changing them
    meanwhile cannot mix two settings in one picture. */
struct PaintSettings
{
    design::NeckView view;
    Tuning tuning{};
    int middleC = 4;
    bool flats = false, labels = true;

    bool operator== (const PaintSettings& o) const
    {
        return view == o.view && tuning == o.tuning && middleC == o.middleC && flats == o.flats && labels == o.labels;
    }
    bool operator!= (const PaintSettings& o) const { return !(*this == o); }
};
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

    /** The clock that stamps releases, on which fades and the activity light are measured. */
    std::function<double()> clock{ [] { return juce::Time::getMillisecondCounterHiRes(); } };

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
    /** The voicings shown so far as text tablature. */
    juce::String playedTab() const;

    /** The neck view as the parameters set it now. */
    fretlumen::design::NeckView neckView() const;
    fretlumen::PaintSettings paintSettings() const;

    /** Asks for a repaint of what a pass changed, and only that: the whole picture when
        something it shows changed, else the regions that are fading or the activity light. */
    void repaintWhatChanged (double now);
    /** Says that notes arrive on a channel the filter drops, until they arrive on the chosen
        channel or two seconds pass; empty otherwise. */
    juce::String channelNotice (double now) const;
    void repaintRegion (fretlumen::design::Rect region);
    void repaintEverything();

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
    /** Paints every region in order straight into g, without the cached backdrop. */
    void paintEveryRegion (juce::Graphics& g) const;

    //==============================================================================
    FretlumenProcessor& processorRef;
    fretlumen::EditorLookAndFeel lookAndFeel;

    juce::ComboBox tuningBox, handBox, middleCBox, channelBox, accidentalsBox, fretsBox;
    juce::TextButton shapeViewButton, positionsViewButton, prevShapeButton, nextShapeButton, clearButton;
    juce::ToggleButton sustainToggle, labelsToggle;
    juce::Slider firstFretSlider;
    std::array<juce::Slider, 6> stringSliders;
    juce::TextButton copyTabButton, clearTabButton; // the tab of what was played: to the clipboard, or forgotten
    fretlumen::CaptionLink outsideLink; // over "N positions outside this view": brings the voicing into view

    //==============================================================================
    fretlumen::DisplayModel displayModel;
    juce::String filterNotice; // says when the channel filter drops what is played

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

    // What the picture showed when a pass last asked for it, to tell what the next pass
    // must repaint. The fading flags say which regions still change with time alone.
    struct Picture
    {
        fretlumen::Snapshot snapshot{};
        std::uint64_t model = 0;
        fretlumen::PaintSettings settings;
        juce::String notice;
        int typingOctave = 0;
        int width = 0, height = 0;
        bool lit = false, headerFading = false, neckFading = false, keysFading = false;
        bool valid = false;

        bool showsTheSameAs (const Picture& o) const
        {
            return valid && o.valid && snapshot == o.snapshot && model == o.model && settings == o.settings &&
                   notice == o.notice && typingOctave == o.typingOctave && width == o.width && height == o.height;
        }
    } painted;

    // Every repaint this editor asked for, in component pixels (tests read them).
    juce::RectangleList<int> requestedRegions;
    int repaintRequests = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FretlumenEditor)
};
