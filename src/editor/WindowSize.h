#pragma once

// The size of the editor's window: the constrainer that keeps a drag of its corner at
// the design's proportions, within the limits and the screen, while any size a host or
// a wrapper gives is taken as it is (the picture fits inside whatever it is given).
// Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace fretlumen
{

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
