#include "PluginEditor.h"

FretlumenEditor::FretlumenEditor (FretlumenProcessor& p) : AudioProcessorEditor (p), processorRef (p)
{
    setSize (1120, 760);
}

FretlumenEditor::~FretlumenEditor() = default;

void FretlumenEditor::paint (juce::Graphics& g) { g.fillAll (juce::Colour (0xFF111415)); }

void FretlumenEditor::resized() {}
