/*
 * One thread feeds MIDI blocks to the processor while the test thread keeps reading snapshots.
 * Notes are pressed in ascending order, so the held set at any single moment is a prefix of
 * 0..127, and a gap means a snapshot mixed two moments. Once the writer has stopped, a last read
 * must match the tracker's own visuals.
 */
#include "ProcessorTestHelpers.h"

#include <chrono>
#include <thread>

using namespace fretlumen::test;

namespace
{
/** Index of the first note that breaks the prefix {0..k-1}, or -1 when the held set is one. */
int firstGap (const fretlumen::Snapshot& s)
{
    int k = 0;

    // With {0, 1, 3} held, k stops at 2 and the second loop returns 3; an empty set gives -1.
    while (k < 128 && s[(size_t)k].held)
        ++k;

    for (int n = k; n < 128; ++n)
        if (s[(size_t)n].held)
            return n;

    return -1;
}
} // namespace

TEST (SnapshotStress, readerNeverSeesATornPicture)
{
    static constexpr int maxBlocks = 20000;
    static constexpr auto maxTime = std::chrono::seconds (4);
    static constexpr int notesPerBlock = 16;

    FretlumenProcessor p;
    p.prepareToPlay (48000.0, 64);

    // Notes 0..127 pressed in ascending order, a few per block, then System Reset.
    std::vector<juce::MidiBuffer> cycle;

    for (int first = 0; first < 128; first += notesPerBlock)
    {
        std::vector<Event> events;

        for (int n = first; n < first + notesPerBlock; ++n)
            events.push_back (noteOn (1 + n % 16, n, 100, n - first));

        if (first + notesPerBlock == 128)
            events.push_back (systemReset (63));

        cycle.push_back (midiOf (events));
    }

    std::atomic<bool> writing{ true };
    int blocks = 0;

    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, 64);
            const auto deadline = std::chrono::steady_clock::now() + maxTime;

            for (; blocks < maxBlocks && std::chrono::steady_clock::now() < deadline; ++blocks)
            {
                // Copied because processBlock takes the buffer by non-const reference and the
                // cycle is replayed.
                auto midi = cycle[(size_t)blocks % cycle.size()];
                p.processBlock (buffer, midi);
            }

            writing = false;
        });

    int consistent = 0, torn = 0;
    fretlumen::Snapshot out{};

    while (writing)
    {
        if (p.readSnapshot (out))
        {
            ++consistent;

            if (firstGap (out) >= 0)
                ++torn;
        }
    }

    // blocks is a plain int that the audio thread writes, so it is read only after this join.
    audio.join();

    EXPECT_EQ (torn, 0);
    EXPECT_GT (consistent, 0);
    EXPECT_GT (blocks, 100);

    ASSERT_TRUE (p.readSnapshot (out));
    EXPECT_TRUE (sameVisuals (out, Access::tracker (p).visuals));
}
