#pragma once

// The two places of the editor the user plays with the pointer, the keyboard strip
// and the neck: each is a transparent child over its painted region that takes the
// clicks and tells a screen reader what is held. They paint nothing; the editor's
// paint pass stays the one painter. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace fretlumen
{

class InputOverlay final : public juce::Component
{
public:
    /** title and help are what a screen reader announces for the region. */
    InputOverlay (const juce::String& title, const juce::String& help);

    /** A press at a point in design units of the parent (the 1120 x 760 space). */
    std::function<void (float x, float y)> onPress;
    /** What the region shows now, as a screen reader reads it. */
    std::function<juce::String()> describe;

    void mouseDown (const juce::MouseEvent&) override;

    /** Tells a screen reader that what describe() gives has changed. */
    void announce();

    // Public so that tests can look at what a screen reader is given.
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InputOverlay)
};

} // namespace fretlumen
