#pragma once

// The lock-free channel that carries note states from the audio thread (the one
// producer) to the editor's timer (the one consumer), and clear requests back.
// Plain C++17, no JUCE. A second concurrent reader is not supported.

#include "core/NoteTracker.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace fretlumen
{

/** Everything the editor is shown of the tracker. */
struct Picture
{
    Snapshot notes{};    // every note
    Snapshot keyboard{}; // the notes on channels other than the string channels
    Voices voices{};     // what each channel's string sounds, with its bend

    bool operator== (const Picture& other) const
    {
        return notes == other.notes && keyboard == other.keyboard && voices == other.voices;
    }
    bool operator!= (const Picture& other) const { return !(*this == other); }
};

class SnapshotChannel final
{
public:
    SnapshotChannel();

    //==============================================================================
    /** Audio thread only. Copies every note and voice that differs from the mirror into
        the mirror and queues it in the ring (a change that finds the ring full is carried
        by the mirror alone). A null keyboard says that the keyboard notes are the notes
        (no string channels), which spares their scan. A note's place on the host's timeline
        must change only with whether it is held, and a note neither held nor fading must
        have none, as NoteTracker's do. Never blocks, allocates or waits. */
    void publish (const Snapshot& notes, const Snapshot* keyboard, const Voices& voices);

    /** Audio thread only: how many clear requests have been made so far, and whether
        the last of them has been carried out. */
    std::uint64_t clearRequests() const { return clearRequested.load(); }
    bool clearsDone (std::uint64_t requests) const { return clearAcknowledged.load() == requests; }
    /** Audio thread only: every request up to this count has been carried out. */
    void acknowledgeClears (std::uint64_t requests) { clearAcknowledged.store (requests); }

    //==============================================================================
    /** Message thread only (the one consumer). Drains the ring into out, then copies the
        mirror; true when out is a complete, consistent picture (the empty one while a
        clear is pending). Gives up after a few attempts rather than wait for the writer. */
    bool read (Picture& out);
    /** read() of the notes alone. */
    bool read (Snapshot& out);

    /** Any thread: asks the audio thread to forget every note at its next block. */
    void requestClear() { clearRequested.fetch_add (1); }

    /** Any thread: a clear has been asked for and not carried out yet. */
    bool clearPending() const { return clearRequested.load() != clearAcknowledged.load(); }
    /** Any thread: changes queued and not yet drained (a moment's reading). */
    std::uint32_t queued() const { return writeIndex.load() - readIndex.load(); }

    static constexpr std::uint32_t ringSize = 1024;
    static constexpr int readAttempts = 8;

private:
    // One changed entry: a note of the notes (slot = note) or of the keyboard notes
    // (numNotes + note), a channel's voice (voiceSlot + channel index), or whether the
    // keyboard notes are the notes (sameSlot, in held); a note change uses held and
    // releasedAt of the voice only.
    struct Change
    {
        int slot = 0;
        Voice voice{};
    };

    static constexpr std::uint32_t ringMask = ringSize - 1;
    static constexpr size_t noteSlots = 2 * numNotes; // notes, then keyboard notes
    static constexpr int voiceSlot = (int)noteSlots;
    static constexpr int sameSlot = voiceSlot + numChannels;

    void push (int slot, const Voice& voice);
    void mirrorNote (size_t slot, const NoteVisual& visual);

    /** A HostTime in the mirror, field by field; its loads and stores are sequentially
        consistent and bracketed by the sequence counter, as every mirror entry's. */
    struct MirroredTime
    {
        std::atomic<bool> known{ false }, playing{ false };
        std::atomic<double> beat{ 0.0 }, barStart{ 0.0 }, tempo{ 0.0 };
        std::atomic<int> numerator{ 0 }, denominator{ 0 };

        void store (const HostTime& time);
        HostTime load() const;
    };

    // The mirror: written by the audio thread, read by the consumer; sequentially
    // consistent stores and loads, bracketed by the sequence counter.
    std::array<std::atomic<bool>, noteSlots> mirrorHeld{};
    std::array<std::atomic<double>, noteSlots> mirrorReleasedAt{};
    std::array<MirroredTime, noteSlots> mirrorAt{};
    std::array<std::atomic<int>, numChannels> mirrorVoiceNote{};
    std::array<std::atomic<bool>, numChannels> mirrorVoiceHeld{};
    std::array<std::atomic<double>, numChannels> mirrorVoiceReleasedAt{};
    std::array<std::atomic<double>, numChannels> mirrorVoiceBend{};
    std::array<MirroredTime, numChannels> mirrorVoiceAt{};
    std::atomic<bool> mirrorKeyboardIsNotes{ true }; // the keyboard half of the mirror is unused

    // The audio thread's plain copy of what the mirror holds (it is the mirror's only
    // writer), so that finding the changes needs no atomic loads. Audio thread only.
    Picture published{};
    bool publishedKeyboardIsNotes = true;

    // The consumer's own: the ring last said that the keyboard notes are the notes.
    bool readKeyboardIsNotes = true;

    // Ring slots: plain data, written by the producer before its release store of
    // writeIndex, read by the consumer after its acquire load of it.
    std::array<Change, ringSize> ring{};
    // Free-running counts, only their difference and low bits are used.
    std::atomic<std::uint32_t> readIndex{ 0 };  // written by the consumer (release), read by the producer (acquire)
    std::atomic<std::uint32_t> writeIndex{ 0 }; // written by the producer (release), read by the consumer (acquire)

    // Odd while the audio thread writes the mirror; sequentially consistent increments
    // by the audio thread, sequentially consistent loads by the consumer.
    std::atomic<std::uint64_t> sequence{ 0 };

    // Clear requests: incremented by any thread, acknowledged by the audio thread;
    // sequentially consistent throughout.
    std::atomic<std::uint64_t> clearRequested{ 0 };
    std::atomic<std::uint64_t> clearAcknowledged{ 0 };

    static_assert (std::atomic<bool>::is_always_lock_free);
    static_assert (std::atomic<int>::is_always_lock_free);
    static_assert (std::atomic<double>::is_always_lock_free);
    static_assert (std::atomic<std::uint32_t>::is_always_lock_free);
    static_assert (std::atomic<std::uint64_t>::is_always_lock_free);
};

} // namespace fretlumen
