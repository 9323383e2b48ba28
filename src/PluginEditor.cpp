#include "PluginEditor.h"

// Placeholder until the editor lands: the right size, the right background.
float fretlumen::fadeLevel (double now, double releasedAt)
{
    return (float) juce::jlimit (0.0, 1.0, 1.0 - (now - releasedAt) / 500.0);
}

FretlumenEditor::FretlumenEditor (FretlumenProcessor& p) : AudioProcessorEditor (p), processorRef (p)
{
    setSize (1120, 760);
}

FretlumenEditor::~FretlumenEditor() { stopTimer(); }

void FretlumenEditor::resized() {}
void FretlumenEditor::timerCallback() {}
void FretlumenEditor::syncControls() {}
void FretlumenEditor::place (juce::Component&, int, int, int, int) {}
void FretlumenEditor::refresh() {}
void FretlumenEditor::rebuild (bool) {}
void FretlumenEditor::selectShape (int) {}
