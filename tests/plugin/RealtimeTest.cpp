// Own binary: it replaces the global allocation functions for the whole process.
#include "ProcessorTestHelpers.h"

#include <cstdlib>
#include <new>

#if JUCE_WINDOWS
#include <malloc.h>
#endif

namespace
{
// Thread-local, so allocations that other threads make meanwhile stay out of the count.
thread_local bool counting = false;
thread_local int allocations = 0;

void* allocate (std::size_t size)
{
    // The request is counted before malloc runs, so one that fails counts too.
    if (counting)
        ++allocations;

    // malloc (0) may return null, which would read as a failure here, so an empty request takes
    // one byte.
    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

// Windows' C runtime has no aligned_alloc; its aligned blocks have a free of their own.
#if JUCE_WINDOWS
void* alignedBlock (std::size_t size, std::size_t align)
{
    return _aligned_malloc (size == 0 ? 1 : size, align);
}
// A block from _aligned_malloc must go back through _aligned_free, not plain free.
void freeAligned (void* p)
{
    _aligned_free (p);
}
#else
void* alignedBlock (std::size_t size, std::size_t align)
{
    // aligned_alloc wants a multiple of the alignment, so the size is rounded up: 20 bytes at 16
    // become (20 + 15) / 16 * 16 = 32.
    return std::aligned_alloc (align, (size + align - 1) / align * align);
}
void freeAligned (void* p)
{
    std::free (p);
}
#endif

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    if (counting)
        ++allocations;

    if (auto* p = alignedBlock (size, (std::size_t)alignment))
        return p;

    throw std::bad_alloc();
}

/** Counts the allocations made on this thread while it lives. */
struct AllocationCounter
{
    // Counters must not overlap on one thread: an inner one would zero the outer one's count and
    // switch counting off when it ends.
    AllocationCounter()
    {
        allocations = 0;
        counting = true;
    }
    ~AllocationCounter() { counting = false; }
    int count() const { return allocations; }
};
} // namespace

#ifndef __cpp_sized_deallocation
// <new> declares the sized forms only where they are called (g++; clang with -fsized-deallocation).
void operator delete (void* p, std::size_t) noexcept;
void operator delete[] (void* p, std::size_t) noexcept;
void operator delete (void* p, std::size_t, std::align_val_t) noexcept;
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept;
#endif

void* operator new (std::size_t size)
{
    return allocate (size);
}
void* operator new[] (std::size_t size)
{
    return allocate (size);
}
// Returns null on failure instead of throwing, so it cannot go through allocate().
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    if (counting)
        ++allocations;
    return std::malloc (size == 0 ? 1 : size);
}
void* operator new[] (std::size_t size, const std::nothrow_t& tag) noexcept
{
    // The single-object form does the counting; adding one here would count the request twice.
    return operator new (size, tag);
}
void* operator new (std::size_t size, std::align_val_t a)
{
    return allocateAligned (size, a);
}
void* operator new[] (std::size_t size, std::align_val_t a)
{
    return allocateAligned (size, a);
}
void operator delete (void* p) noexcept
{
    std::free (p);
}
void operator delete[] (void* p) noexcept
{
    std::free (p);
}
void operator delete (void* p, std::size_t) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, std::size_t) noexcept
{
    std::free (p);
}
// Aligned blocks come from alignedBlock, so they go back through its partner.
void operator delete (void* p, std::align_val_t) noexcept
{
    freeAligned (p);
}
void operator delete[] (void* p, std::align_val_t) noexcept
{
    freeAligned (p);
}
void operator delete (void* p, std::size_t, std::align_val_t) noexcept
{
    freeAligned (p);
}
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept
{
    freeAligned (p);
}

using namespace fretlumen::test;

namespace
{
/** Hundreds of events of every kind, some malformed, on every channel. */
juce::MidiBuffer busyMidi (int samples)
{
    std::vector<Event> events;

    for (int i = 0; i < 600; ++i)
    {
        const auto channel = 1 + i % 16;
        // 7 shares no factor with 128, so the notes run through 0 to 127 before one repeats.
        const auto note = (i * 7) % 128;
        // For 512 samples this spans -20 to 531: i = 0 falls at -20, and i = 42 at 546 - 20 = 526,
        // past the last sample, 511.
        const auto position = (i * 13) % (samples + 40) - 20; // some outside the block

        // Fifteen kinds against sixteen channels: a kind that uses the channel moves to another
        // one each round, and 40 rounds take it through all sixteen.
        switch (i % 15)
        {
        case 0:
        case 1:
        case 2:
            events.push_back (noteOn (channel, note, 1 + i % 127, position));
            break;
        case 3:
            events.push_back (noteOff (channel, note, position));
            break;
        case 4:
            // A note-on with velocity 0 is MIDI's other form of note-off.
            events.push_back (noteOn (channel, note, 0, position));
            break;
        case 5:
            events.push_back (controller (channel, 64, (i * 5) % 128, position));
            break;
        case 6:
            // The rounds step through 120 to 123, the channel mode messages from all sound off to
            // all notes off.
            events.push_back (controller (channel, 120 + (i / 15) % 4, 0, position));
            break;
        case 7:
        {
            // Volume, and the registered (bend range) and non-registered parameter selections
            // and their data entry, often selecting parameter 0.
            static constexpr int controllers[] = { 7, 101, 100, 6, 38, 99, 98 };
            const auto round = i / 15;
            // Round 1 (i = 22) sends controller 101 with 66; round 15 sends it with 0, since 15 %
            // 7 is 1 and 15 % 3 is 0.
            events.push_back (
                controller (channel, controllers[round % 7], round % 3 == 0 ? 0 : (i * 3) % 128, position));
            break;
        }
        case 8:
            events.push_back (raw (
                { (std::uint8_t) (0xe0 | (channel - 1)), (std::uint8_t) (i % 128), (std::uint8_t) ((i * 11) % 128) },
                position));
            break;
        case 9:
            events.push_back (raw ({ (std::uint8_t) (0xc0 | (channel - 1)), 5 }, position));
            break;
        case 10:
            events.push_back (raw ({ 0xf0, 0x7e, 0x7f, 0x09, 0x01, 0xf7 }, position));
            break;
        case 11:
            events.push_back (raw ({ 0xf8 }, position));
            break;
        case 12:
            events.push_back (raw ({ 0x90, 0xff, 0xff }, position));
            break;
        case 13:
            // A polyphonic pressure status without its two data bytes.
            events.push_back (raw ({ 0xa0 }, position));
            break;
        default:
            // One round in five sends a reset, from i = 14 to i = 539, eight in all; the other 32
            // add nothing.
            if (i % 75 == 14)
                events.push_back (systemReset (position));
            break;
        }
    }

    return midiOf (events);
}
} // namespace

TEST (RealTime, processBlockNeverAllocates)
{
    FretlumenProcessor p;
    p.prepareToPlay (48000.0, 512);

    juce::AudioBuffer<float> audio (2, 512);
    const auto source = busyMidi (512);
    // The 600 steps give 568 events, so this fails if the buffer dropped many of the odd ones.
    ASSERT_GT (source.getNumEvents(), 500);

    // The host's transport runs, loops inside blocks, changes its tempo and metre, stops,
    // and at times tells nothing.
    TestPlayHead head;
    p.setPlayHead (&head);

    int total = 0;

    for (int block = 0; block < 40; ++block)
    {
        // Settings and clears change between blocks, as the editor and host do.
        p.set ("channel", (float)(block % 3 == 0 ? 0 : block % 17));
        p.set ("sustain", (float)(block % 2));
        p.set ("stringChannels", (float)(block % 4 == 0 ? 0 : block % 12));

        if (block % 5 == 0)
            p.clearNotes();

        const double beat = block * 0.02;
        // The loop ends 0, 0.001 or 0.002 beats after the block's start. At block 1's 67 bpm, 512
        // samples last about 0.012 beats, so the wrap falls inside the block.
        head.position = positionOf ({ beat, 60.0 + block * 7, 3 + block % 5, block % 2 == 0 ? 4 : 8, beat - 0.01,
                                      block % 6 != 5, beat - 0.5, beat + 0.001 * (block % 3) });

        if (block % 7 == 6)
            head.position = {};

        auto midi = source; // built outside the counted region

        {
            // The scope ends before the snapshot is read, so the count covers processBlock alone.
            AllocationCounter counter;
            p.processBlock (audio, midi);
            total += counter.count();
        }

        fretlumen::Picture out;
        p.readSnapshot (out);
    }

    EXPECT_EQ (total, 0);
    EXPECT_NE (p.takes().lastTake(), nullptr) << "the notes went into the takes too";
}

// The control for the test above: a total of zero means something only if the replaced operators
// really see allocations.
TEST (RealTime, counterSeesAnAllocation)
{
    int seen = 0;
    {
        AllocationCounter counter;
        // The volatile pointer keeps the compiler from eliding the new and delete pair.
        auto* volatile p = new int (3);
        delete p;
        seen = counter.count();
    }
    EXPECT_EQ (seen, 1);
}
