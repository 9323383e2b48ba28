/*
 * Turns pitch bends in semitones into tab text, working in whole quarter tones so that levels
 * compare exactly. quarterTones() does the rounding; bendTurns() reduces a curve to its onset and
 * turning levels, which bentFret() prints as frets, while bendLabel() writes a single bend.
 */
#include "core/StringChannels.h"

#include <cmath>

namespace fretlumen::strings
{

namespace
{
const char* const minus = "\xe2\x88\x92"; // − (U+2212)
} // namespace

int quarterTones (double semitones)
{
    // Pitch bends reach 128 semitones at the most; anything else is no bend.
    static constexpr double farthest = 1024.0;
    // The range is checked before lround, whose result is unspecified for a value that does not
    // fit. Halves round away from zero: 0.25 semitones gives 1, -0.25 gives -1.
    return std::isfinite (semitones) && std::abs (semitones) < farthest
               ? (int)std::lround (semitones * quarterTonesPerSemitone)
               : 0;
}

std::string frets (int quarterTones)
{
    const int size = std::abs (quarterTones);
    const int whole = size / quarterTonesPerSemitone;
    const bool halved = size % quarterTonesPerSemitone != 0;
    return std::string (quarterTones < 0 ? "-" : "") + (whole > 0 || !halved ? std::to_string (whole) : "") +
           (halved ? halfFret : "");
}

std::string bendLabel (double semitones)
{
    const int steps = quarterTones (semitones);
    if (steps == 0)
        return {};
    return (steps > 0 ? "+" : minus) + frets (std::abs (steps));
}

std::vector<int> bendTurns (const std::vector<BendPoint>& curve)
{
    if (curve.empty())
        return {};

    int level = quarterTones (curve.front().semitones);
    std::vector<int> turns{ level };
    int direction = 0;

    for (const BendPoint& point : curve)
    {
        // Negated so that a NaN is skipped too. From level 0, 0.28 semitones would round to 1 but
        // lies inside the margin and is passed over.
        if (!(std::abs (point.semitones - (double)level / quarterTonesPerSemitone) >= turnMargin))
            continue;
        const int next = quarterTones (point.semitones);
        if (next == level)
            continue;

        // Further the same way the bend goes on; the other way it turned at the last level.
        const int way = next > level ? 1 : -1;
        // Points at 0, 1, 2 and 0 semitones give 0, 4, 0: the 2 is overwritten by 4, then the fall
        // adds a level. On fret 7 bentFret() writes that as 7b9r7.
        if (way == direction)
            turns.back() = next;
        else
            turns.push_back (next);
        direction = way;
        level = next;
    }

    if (turns.size() == 1 && turns.front() == 0)
        return {};
    return turns;
}

std::string bentFret (int fret, const std::vector<int>& turns)
{
    std::string text = std::to_string (fret);
    if (turns.empty())
        return text;

    const int from = fret * quarterTonesPerSemitone;
    if (turns.front() != 0)
        text += "pb" + frets (from + turns.front());
    for (size_t i = 1; i < turns.size(); ++i)
        text += (turns[i] > turns[i - 1] ? "b" : "r") + frets (from + turns[i]);
    return text;
}

} // namespace fretlumen::strings
