#pragma once

// The saved state: the parameters as XML with root "FRETLUMEN", in JUCE's binary XML form.

#include <juce_audio_processors/juce_audio_processors.h>

#include <string_view>

namespace fretlumen::state
{

/** The editor's window size, kept beside the parameters rather than among them: no
    host automates it. Zero while no size is known. */
struct WindowSize
{
    int width = 0, height = 0;

    bool known() const { return width > 0 && height > 0; }
    bool operator== (const WindowSize& o) const { return width == o.width && height == o.height; }
};

/** Writes every parameter of the tree into destData, and the window size as two
    attributes of the root when it is known. */
void write (juce::AudioProcessorValueTreeState& parameters, WindowSize windowSize, juce::MemoryBlock& destData);

/** Applies a saved block to the processor's parameters; false (and nothing changed)
    when the block is not an acceptable saved state. windowSize, when given, receives
    the window size the block keeps, or none (a state saved before the size was kept,
    or a size no window can have). Any thread; the parameters are JUCE's own atomics.
    The block's text is read by expat, never by JUCE's parser. */
bool read (juce::AudioProcessor& processor, const void* data, int sizeInBytes, WindowSize* windowSize = nullptr);

/** A saved "value" attribute as a number, read exactly as juce::String::getFloatValue
    reads it (JUCE 7.0.5): text that is no number reads as 0. Independent of the
    process locale. */
float valueOf (std::string_view text);

} // namespace fretlumen::state
