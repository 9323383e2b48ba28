/*
 * Draws the captions and rounded boxes of the editor into a given graphics context.
 */
#include "editor/Painting.h"

#include "editor/EditorLookAndFeel.h"

void fretlumen::text (juce::Graphics& g, const juce::String& s, float x, float y, float w, float h, float size,
                      juce::Colour colour, int justification)
{
    g.setColour (colour);
    g.setFont (fontOfHeight (size));
    g.drawText (s, juce::Rectangle<float> (x, y, w, h), juce::Justification (justification), true);
}

// Paints with the colour or gradient already set in g.
void fretlumen::fill (juce::Graphics& g, design::Rect r, float corner)
{
    g.fillRoundedRectangle (r.x, r.y, r.w, r.h, corner);
}
