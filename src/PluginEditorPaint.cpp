#include "PluginEditor.h"

// Placeholder until the paint pass lands.
void FretlumenEditor::paint (juce::Graphics& g) { g.fillAll (juce::Colour (0xFF111415)); }
float FretlumenEditor::fretX (int) const { return -10000.0f; }
float FretlumenEditor::stringY (int string) const { return 261.0f + 42.0f * (float) (5 - string); }
void FretlumenEditor::marker (juce::Graphics&, fretlumen::Position, float) {}
