#include "core/SnapshotChannel.h"

namespace fretlumen
{

namespace
{
/** Whether a note's state is unchanged. Its place on the host's timeline changes only with
    whether it is held, and a note neither held nor fading has none (as NoteTracker keeps
    them), so the two cheaper fields tell: the scan of every note after every event stays
    as fast as it was before notes carried a place. */
bool sameNote (const NoteVisual& a, const NoteVisual& b)
{
    return a.held == b.held && std::equal_to<double>{}(a.releasedAt, b.releasedAt);
}
} // namespace

SnapshotChannel::SnapshotChannel()
{
    for (auto& releasedAt : mirrorReleasedAt)
        releasedAt.store (-1.0);

    for (size_t c = 0; c < mirrorVoiceNote.size(); ++c)
    {
        mirrorVoiceNote[c].store (-1);
        mirrorVoiceReleasedAt[c].store (-1.0);
    }
}

void SnapshotChannel::MirroredTime::store (const HostTime& time)
{
    known.store (time.known);
    playing.store (time.playing);
    beat.store (time.beat);
    barStart.store (time.barStart);
    tempo.store (time.tempo);
    numerator.store (time.numerator);
    denominator.store (time.denominator);
}

HostTime SnapshotChannel::MirroredTime::load() const
{
    return { known.load(), playing.load(),   beat.load(),       barStart.load(),
             tempo.load(), numerator.load(), denominator.load() };
}

void SnapshotChannel::push (int slot, const Voice& voice)
{
    // Single producer: our own index relaxed, the consumer's with acquire.
    const auto write = writeIndex.load (std::memory_order_relaxed);
    const auto read = readIndex.load (std::memory_order_acquire);

    if (write - read > ringMask)
        return; // full: the mirror still carries this change

    ring[write & ringMask] = { slot, voice };
    writeIndex.store (write + 1, std::memory_order_release);
}

void SnapshotChannel::mirrorNote (size_t slot, const NoteVisual& visual)
{
    mirrorHeld[slot].store (visual.held);
    mirrorReleasedAt[slot].store (visual.releasedAt);
    mirrorAt[slot].store (visual.at);
    push ((int)slot, { -1, visual.held, visual.releasedAt, 0.0, visual.at });
}

void SnapshotChannel::publish (const Snapshot& notes, const Snapshot* keyboard, const Voices& voices)
{
    sequence.fetch_add (1); // odd: the mirror is being written

    const bool same = keyboard == nullptr;
    // When the keyboard notes stop being the notes, the reader holds the notes in their
    // place: every entry goes out once.
    const bool resend = !same && publishedKeyboardIsNotes;

    if (same != publishedKeyboardIsNotes)
    {
        publishedKeyboardIsNotes = same;
        mirrorKeyboardIsNotes.store (same);
        push (sameSlot, { -1, same, -1.0, 0.0 });
    }

    for (size_t n = 0; n < (size_t)numNotes; ++n)
    {
        if (sameNote (notes[n], published.notes[n]))
            continue;

        published.notes[n] = notes[n];
        mirrorNote (n, notes[n]);
    }

    if (!same) // the keyboard half, scanned only while it is a picture of its own
    {
        for (size_t n = 0; n < (size_t)numNotes; ++n)
        {
            if (!resend && sameNote ((*keyboard)[n], published.keyboard[n]))
                continue;

            published.keyboard[n] = (*keyboard)[n];
            mirrorNote (n + (size_t)numNotes, (*keyboard)[n]);
        }
    }

    for (size_t c = 0; c < voices.size(); ++c)
    {
        const auto& voice = voices[c];

        if (voice == published.voices[c])
            continue;

        published.voices[c] = voice;
        mirrorVoiceNote[c].store (voice.note);
        mirrorVoiceHeld[c].store (voice.held);
        mirrorVoiceReleasedAt[c].store (voice.releasedAt);
        mirrorVoiceBend[c].store (voice.bend);
        mirrorVoiceAt[c].store (voice.at);
        push (voiceSlot + (int)c, voice);
    }

    sequence.fetch_add (1); // even again: the mirror is stable
}

bool SnapshotChannel::read (Picture& out)
{
    // Single consumer: our own index relaxed, the producer's with acquire.
    const auto write = writeIndex.load (std::memory_order_acquire);
    auto read = readIndex.load (std::memory_order_relaxed);

    for (; read != write; ++read)
    {
        const auto& change = ring[read & ringMask];
        const auto slot = (size_t)change.slot;
        const NoteVisual visual{ change.voice.held, change.voice.releasedAt, change.voice.at };

        if (slot < (size_t)numNotes)
        {
            out.notes[slot] = visual;

            if (readKeyboardIsNotes)
                out.keyboard[slot] = visual;
        }
        else if (slot < noteSlots)
        {
            out.keyboard[slot - numNotes] = visual;
        }
        else if (change.slot == sameSlot)
        {
            readKeyboardIsNotes = change.voice.held;

            if (readKeyboardIsNotes)
                out.keyboard = out.notes;
        }
        else
        {
            out.voices[slot - noteSlots] = change.voice;
        }
    }

    readIndex.store (read, std::memory_order_release);

    if (clearPending())
    {
        out = Picture{}; // show the empty neck before the audio thread gets to it
        return true;
    }

    for (int attempt = 0; attempt < readAttempts; ++attempt)
    {
        const auto before = sequence.load();

        if ((before & 1) != 0)
            continue;

        Picture copy;
        const bool same = mirrorKeyboardIsNotes.load();

        for (size_t n = 0; n < (size_t)numNotes; ++n)
            copy.notes[n] = { mirrorHeld[n].load(), mirrorReleasedAt[n].load(), mirrorAt[n].load() };

        if (same)
            copy.keyboard = copy.notes;
        else
            for (size_t n = 0; n < (size_t)numNotes; ++n)
                copy.keyboard[n] = { mirrorHeld[n + numNotes].load(), mirrorReleasedAt[n + numNotes].load(),
                                     mirrorAt[n + numNotes].load() };

        for (size_t c = 0; c < copy.voices.size(); ++c)
            copy.voices[c] = { mirrorVoiceNote[c].load(), mirrorVoiceHeld[c].load(), mirrorVoiceReleasedAt[c].load(),
                               mirrorVoiceBend[c].load(), mirrorVoiceAt[c].load() };

        if (sequence.load() == before)
        {
            out = copy;
            readKeyboardIsNotes = same;
            return true;
        }
    }

    return false;
}

bool SnapshotChannel::read (Snapshot& out)
{
    Picture picture;
    picture.notes = out;
    const bool complete = read (picture);
    out = picture.notes;
    return complete;
}

} // namespace fretlumen
