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

namespace fretlumen::design
{

BentPlace bentPlace (const NeckView& view, int fret, double semitones)
{
    // The fret counts from the capo; the view's frets are the neck's.
    const float x = view.bentX (fret, semitones);
    if (outsideView (view.noteX (fret)))
        return { x, false };

    const double target = view.onNeck (fret) + semitones;
    const int last = view.first + view.span - 1;
    if (target < view.capo || (outsideView (x) && semitones < 0.0))
        return { fret == 0 || target <= view.capo ? view.noteX (0) : view.fretX (view.first), true };
    if (target > last || outsideView (x))
        return { target > last ? view.fretX (last) : view.noteX (0), true };
    return { x, false };
}

LabelPlace bendLabelPlace (const NeckView& view, float x, float y)
{
    const float r = view.markerRadius();
    const auto inside = [] (const Rect& box) { return box.x >= board.x && box.right() <= board.right(); };

    // Above the marker where the board has room; on the top string, which has none, just
    // inside the board's edge and beside the marker's ring, clear of it.
    static constexpr float edgeGap = 2, ringGap = 3;
    const float above = y - r - 14.0f;
    const float top = std::clamp (above, board.y + edgeGap, board.bottom() - edgeGap - bendLabelHeight);
    // Above it, the corner of the box touches the marker's ring on the side it reads from.
    const float reach = top > above ? r + ringGap : r - 4.0f;

    const Rect right{ x + reach, top, bendLabelWidth, bendLabelHeight };
    if (inside (right))
        return { right, false };
    const Rect left{ x - reach - bendLabelWidth, top, bendLabelWidth, bendLabelHeight };
    if (inside (left))
        return { left, true };

    // Beside the nut (either hand): against the board's edge next to it.
    static constexpr float nutGap = 6;
    const bool nutLeft = x < board.x + board.w / 2;
    return nutLeft
               ? LabelPlace{ { board.x + nutGap, top, bendLabelWidth, bendLabelHeight }, false }
               : LabelPlace{ { board.right() - nutGap - bendLabelWidth, top, bendLabelWidth, bendLabelHeight }, true };
}

std::vector<size_t> drawnOnce (const std::vector<MarkerSpot>& spots)
{
    // Closer than this is one spot: a marker drawn there covers the other's label.
    static constexpr float sameSpot = 0.5f;

    std::vector<size_t> order (spots.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort (order.begin(), order.end(),
               [&spots] (size_t a, size_t b) {
                   return spots[a].string != spots[b].string ? spots[a].string < spots[b].string
                                                             : spots[a].x < spots[b].x;
               });

    std::vector<size_t> drawn;
    for (size_t first = 0; first < order.size();)
    {
        size_t best = order[first], next = first + 1;
        for (; next < order.size() && spots[order[next]].string == spots[best].string &&
               spots[order[next]].x - spots[order[next - 1]].x < sameSpot;
             ++next)
        {
            const auto& candidate = spots[order[next]];
            if (candidate.level > spots[best].level || (!(candidate.level < spots[best].level) && order[next] > best))
                best = order[next];
        }
        drawn.push_back (best);
        first = next;
    }
    std::sort (drawn.begin(), drawn.end());
    return drawn;
}

} // namespace fretlumen::design
