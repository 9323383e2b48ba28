#pragma once

// The keyboard strip: the keys that mirror every sounding note and fade with it, the
// octave labels, the captions on how to play it, and which key a click hits.
// Message thread only.

#include "editor/EditorPart.h"

namespace fretlumen
{

class KeyboardStrip final : public EditorPart
{
public:
    KeyboardStrip() = default;

    void paint (const PaintFrame&, Layer pass) const override;

    /** The note of the key under a design point while the strip shows range; -1 off the keys. */
    static int keyAt (juce::Point<float> designPoint, input::KeyRange range);

private:
    void caption (const PaintFrame&) const;
    void typingCaption (const PaintFrame&) const;
    void keys (const PaintFrame&) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyboardStrip)
};

} // namespace fretlumen
