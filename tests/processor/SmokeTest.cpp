/*
 * Builds a processor and its editor, then checks the reported name and editor width.
 */
#include "PluginProcessor.h"
#include "PluginEditor.h"
#include <gtest/gtest.h>

TEST (Smoke, processorHasItsName)
{
    FretlumenProcessor p;
    EXPECT_EQ (p.getName(), "FRETLUMEN");
    std::unique_ptr<juce::AudioProcessorEditor> e (p.createEditor());
    EXPECT_EQ (e->getWidth(), 1120);
}
