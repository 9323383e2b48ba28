#pragma once

// The information lines above the neck: the chord's name with its fade, the held
// notes (or the channel filter's notice), the other names or the status, and the
// voicing counter. They paint only; nothing here takes a click. Message thread only.

#include "editor/EditorPart.h"

namespace fretlumen
{

class InfoLines final : public EditorPart
{
public:
    InfoLines() = default;

    void paint (const PaintFrame&, Layer pass) const override;

private:
    void headline (const PaintFrame&) const;
    void heldLine (const PaintFrame&) const;
    void secondLine (const PaintFrame&) const;
    void voicingCounter (const PaintFrame&) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InfoLines)
};

} // namespace fretlumen
