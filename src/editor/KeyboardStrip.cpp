/*
 * Draws the keyboard strip and tells which key lies under a design point. Keys are painted over
 * the inclusive note range in the frame, while keyAt works with the range it is handed. A click
 * therefore matches the picture only if the caller passes the range that is on screen.
 */
#include "editor/KeyboardStrip.h"

#include "editor/DisplayModel.h"
#include "editor/Painting.h"

namespace fretlumen
{

int KeyboardStrip::keyAt (juce::Point<float> p, input::KeyRange range)
{
    return input::keyAt (p.x, p.y, range);
}

void KeyboardStrip::paint (const PaintFrame& frame, Layer pass) const
{
    static constexpr Region<KeyboardStrip> regions[] = {
        { Layer::backdrop, &KeyboardStrip::caption },
        { Layer::live, &KeyboardStrip::typingCaption },
        { Layer::live, &KeyboardStrip::keys },
    };
    paintRegions (*this, regions, frame, pass);
}

void KeyboardStrip::caption (const PaintFrame& f) const
{
    text (f.g, "KEYBOARD INPUT", 34, 647, 110, 13, design::smallestCaption, stone, centredLeft);
}

/** How to play with the computer keyboard, and the octave the typing row plays. */
void KeyboardStrip::typingCaption (const PaintFrame& f) const
{
    // The typing octave is a note number, so noteName turns it into a name that follows the middle
    // C setting.
    const auto octave = juce::String (noteName (f.typingOctave, f.settings.middleC, false));
    text (f.g, "TYPE A-K   OCTAVE " + octave + " (Z / X)", 150, 647, 300, 13, design::smallestCaption, stone,
          centredLeft);
}

void KeyboardStrip::keys (const PaintFrame& f) const
{
    const auto [lo, hi] = f.strip;
    auto& g = f.g;

    const int whiteKeys = design::whiteKeyCount (lo, hi);

    const auto whiteKey = colourOf (design::colour::whiteKey);
    const auto octaveLabel = colourOf (design::colour::octaveLabel);
    // Counts white keys from the left, not semitones: from C to E, the notes C, D and E get 0, 1
    // and 2.
    int i = 0;

    for (int n = lo; n <= hi; ++n)
    {
        if (design::isBlackKey (n))
            continue;

        const auto key = design::whiteKey (i, whiteKeys);
        // Level 0 leaves the key its own colour and level 1 makes it amber.
        g.setColour (whiteKey.interpolatedWith (amber, f.model.levelOf (n, f.now)));
        fill (g, key, 2.0f);

        if (pitchClass (n) == 0) // octave labels always in sharp spelling: they name only Cs
            text (g, juce::String (noteName (n, f.settings.middleC, false)), key.x, 680, key.w, 11,
                  design::smallestCaption, octaveLabel, centred);
        ++i;
    }

    // Black keys go over the white keys' edges, so they come second.
    const auto blackKey = colourOf (design::colour::blackKey);
    // The second pass counts the white keys afresh, since each black key is placed by the index of
    // the white key before it.
    i = 0;

    for (int n = lo; n <= hi; ++n)
    {
        if (design::isBlackKey (n))
            continue;

        // The check against hi keeps out a black key just past the range: with hi at 72, note 73
        // is not drawn.
        if (n < hi && design::isBlackKey (n + 1))
        {
            g.setColour (blackKey.interpolatedWith (amber, f.model.levelOf (n + 1, f.now)));
            fill (g, design::blackKeyAfter (i, whiteKeys), 1.0f);
        }
        ++i;
    }
}

} // namespace fretlumen
