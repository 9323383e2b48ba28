#include "core/Design.h"

#include <algorithm>

std::pair<int, int> fretlumen::design::keyboardRange (const std::vector<int>& heldNotes)
{
    if (heldNotes.empty())
        return { 36, 83 };

    const auto [lowest, highest] = std::minmax_element (heldNotes.begin(), heldNotes.end());
    const int a = *lowest, b = *highest, s = a + b;

    // Four octaves from one octave below the octave that holds the chord's middle...
    const int lo = s < 24 ? 0 : std::min (12 * (s / 24), 96) - 12;
    const int hi = std::min (lo, 80) + 47;

    if (a >= lo && b <= hi)
        return { lo, hi };

    // ...or, when the held notes do not fit that, whole octaves from the lowest to the highest.
    return { 12 * (a / 12), std::min (12 * (b / 12) + 11, highestNote) };
}
