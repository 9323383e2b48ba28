/*
 * Passes on the parts inside a live FretlumenEditor, mostly as references, so what a test changes
 * through them changes the editor itself. The functions are static and take the editor as an
 * argument; no state is kept here. A typical round works a control or plays notes, runs the
 * refresh step by hand instead of waiting for the timer, and then looks at the model, the controls
 * or the regions asked for. The references last only as long as their editor, so they must be
 * fetched again after it is replaced.
 */
#pragma once

// Lets tests and benchmarks reach the editor's private controls, its display model
// and the steps of its refresh cycle.

#include "editor/Painting.h"
#include "editor/PluginEditor.h"

// Where the members used here are private, access rests on friend declarations for a struct of
// exactly this name, so renaming it means changing those too.
struct FretlumenEditorTestAccess
{
    using Editor = FretlumenEditor;

    // Controls
    static juce::ComboBox& tuningBox (Editor& e) { return e.panel.tuningBox; }
    static juce::ComboBox& handBox (Editor& e) { return e.panel.handBox; }
    static juce::ComboBox& middleCBox (Editor& e) { return e.panel.middleCBox; }
    static juce::ComboBox& channelBox (Editor& e) { return e.panel.channelBox; }
    static juce::ComboBox& accidentalsBox (Editor& e) { return e.panel.accidentalsBox; }
    static juce::ComboBox& fretsBox (Editor& e) { return e.panel.fretsBox; }
    static juce::ComboBox& stringChannelsBox (Editor& e) { return e.panel.stringChannelsBox; }
    static juce::ComboBox& instrumentBox (Editor& e) { return e.panel.instrumentBox; }
    static juce::ComboBox& capoBox (Editor& e) { return e.panel.capoBox; }
    static juce::ComboBox& markerLabelsBox (Editor& e) { return e.panel.markerLabelsBox; }
    static juce::ComboBox& keyBox (Editor& e) { return e.panel.keyBox; }
    static juce::ComboBox& scaleBox (Editor& e) { return e.panel.scaleBox; }
    static juce::TextButton& shapeViewButton (Editor& e) { return e.panel.shapeViewButton; }
    static juce::TextButton& positionsViewButton (Editor& e) { return e.panel.positionsViewButton; }
    static juce::TextButton& prevShapeButton (Editor& e) { return e.panel.prevShapeButton; }
    static juce::TextButton& nextShapeButton (Editor& e) { return e.panel.nextShapeButton; }
    static juce::TextButton& clearButton (Editor& e) { return e.panel.clearButton; }
    static juce::ToggleButton& sustainToggle (Editor& e) { return e.panel.sustainToggle; }
    static juce::ToggleButton& labelsToggle (Editor& e) { return e.panel.labelsToggle; }
    static juce::Slider& firstFretSlider (Editor& e) { return e.panel.firstFretSlider; }
    // i runs from 0, the low E string captioned String 6, to 5, the high E captioned String 1. It
    // is used as an index without a check, so the caller must stay in that range.
    static juce::Slider& stringSlider (Editor& e, int i) { return e.panel.stringSliders[(size_t)i]; }
    static fretlumen::EditorLookAndFeel& lookAndFeel (Editor& e) { return e.lookAndFeel; }
    static juce::TextButton& saveTabButton (Editor& e) { return e.header.saveTabButton; }
    // The result is empty when the file was saved and otherwise holds the text of the error.
    static std::string saveTab (const Editor& e, const juce::File& file) { return e.header.saveTab (file); }
    static juce::String playedTab (const Editor& e) { return e.playedTab(); }
    static juce::TextButton& copyTabButton (Editor& e) { return e.header.copyTabButton; }
    static juce::TextButton& clearTabButton (Editor& e) { return e.header.clearTabButton; }
    static fretlumen::CaptionLink& outsideLink (Editor& e) { return e.neck.outsideLink; }
    static juce::TooltipWindow& tooltipWindow (Editor& e) { return e.tooltipWindow; }

    // The two transparent regions that take the pointer's notes
    static fretlumen::InputOverlay& stripInput (Editor& e) { return e.noteInput.stripInput; }
    static fretlumen::InputOverlay& neckInput (Editor& e) { return e.noteInput.neckInput; }
    // Compares addresses only, so a null pointer or another component simply gives false.
    static bool isInputOverlay (Editor& e, const juce::Component* c)
    {
        return c == &e.noteInput.stripInput || c == &e.noteInput.neckInput;
    }

    // The notes played in the editor
    static fretlumen::EditorNotes& editorNotes (Editor& e) { return e.noteInput.notes; }
    static fretlumen::input::KeyRange stripRange (const Editor& e) { return e.noteInput.stripRange(); }

    // The display model, writable so a test can age a release
    static fretlumen::DisplayModel& model (Editor& e) { return e.displayModel; }
    // The list itself and not a copy: a changed releasedAt counts at the next pruning.
    static std::vector<fretlumen::DisplayModel::Trail>& trails (Editor& e) { return e.displayModel.fading; }

    static const juce::String& filterNotice (Editor& e) { return e.filterNotice; }

    // Steps of the refresh cycle, run by hand instead of by the timer
    static void refresh (Editor& e) { e.refresh(); }
    static void syncControls (Editor& e) { e.panel.sync(); }
    static void rebuild (Editor& e, bool force) { e.rebuild (force); }

    // Painting and what the editor asked to repaint
    static void paintEveryRegion (const Editor& e, juce::Graphics& g) { e.paintEveryRegion (g); }
    static juce::RectangleList<int> takeRequestedRegions (Editor& e)
    {
        // Copied first, as the clear would otherwise empty the answer. A second call straight
        // after returns an empty list, so one call whose result is ignored discards earlier
        // requests.
        auto regions = e.requestedRegions;
        e.requestedRegions.clear();
        return regions;
    }
    // A separate count, which taking the regions does not reset; compare it before and after an
    // action.
    static int repaintRequests (const Editor& e) { return e.repaintRequests; }

    /** The neck view the editor paints now. */
    static fretlumen::design::NeckView neckView (const Editor& e) { return e.neckView(); }
};
