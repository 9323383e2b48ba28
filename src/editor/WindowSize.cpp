#include "editor/WindowSize.h"

#include "core/Design.h"

namespace fretlumen
{

juce::Rectangle<int> openingSize (juce::Rectangle<int> wanted, juce::Rectangle<int> screen)
{
    // A kept size may be any that a host once gave; the editor opens within its limits.
    wanted = { juce::jlimit (design::minWidth, design::maxWidth, wanted.getWidth()),
               juce::jlimit (design::minHeight, design::maxHeight, wanted.getHeight()) };
    const int roomWidth = screen.getWidth() - windowFrame, roomHeight = screen.getHeight() - windowFrame;

    if (screen.isEmpty() || (wanted.getWidth() <= roomWidth && wanted.getHeight() <= roomHeight))
        return wanted.withZeroOrigin();

    // The side that runs out first decides; the other follows the design's proportions.
    const bool widthLimits = (long)roomWidth * design::height <= (long)roomHeight * design::width;
    const int width = widthLimits ? roomWidth : (int)((long)roomHeight * design::width / design::height);
    const int height = widthLimits ? (int)((long)roomWidth * design::height / design::width) : roomHeight;

    return { juce::jmax (width, design::minWidth), juce::jmax (height, design::minHeight) };
}

juce::Rectangle<int> roomOnScreen (const juce::Component& c)
{
    if (!c.isShowing())
        return {};

    const auto topLeft = c.getScreenPosition();

    if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint (topLeft))
        return { display->userArea.getRight() - topLeft.x, display->userArea.getBottom() - topLeft.y };

    return {};
}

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
