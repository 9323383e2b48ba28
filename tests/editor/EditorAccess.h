#pragma once

// Lets tests and benchmarks reach the editor's private controls and display model.

#include "PluginEditor.h"

struct FretlumenEditorTestAccess
{
    using Editor = FretlumenEditor;
    using Trail = FretlumenEditor::Trail;

    // Controls
    static juce::ComboBox& tuningBox (Editor& e) { return e.tuningBox; }
    static juce::ComboBox& handBox (Editor& e) { return e.handBox; }
    static juce::ComboBox& middleCBox (Editor& e) { return e.middleCBox; }
    static juce::ComboBox& channelBox (Editor& e) { return e.channelBox; }
    static juce::ComboBox& accidentalsBox (Editor& e) { return e.accidentalsBox; }
    static juce::ComboBox& fretsBox (Editor& e) { return e.fretsBox; }
    static juce::TextButton& shapeViewButton (Editor& e) { return e.shapeViewButton; }
    static juce::TextButton& positionsViewButton (Editor& e) { return e.positionsViewButton; }
    static juce::TextButton& prevShapeButton (Editor& e) { return e.prevShapeButton; }
    static juce::TextButton& nextShapeButton (Editor& e) { return e.nextShapeButton; }
    static juce::TextButton& clearButton (Editor& e) { return e.clearButton; }
    static juce::ToggleButton& sustainToggle (Editor& e) { return e.sustainToggle; }
    static juce::ToggleButton& labelsToggle (Editor& e) { return e.labelsToggle; }
    static juce::Slider& firstFretSlider (Editor& e) { return e.firstFretSlider; }
    static juce::Slider& stringSlider (Editor& e, int i) { return e.stringSliders[(size_t)i]; }
    static juce::LookAndFeel_V4& lookAndFeel (Editor& e) { return e.lookAndFeel; }

    // Display model
    static fretlumen::Snapshot& snapshot (Editor& e) { return e.snapshot; }
    static const std::vector<int>& heldNotes (Editor& e) { return e.heldNotes; }
    static const std::vector<fretlumen::Shape>& shapes (Editor& e) { return e.shapes; }
    static const std::vector<fretlumen::Position>& shown (Editor& e) { return e.shown; }
    static std::vector<Trail>& trails (Editor& e) { return e.trails; }
    static const fretlumen::Shape& shape (Editor& e) { return e.shape; }
    static bool hasShape (Editor& e) { return e.hasShape; }
    static int shapeIndex (Editor& e) { return e.shapeIndex; }
    static int lastView (Editor& e) { return e.lastView; }
    static int labelMode (Editor& e) { return e.labelMode; }
    static const juce::String& chordName (Editor& e) { return e.chordName; }
    static const juce::String& otherChords (Editor& e) { return e.otherChords; }
    static const juce::String& status (Editor& e) { return e.status; }

    // Steps of the refresh cycle, run by hand instead of by the timer
    static void refresh (Editor& e) { e.refresh(); }
    static void rebuild (Editor& e, bool labelsChanged) { e.rebuild (labelsChanged); }
    static void selectShape (Editor& e, int step) { e.selectShape (step); }
    static void pruneTrails (Editor& e, double now) { e.pruneTrails (now); }
    static void syncControls (Editor& e) { e.syncControls(); }

    // Paint helpers
    static float fretX (Editor& e, int fret) { return e.fretX (fret); }
    static float stringY (Editor& e, int string) { return e.stringY (string); }
    static void marker (Editor& e, juce::Graphics& g, fretlumen::Position p, float level) { e.marker (g, p, level); }
};
