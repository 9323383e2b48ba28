// Loads the built VST3 bundle the way a JUCE-based host does. This binary has
// its own copy of JUCE with plug-in hosting switched on; the plug-in brings its own.
#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

namespace
{
// The built bundle, or the one FRETLUMEN_VST3_BUNDLE names (the package tests
// point it at the installed one).
juce::File bundleUnderTest()
{
    const auto installed = juce::SystemStats::getEnvironmentVariable ("FRETLUMEN_VST3_BUNDLE", {});

    if (installed.isNotEmpty())
        return juce::File (installed);

    // The bundle holds the binary in Contents/<architecture>/.
    return juce::File (FRETLUMEN_VST3_BINARY_DIR).getParentDirectory().getParentDirectory();
}

// What a host opens: the bundle, except on Windows, where JUCE's host opens the
// binary inside it, named as the bundle is.
juce::File pluginUnderTest()
{
    const auto bundle = bundleUnderTest();
#if JUCE_WINDOWS
    return bundle.getChildFile ("Contents/x86_64-win").getChildFile (bundle.getFileName());
#else
    return bundle;
#endif
}

std::unique_ptr<juce::AudioPluginInstance> loadPlugin (juce::PluginDescription* found = nullptr)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, pluginUnderTest().getFullPathName());

    if (types.size() != 1)
        return {};

    if (found != nullptr)
        *found = *types[0];

    juce::String error;
    return format.createInstanceFromDescription (*types[0], 48000.0, 512, error);
}

juce::AudioProcessorParameter* parameterNamed (juce::AudioProcessor& p, const juce::String& name)
{
    for (auto* param : p.getParameters())
        if (param->getName (100) == name)
            return param;

    return nullptr;
}
} // namespace

TEST (Vst3Bundle, describesOneInstrumentNamedFretlumenWithAStereoOutput)
{
    juce::PluginDescription description;
    const auto plugin = loadPlugin (&description);
    ASSERT_NE (plugin, nullptr);

    EXPECT_EQ (description.name, "FRETLUMEN");
    EXPECT_EQ (description.pluginFormatName, "VST3");
    EXPECT_TRUE (description.isInstrument);
    EXPECT_EQ (description.version, FRETLUMEN_VERSION);
    EXPECT_EQ (juce::File (description.fileOrIdentifier), pluginUnderTest());
    // From the instance: JUCE 8's scan reads the bundle's moduleinfo.json, which carries no channel counts.
    EXPECT_EQ (plugin->getTotalNumInputChannels(), 0);
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), 2);
}

TEST (Vst3Bundle, instancePlaysSilenceAndListsItsTwentyThreeParameters)
{
    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);
    // The VST3 wrapper adds Bypass and hidden MIDI CC parameters, through which
    // VST3 hosts deliver controllers such as the sustain pedal.
    int own = 0;

    for (auto* param : plugin->getParameters())
        if (param->getName (100) != "Bypass" && !param->getName (100).startsWith ("MIDI CC "))
            ++own;

    EXPECT_EQ (own, 23);
    EXPECT_EQ (plugin->getParameters()[0]->getName (100), "String 6 tuning");
    EXPECT_EQ (plugin->getParameters()[15]->getName (100), "String channels");
    EXPECT_EQ (plugin->getParameters()[16]->getName (100), "Instrument");
    EXPECT_EQ (plugin->getParameters()[19]->getName (100), "Open string 8 from the low side");
    EXPECT_EQ (plugin->getParameters()[22]->getName (100), "Scale");

    plugin->prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> audio (2, 512);
    audio.clear();
    audio.setSample (0, 10, 0.7f);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8)100), 0);
    plugin->processBlock (audio, midi);
    plugin->releaseResources();

    EXPECT_EQ (audio.getMagnitude (0, 512), 0.0f);
}

TEST (Vst3Bundle, stateSavedByOneInstanceRestoresAnother)
{
    auto first = loadPlugin();
    auto second = loadPlugin();
    ASSERT_TRUE (first != nullptr && second != nullptr);

    auto* middleC = parameterNamed (*first, "Middle C octave");
    ASSERT_NE (middleC, nullptr);
    middleC->setValueNotifyingHost (1.0f); // octave 5

    juce::MemoryBlock state;
    first->getStateInformation (state);
    second->setStateInformation (state.getData(), (int)state.getSize());

    EXPECT_EQ (parameterNamed (*second, "Middle C octave")->getValue(), 1.0f);
}

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
