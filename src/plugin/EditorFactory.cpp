/*
 * Allocates the editor for a processor; the caller owns the result.
 */
#include "editor/PluginEditor.h"
#include "plugin/PluginProcessor.h"

juce::AudioProcessorEditor* createFretlumenEditor (FretlumenProcessor& processor)
{
    return new FretlumenEditor (processor);
}
