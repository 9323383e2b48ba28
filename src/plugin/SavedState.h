#pragma once

// The saved state: the parameters as XML with root "FRETLUMEN", in JUCE's binary XML form.

#include <juce_audio_processors/juce_audio_processors.h>

#include <string_view>

namespace fretlumen::state
{

/** Writes every parameter of the tree into destData. */
void write (juce::AudioProcessorValueTreeState& parameters, juce::MemoryBlock& destData);

/** Applies a saved block to the processor's parameters; false (and nothing changed)
    when the block is not an acceptable saved state. Any thread; the parameters are
    JUCE's own atomics. The block's text is read by expat, never by JUCE's parser. */
bool read (juce::AudioProcessor& processor, const void* data, int sizeInBytes);

/** A saved "value" attribute as a number, read exactly as juce::String::getFloatValue
    reads it (JUCE 7.0.5): text that is no number reads as 0. Independent of the
    process locale. */
float valueOf (std::string_view text);

} // namespace fretlumen::state
