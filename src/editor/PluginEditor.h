#pragma once

// The plug-in's window. It composes the parts that each own a region (header,
// controls panel, information lines, neck, keyboard strip, note input), keeps the
// display model, and runs the refresh cycle: it reads the notes, lets the parts follow
// the parameters, rebuilds the model and decides what to repaint. Message thread only.

#include "editor/ControlsPanel.h"
#include "editor/DisplayModel.h"
#include "editor/EditorLookAndFeel.h"
#include "editor/EditorPart.h"
#include "editor/Header.h"
#include "editor/InfoLines.h"
#include "editor/KeyboardStrip.h"
#include "editor/Neck.h"
#include "editor/NoteInput.h"
#include "editor/WindowSize.h"
#include "plugin/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

namespace fretlumen
{
/** What the backdrop is drawn for: the size, the view, the names and the instrument in eleven
    numbers, the key's scale in two, then the strings. */
inline constexpr size_t backdropKeySize = 13 + maxStrings;
} // namespace fretlumen

class FretlumenEditor final : public juce::AudioProcessorEditor, private fretlumen::EditorHost, private juce::Timer
{
public:
    explicit FretlumenEditor (FretlumenProcessor&);
    ~FretlumenEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    // Typing notes, handed to the note input.
    bool keyPressed (const juce::KeyPress&) override;
    bool keyStateChanged (bool isKeyDown) override;
    void focusOfChildComponentChanged (FocusChangeType) override;

    /** What the editor shows now. */
    const fretlumen::DisplayModel& model() const override { return displayModel; }

    /** The clock that stamps releases, on which fades and the activity light are measured. */
    std::function<double()> clock{ [] { return juce::Time::getMillisecondCounterHiRes(); } };

private:
    void timerCallback() override;

    friend struct FretlumenEditorTestAccess; // lets tests and benchmarks reach the parts and run a pass

    //==============================================================================
    // What the parts ask of the editor.
    FretlumenProcessor& processor() override { return processorRef; }
    double now() const override { return clock(); }
    fretlumen::design::NeckView neckView() const override;
    void refreshNow() override { refresh(); }
    void selectShape (int step) override;
    void clearNotes() override;
    juce::String playedTab() const override;
    juce::String playedMusicXml() const override;
    void clearPlayedTab() override;
    void takeKeyboardFocus() override { grabKeyboardFocus(); }

    //==============================================================================
    /** The size kept with the saved state, or the design's, where the screen holds it;
        else the largest that it holds. */
    juce::Rectangle<int> openingSize() const;

    /** The take SAVE TAB and COPY TAB give, or null for the voicings shown. */
    const fretlumen::Take* lastTake() const;

    void refresh();
    fretlumen::ModelSettings settings() const;
    void rebuild (bool labelsChanged);
    fretlumen::PaintSettings paintSettings() const;
    /** The key's scale as the parameters set it, none while the key is off. */
    std::optional<fretlumen::Scale> scale() const;
    /** Says that notes arrive on a channel the filter drops, until they arrive on the chosen
        channel or two seconds pass; empty otherwise. */
    juce::String channelNotice (double now) const;

    /** Asks for a repaint of what a pass changed, and only that: the whole picture when
        something it shows changed, else the regions that are fading or the activity light. */
    void repaintWhatChanged (double now);
    void repaintRegion (fretlumen::design::Rect region);
    void repaintEverything();

    /** The parts in paint order: the one list of what is painted over what. */
    std::array<const fretlumen::EditorPart*, 6> paintOrder() const;
    /** Paints the regions of one layer (or all) of every part into g, in the design space. */
    void paintLayer (juce::Graphics& g, fretlumen::Layer pass, const fretlumen::PaintSettings& settings,
                     double now) const;
    /** Paints every region in order straight into g, without the cached backdrop. */
    void paintEveryRegion (juce::Graphics& g) const;

    //==============================================================================
    FretlumenProcessor& processorRef;
    fretlumen::EditorLookAndFeel lookAndFeel;
    fretlumen::WindowConstrainer windowConstrainer;
    bool opened = false; // the opening size is set; later sizes are kept with the state

    fretlumen::DisplayModel displayModel;
    juce::String filterNotice;          // says when the channel filter drops what is played
    fretlumen::Picture midiPicture{};   // the processor's notes; readSnapshot() updates it in place

    //==============================================================================
    fretlumen::Header header{ *this, *this };
    fretlumen::ControlsPanel panel{ *this, *this };
    fretlumen::InfoLines infoLines;
    fretlumen::Neck neck{ *this, *this };
    fretlumen::KeyboardStrip keyboardStrip;
    fretlumen::NoteInput noteInput{ *this, *this };

    juce::TooltipWindow tooltipWindow{ this, 650 }; // a tip appears after 650 ms

    //==============================================================================
    // The part of the picture that changes only with the size, the neck view, the tuning
    // and the note names, drawn once into an image.
    juce::Image backdrop;
    std::array<float, fretlumen::backdropKeySize> backdropKey{}; // what backdrop was drawn for

    // What the picture showed when a pass last asked for it, to tell what the next pass
    // must repaint. The fading flags say which regions still change with time alone.
    struct Picture
    {
        fretlumen::Snapshot snapshot{};
        fretlumen::Voices voices{};
        std::uint64_t model = 0;
        fretlumen::PaintSettings settings;
        juce::String notice;
        int typingOctave = 0;
        int width = 0, height = 0;
        bool lit = false, headerFading = false, neckFading = false, keysFading = false;
        bool valid = false;

        bool showsTheSameAs (const Picture& o) const
        {
            return valid && o.valid && snapshot == o.snapshot && voices == o.voices && model == o.model &&
                   settings == o.settings && notice == o.notice && typingOctave == o.typingOctave && width == o.width &&
                   height == o.height;
        }
    } painted;

    // Every repaint this editor asked for, in component pixels (tests read them).
    juce::RectangleList<int> requestedRegions;
    int repaintRequests = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FretlumenEditor)
};
