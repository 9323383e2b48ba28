#include "editor/EditorPart.h"

namespace fretlumen
{

juce::Rectangle<int> DesignSpace::place (design::Rect r) const
{
    // Integer products divided in single precision, halves to the even neighbour, as
    // the framework's roundToInt does: the same pixel on every platform.
    const auto scaleX = [this] (float v) { return juce::roundToInt ((float)((int)v * width) / (float)design::width); };
    const auto scaleY = [this] (float v)
    { return juce::roundToInt ((float)((int)v * height) / (float)design::height); };

    return { scaleX (r.x), scaleY (r.y), scaleX (r.w), scaleY (r.h) };
}

juce::Rectangle<int> DesignSpace::cover (design::Rect r) const
{
    const float sx = (float)width / (float)design::width, sy = (float)height / (float)design::height;
    return juce::Rectangle<float> (r.x * sx, r.y * sy, r.w * sx, r.h * sy).getSmallestIntegerContainer().expanded (1);
}

juce::Point<float> DesignSpace::toDesign (juce::Point<float> pixel) const
{
    return { pixel.x * (float)design::width / (float)width, pixel.y * (float)design::height / (float)height };
}

juce::AffineTransform DesignSpace::transform() const
{
    return juce::AffineTransform::scale ((float)width / (float)design::width, (float)height / (float)design::height);
}

} // namespace fretlumen
