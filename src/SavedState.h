#pragma once

// The saved state: the parameters as XML with root "FRETLUMEN", in JUCE's binary XML form.

#include <juce_audio_processors/juce_audio_processors.h>

namespace fretlumen::state
{

/** Writes every parameter of the tree into destData. */
void write (juce::AudioProcessorValueTreeState& parameters, juce::MemoryBlock& destData);

/** Applies a saved block to the processor's parameters; false (and nothing changed)
    when the block is not an acceptable saved state. Any thread; the parameters are
    JUCE's own atomics. */
bool read (juce::AudioProcessor& processor, const void* data, int sizeInBytes);

} // namespace fretlumen::state
