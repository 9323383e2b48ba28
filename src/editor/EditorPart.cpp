/*
 * Maps between the fixed design space and a window's pixels. The constructor fits the largest
 * centred area of the design's proportions into the window, and the conversions in both directions
 * then read that one area, so placed controls, covered regions, pointer positions and painting
 * share the same origin and size.
 */
#include "editor/EditorPart.h"

#include <algorithm>

namespace fretlumen
{

DesignSpace::DesignSpace (int width, int height)
    : scale (std::min ((float)width / (float)design::width, (float)height / (float)design::height))
{
    // The side that limits the scale is filled exactly; the other is rounded to whole pixels.
    const bool widthLimits = (long)width * design::height <= (long)height * design::width;
    // In a 1400 x 760 window the height limits: w = 760 * 1120 / 760 = 1120, and the area starts
    // at x = (1400 - 1120) / 2 = 140, y = 0.
    const int w = widthLimits ? width : juce::roundToInt ((double)height * design::width / design::height);
    const int h = widthLimits ? juce::roundToInt ((double)width * design::height / design::width) : height;
    designArea = { (width - w) / 2, (height - h) / 2, w, h };
}

juce::Rectangle<int> DesignSpace::place (design::Rect r) const
{
    // Integer products divided in single precision, halves to the even neighbour, as
    // the framework's roundToInt does: the same pixel on every platform.
    const int width = designArea.getWidth(), height = designArea.getHeight();
    // The cast drops any fraction of a design unit before scaling. In an area 560 pixels wide, x =
    // 25 gives 12.5 and lands on 12.
    const auto scaleX = [width] (float v) { return juce::roundToInt ((float)((int)v * width) / (float)design::width); };
    const auto scaleY = [height] (float v)
    { return juce::roundToInt ((float)((int)v * height) / (float)design::height); };

    return juce::Rectangle<int> (scaleX (r.x), scaleY (r.y), scaleX (r.w), scaleY (r.h)) + designArea.getPosition();
}

juce::Rectangle<int> DesignSpace::cover (design::Rect r) const
{
    const float sx = (float)designArea.getWidth() / (float)design::width;
    const float sy = (float)designArea.getHeight() / (float)design::height;
    const auto pixels =
        juce::Rectangle<float> (r.x * sx, r.y * sy, r.w * sx, r.h * sy) + designArea.getPosition().toFloat();
    return pixels.getSmallestIntegerContainer().expanded (1);
}

juce::Point<float> DesignSpace::toDesign (juce::Point<float> pixel) const
{
    const auto p = pixel - designArea.getPosition().toFloat();
    return { p.x * (float)design::width / (float)designArea.getWidth(),
             p.y * (float)design::height / (float)designArea.getHeight() };
}

juce::AffineTransform DesignSpace::transform() const
{
    // Takes the area's rounded size rather than scale, so that painting meets its whole-pixel
    // edges. The offset comes after the scaling because it is already in pixels.
    return juce::AffineTransform::scale ((float)designArea.getWidth() / (float)design::width,
                                         (float)designArea.getHeight() / (float)design::height)
        .translated ((float)designArea.getX(), (float)designArea.getY());
}

} // namespace fretlumen
