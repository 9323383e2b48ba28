#include "core/SnapshotChannel.h"

namespace fretlumen
{

SnapshotChannel::SnapshotChannel()
{
    for (auto& releasedAt : mirrorReleasedAt)
        releasedAt.store (-1.0);
}

void SnapshotChannel::publish (const Snapshot& visuals)
{
    sequence.fetch_add (1); // odd: the mirror is being written

    for (size_t n = 0; n < visuals.size(); ++n)
    {
        const auto& visual = visuals[n];
        auto& mirrored = published[n];

        if (visual == mirrored)
            continue;

        mirrored = visual;
        mirrorHeld[n].store (visual.held);
        mirrorReleasedAt[n].store (visual.releasedAt);

        // Single producer: our own index relaxed, the consumer's with acquire.
        const auto write = writeIndex.load (std::memory_order_relaxed);
        const auto read = readIndex.load (std::memory_order_acquire);

        if (write - read > ringMask)
            continue; // full: the mirror still carries this change

        ring[write & ringMask] = { (int)n, visual.held, visual.releasedAt };
        writeIndex.store (write + 1, std::memory_order_release);
    }

    sequence.fetch_add (1); // even again: the mirror is stable
}

bool SnapshotChannel::read (Snapshot& out)
{
    // Single consumer: our own index relaxed, the producer's with acquire.
    const auto write = writeIndex.load (std::memory_order_acquire);
    auto read = readIndex.load (std::memory_order_relaxed);

    for (; read != write; ++read)
    {
        const auto& change = ring[read & ringMask];
        out[(size_t)change.note] = { change.held, change.releasedAt };
    }

    readIndex.store (read, std::memory_order_release);

    if (clearPending())
    {
        out.fill (NoteVisual{}); // show the empty neck before the audio thread gets to it
        return true;
    }

    for (int attempt = 0; attempt < readAttempts; ++attempt)
    {
        const auto before = sequence.load();

        if ((before & 1) != 0)
            continue;

        Snapshot copy;

        for (size_t n = 0; n < copy.size(); ++n)
            copy[n] = { mirrorHeld[n].load(), mirrorReleasedAt[n].load() };

        if (sequence.load() == before)
        {
            out = copy;
            return true;
        }
    }

    return false;
}

} // namespace fretlumen
