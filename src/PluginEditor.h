#pragma once

#include "PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The plug-in's window. */
class FretlumenEditor final : public juce::AudioProcessorEditor
{
public:
    explicit FretlumenEditor (FretlumenProcessor&);
    ~FretlumenEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    FretlumenProcessor& processorRef;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FretlumenEditor)
};
