#pragma once

// The size of the editor's window: the constrainer that keeps a drag of its corner at
// the design's proportions, within the limits and the screen, while any size a host or
// a wrapper gives is taken as it is (the picture fits inside whatever it is given).
// Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace fretlumen
{

/** Room left for the title bar and border a window puts round the editor, which the
    editor cannot measure before it is in a window. */
inline constexpr int windowFrame = 40;

/** The size the editor opens at on a screen whose usable area is screen: wanted (the
    design's size, or the size kept with the saved state), within the resize limits,
    where the screen holds it in a window, else the largest size of the design's
    proportions it holds, never below the smallest size. */
juce::Rectangle<int> openingSize (juce::Rectangle<int> wanted, juce::Rectangle<int> screen);

/** From the component's top left corner to the bottom right of the usable area of the
    screen it is on; empty while it is not on a screen. */
juce::Rectangle<int> roomOnScreen (const juce::Component&);

class WindowConstrainer final : public juce::ComponentBoundsConstrainer
{
public:
    /** The design's proportions and the resize limits. */
    WindowConstrainer();

    /** While the corner is dragged, the most the editor may grow to: up to the screen's edge. */
    std::function<juce::Rectangle<int>()> room;

    void resizeStart() override { dragging = true; }
    void resizeEnd() override { dragging = false; }

    void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previous,
                      const juce::Rectangle<int>& limits, bool stretchingTop, bool stretchingLeft,
                      bool stretchingBottom, bool stretchingRight) override;

private:
    bool dragging = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WindowConstrainer)
};

} // namespace fretlumen
