#include "core/HostTime.h"

#include <cmath>

namespace fretlumen
{

namespace
{
constexpr double secondsPerMinute = 60.0;
constexpr double quartersPerWhole = 4.0;
} // namespace

double HostTime::barLength() const
{
    return numerator > 0 && denominator > 0 ? numerator * quartersPerWhole / denominator : 0.0;
}

HostTime hostTimeAt (const HostBlock& block, double seconds)
{
    HostTime at = block.start;

    if (!at.known || !at.playing || !(at.tempo > 0.0) || !(seconds > 0.0))
        return at;

    at.beat += seconds * at.tempo / secondsPerMinute;

    // A host that loops inside a block plays on from the loop's start.
    const double loopLength = block.loopEnd - block.loopStart;

    if (block.looping && loopLength > 0.0 && block.start.beat < block.loopEnd && at.beat >= block.loopEnd)
        at.beat = block.loopStart + std::fmod (at.beat - block.loopStart, loopLength);

    if (const double bar = at.barLength(); bar > 0.0)
        at.barStart += std::floor ((at.beat - at.barStart) / bar) * bar;

    return at;
}

} // namespace fretlumen
