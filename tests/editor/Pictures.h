#pragma once

// Painting the editor into images and comparing them, for the paint and repaint tests.

#include "EditorAccess.h"

/** The whole editor painted into a new image of its size, scaled by pixelScale. */
inline juce::Image paintInto (FretlumenEditor& editor, float pixelScale = 1.0f)
{
    juce::Image image (juce::Image::RGB, juce::roundToInt ((float)editor.getWidth() * pixelScale),
                       juce::roundToInt ((float)editor.getHeight() * pixelScale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (pixelScale));
    editor.paint (g);
    return image;
}

inline int differingPixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return a.getWidth() * a.getHeight();

    int count = 0;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                ++count;

    return count;
}
