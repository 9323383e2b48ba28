#include "core/NoteTracker.h"
#include "core/SnapshotChannel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

// The audio thread's side of the channel as a block runs it (clear request, events
// fed to the tracker, a publish after each) racing the editor's reader.
// Also run under ThreadSanitizer.

namespace
{
using fretlumen::Snapshot;

/** Index of the first note that breaks the prefix {0..k-1}, or -1 when the held set is one. */
int firstGap (const Snapshot& s)
{
    int k = 0;

    while (k < 128 && s[(size_t)k].held)
        ++k;

    for (int n = k; n < 128; ++n)
        if (s[(size_t)n].held)
            return n;

    return -1;
}

/** The picture is one moment's: every note below the first gap held, the keyboard notes
    the same, and each channel's voice the last of those notes pressed on it (none since
    the reset when there is none). */
bool consistent (const fretlumen::Picture& p)
{
    if (firstGap (p.notes) >= 0 || p.keyboard != p.notes)
        return false;

    int k = 0;
    while (k < 128 && p.notes[(size_t)k].held)
        ++k;

    for (int c = 0; c < 16; ++c)
    {
        int last = -1;
        for (int n = c; n < k; n += 16)
            last = n;

        const auto& voice = p.voices[(size_t)c];
        if (voice.note != last || voice.held != (last >= 0))
            return false;
    }

    return true;
}

/** Every other block with the keyboard notes as a picture of their own (they equal the
    notes here, with no string channels), so that both ways of publishing them race. */
void publish (fretlumen::SnapshotChannel& channel, const fretlumen::NoteTracker& tracker, bool keyboardOfItsOwn)
{
    channel.publish (tracker.visuals, keyboardOfItsOwn ? &tracker.keyboard : nullptr, tracker.voices);
}

struct AudioSide
{
    fretlumen::NoteTracker tracker;
    fretlumen::SnapshotChannel& channel;

    void block (const std::vector<std::vector<std::uint8_t>>& events, double time)
    {
        const bool own = ((int)time % 2) != 0;
        const auto requested = channel.clearRequests();

        if (!channel.clearsDone (requested))
        {
            tracker.reset();
            publish (channel, tracker, own);
            channel.acknowledgeClears (requested);
        }

        publish (channel, tracker, own);

        for (const auto& e : events)
        {
            fretlumen::feed (tracker, e.data(), (int)e.size(), time);
            publish (channel, tracker, own);
        }
    }
};
} // namespace

TEST (SnapshotStress, readerNeverSeesATornPicture)
{
    static constexpr int maxBlocks = 20000;
    static constexpr auto maxTime = std::chrono::seconds (4);
    static constexpr int notesPerBlock = 16;

    // Notes 0..127 pressed in ascending order, a few per block, then System Reset.
    std::vector<std::vector<std::vector<std::uint8_t>>> cycle;

    for (int first = 0; first < 128; first += notesPerBlock)
    {
        std::vector<std::vector<std::uint8_t>> events;

        for (int n = first; n < first + notesPerBlock; ++n)
            events.push_back ({ (std::uint8_t)(0x90 | (n % 16)), (std::uint8_t)n, 100 });

        if (first + notesPerBlock == 128)
            events.push_back ({ 0xff });

        cycle.push_back (events);
    }

    fretlumen::SnapshotChannel channel;
    AudioSide audioSide{ {}, channel };
    std::atomic<bool> writing{ true };
    int blocks = 0;

    std::thread audio (
        [&]
        {
            const auto deadline = std::chrono::steady_clock::now() + maxTime;

            for (; blocks < maxBlocks && std::chrono::steady_clock::now() < deadline; ++blocks)
                audioSide.block (cycle[(size_t)blocks % cycle.size()], (double)blocks);

            writing = false;
        });

    int complete = 0, torn = 0;
    fretlumen::Picture out{};

    while (writing)
    {
        if (channel.read (out))
        {
            ++complete;

            if (!consistent (out))
                ++torn;
        }
    }

    audio.join();

    EXPECT_EQ (torn, 0);
    EXPECT_GT (complete, 0);
    EXPECT_GT (blocks, 100);

    ASSERT_TRUE (channel.read (out));
    const auto& t = audioSide.tracker;
    EXPECT_EQ (out, (fretlumen::Picture{ t.visuals, t.keyboard, t.voices }));
}
