#pragma once

// What the audio thread tells the take recorder: every press and release of a note with its
// place on the host's timeline, and where the transport left off when it stopped or jumped
// back. A lock-free queue from the audio thread (the one producer) to the message thread
// (the one consumer). Plain C++17, no JUCE.

#include "core/HostTime.h"
#include "core/NoteTracker.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

namespace fretlumen
{

struct TakeEvent
{
    enum class Kind
    {
        press,
        release,
        halt, // the transport stopped or jumped back: it left off at at.beat
        bend, // a held string's pitch bend changed to `bend`
    };

    Kind kind = Kind::press;
    int note = -1;
    int string = -1;      // the string index, for a note on a string channel
    bool stopped = false; // for a halt: the transport stopped, rather than jumped back
    double bend = 0.0;    // semitones, for a string's press (the bend it is struck with) or bend
    HostTime at{};
};

/** A fixed ring of take events. push() is audio thread only, pop() message thread only;
    neither blocks, allocates or waits. */
class TakeQueue final
{
public:
    /** Queues the event; false when the ring is full (the event is lost and counted). A bend
        is not queued into the last quarter of the ring, which is kept for presses and releases. */
    bool push (const TakeEvent& event);
    /** Takes the oldest event into out; false when there is none. */
    bool pop (TakeEvent& out);

    /** Events lost to a full ring so far. Any thread. */
    std::uint32_t lost() const { return dropped.load (std::memory_order_relaxed); }

    // A few seconds of the busiest playing between two drains of the message thread's timer.
    static constexpr std::uint32_t ringSize = 8192;

private:
    static constexpr std::uint32_t ringMask = ringSize - 1;
    static constexpr std::uint32_t bendRoom = ringSize - ringSize / 4;
    static_assert ((ringSize & ringMask) == 0, "the ring's size is a power of two");

    // Slots: plain data written by the producer before its release store of writeIndex, read
    // by the consumer after its acquire load of it (and the other way round for readIndex).
    // Made once with the queue, on the heap: they are over half a megabyte, and a processor may
    // be made on a thread's stack, which is one megabyte on Windows.
    using Slots = std::array<TakeEvent, ringSize>;
    const std::unique_ptr<Slots> slots = std::make_unique<Slots>();
    Slots& ring = *slots;
    std::atomic<std::uint32_t> readIndex{ 0 }, writeIndex{ 0 };
    std::atomic<std::uint32_t> dropped{ 0 }; // relaxed: a count for reports only
};

/** The audio thread's side of the recording: it compares what the tracker holds after each
    event with what it told the queue last, and queues the differences; and it watches the
    transport, block by block, for the places where it stops or jumps back. Audio thread only;
    fixed arrays, never allocates. */
class TakeFeed final
{
public:
    explicit TakeFeed (TakeQueue& q) : queue (q) { reset(); }

    /** At a block's start: what the play head told, and the block's length in seconds. */
    void beginBlock (const HostBlock& block, double seconds);
    /** Before an event `seconds` after the block's start: a loop that wraps before it is told first. */
    void beforeEvent (double seconds);
    /** After each change of the tracker: the notes it pressed and let go, at `at`. With string
        channels on, the notes of the string channels are their strings' voices, with their bends. */
    void follow (const NoteTracker& tracker, const HostTime& at);
    /** At the block's end: a loop that wrapped after its last event. */
    void endBlock();

    /** Forgets what was told, as when the tracker is reset and the queue starts afresh. */
    void reset();

private:
    void halt (double beat, bool stopped);
    void wrapIfPast (double seconds);

    TakeQueue& queue;
    std::array<bool, numNotes> told{};          // the notes told held
    std::array<int, numChannels> toldVoice{};   // the note told held on each channel's string, -1 none
    std::array<int, numChannels> toldString{};  // and that string's index
    std::array<double, numChannels> toldBend{}; // and the bend told for that note
    HostBlock current{};
    double blockSeconds = 0.0;
    bool wrapped = false;    // the loop's wrap in this block has been told
    bool wasPlaying = false; // the transport ran in the block before
    double leftOff = 0.0;    // where the block before ended, in quarter notes
};

} // namespace fretlumen
