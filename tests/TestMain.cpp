#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// JUCE's message manager and GUI singletons must exist for processors and
// editors; one initialiser serves the whole test run.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
