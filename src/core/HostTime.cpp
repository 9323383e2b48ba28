#include "core/HostTime.h"

#include <cmath>

namespace fretlumen
{

namespace
{
constexpr double secondsPerMinute = 60.0;

/** Where a running transport at the block's start gets to `seconds` on, without its loop. */
double beatAfter (const HostTime& start, double seconds)
{
    return start.beat + seconds * start.tempo / secondsPerMinute;
}
} // namespace

bool reachesLoopEnd (const HostBlock& block, double seconds)
{
    const HostTime& start = block.start;
    return block.looping && runs (start) && start.tempo > 0.0 && block.loopEnd - block.loopStart > 0.0 &&
           start.beat < block.loopEnd && beatAfter (start, seconds) >= block.loopEnd;
}

HostTime hostTimeAt (const HostBlock& block, double seconds)
{
    HostTime at = block.start;

    if (!runs (at) || !(at.tempo > 0.0) || !(seconds > 0.0))
        return at;

    at.beat = beatAfter (at, seconds);

    // A host that loops inside a block plays on from the loop's start.
    if (reachesLoopEnd (block, seconds))
        at.beat = block.loopStart + std::fmod (at.beat - block.loopStart, block.loopEnd - block.loopStart);

    if (const double bar = at.barLength(); bar > 0.0)
        at.barStart += std::floor ((at.beat - at.barStart) / bar) * bar;

    return at;
}

} // namespace fretlumen
