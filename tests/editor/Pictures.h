#pragma once

// Painting the editor into images and comparing them, for the paint and repaint tests.

#include "EditorAccess.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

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
    if (a.getBounds() != b.getBounds() || a.getFormat() != b.getFormat())
        return a.getWidth() * a.getHeight();

    // Row by row on the raw bitmaps: fast enough for a picture a pass, also in sanitized builds.
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
    const auto rowBytes = (size_t)(a.getWidth() * da.pixelStride);
    int count = 0;

    for (int y = 0; y < a.getHeight(); ++y)
    {
        if (std::memcmp (da.getLinePointer (y), db.getLinePointer (y), rowBytes) == 0)
            continue;

        for (int x = 0; x < a.getWidth(); ++x)
            if (std::memcmp (da.getPixelPointer (x, y), db.getPixelPointer (x, y), (size_t)da.pixelStride) != 0)
                ++count;
    }

    return count;
}

/** The largest difference of one colour channel between two pictures of one size. */
inline int largestDifference (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return 255;

    int largest = 0;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            largest = std::max ({ largest, std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                  std::abs (p.getBlue() - q.getBlue()) });
        }

    return largest;
}
