#pragma once

// The editor's palette and the two drawing helpers every part paints with.

#include "core/Design.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

namespace fretlumen
{
// Editor-wide palette, shared by the controls and the parts' painting.
inline const juce::Colour amber{ design::colour::amber };
inline const juce::Colour cream{ design::colour::cream };
inline const juce::Colour stone{ design::colour::stone };
inline const juce::Colour teal{ design::colour::teal };
inline const juce::Colour ink{ design::colour::ink };

/** A palette entry of the design as a JUCE colour. */
inline juce::Colour colourOf (std::uint32_t argb)
{
    return juce::Colour (argb);
}

/** A design rectangle as a JUCE one. */
inline juce::Rectangle<float> rectOf (design::Rect r)
{
    return { r.x, r.y, r.w, r.h };
}

inline constexpr int centredLeft = juce::Justification::centredLeft;
inline constexpr int centredRight = juce::Justification::centredRight;
inline constexpr int centred = juce::Justification::centred;

/** Every caption of the editor goes through here: the one place that builds a font. */
void text (juce::Graphics& g, const juce::String& s, float x, float y, float w, float h, float size,
           juce::Colour colour, int justification);

/** A filled rounded design rectangle. */
void fill (juce::Graphics& g, design::Rect r, float corner);

} // namespace fretlumen
