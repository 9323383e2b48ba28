#include "editor/WindowSize.h"

#include "core/Design.h"

namespace fretlumen
{

WindowConstrainer::WindowConstrainer()
{
    setSizeLimits (design::minWidth, design::minHeight, design::maxWidth, design::maxHeight);
    // Painted text and round markers keep their shape only at the design's proportions.
    setFixedAspectRatio ((double)design::width / (double)design::height);
}

void WindowConstrainer::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previous,
                                     const juce::Rectangle<int>& limits, bool stretchingTop, bool stretchingLeft,
                                     bool stretchingBottom, bool stretchingRight)
{
    // A host or a wrapper that sizes the window is not asked: the editor fills what it
    // gets and draws its whole picture inside (a host's embedding may never shrink back
    // to a size made larger here).
    if (!dragging)
        return;

    const int maxWidth = getMaximumWidth(), maxHeight = getMaximumHeight();

    if (room != nullptr)
        if (const auto r = room(); !r.isEmpty())
            setSizeLimits (getMinimumWidth(), getMinimumHeight(),
                           juce::jlimit (getMinimumWidth(), maxWidth, r.getWidth()),
                           juce::jlimit (getMinimumHeight(), maxHeight, r.getHeight()));

    juce::ComponentBoundsConstrainer::checkBounds (bounds, previous, limits, stretchingTop, stretchingLeft,
                                                   stretchingBottom, stretchingRight);
    setSizeLimits (getMinimumWidth(), getMinimumHeight(), maxWidth, maxHeight);
}

} // namespace fretlumen
