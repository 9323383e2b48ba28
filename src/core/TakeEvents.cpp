/*
 * Compares the tracker's state with what was last told and passes the differences, along with
 * transport halts, through a single-producer, single-consumer ring. A block runs as beginBlock(),
 * then beforeEvent() and follow() around each event, then endBlock(); the loop test relies on the
 * block stored by the first. Queue order carries meaning: a loop's halt goes in ahead of the notes
 * after the wrap, and a string's release ahead of its next press.
 */
#include "core/TakeEvents.h"

#include <functional>

namespace fretlumen
{

namespace
{
// A block that starts this far (quarter notes) behind where the one before ended is a jump
// back; less is the host's rounding or a tempo that changed inside the block.
constexpr double jumpTolerance = 0.125;
} // namespace

//==============================================================================
bool TakeQueue::push (const TakeEvent& event)
{
    // Single producer: our own index relaxed, the consumer's with acquire.
    const auto write = writeIndex.load (std::memory_order_relaxed);
    const auto read = readIndex.load (std::memory_order_acquire);

    // The counts run freely, and unsigned subtraction stays right when they wrap. Other events fit
    // until 8192 are queued; a bend is refused from 6144 on.
    if (write - read > (event.kind == TakeEvent::Kind::bend ? bendRoom - 1 : ringMask))
    {
        dropped.fetch_add (1, std::memory_order_relaxed);
        return false;
    }

    ring[write & ringMask] = event;
    writeIndex.store (write + 1, std::memory_order_release);
    return true;
}

bool TakeQueue::pop (TakeEvent& out)
{
    // Single consumer: our own index relaxed, the producer's with acquire.
    const auto read = readIndex.load (std::memory_order_relaxed);

    if (read == writeIndex.load (std::memory_order_acquire))
        return false;

    out = ring[read & ringMask];
    readIndex.store (read + 1, std::memory_order_release);
    return true;
}

//==============================================================================
void TakeFeed::reset()
{
    told.fill (false);
    toldVoice.fill (-1);
    toldString.fill (-1);
    toldBend.fill (0.0);
}

void TakeFeed::halt (double beat, bool stopped)
{
    TakeEvent event;
    event.kind = TakeEvent::Kind::halt;
    event.stopped = stopped;
    // When beginBlock() calls this, current is still the block before, so the event carries that
    // block's tempo and metre with only the beat replaced.
    event.at = current.start;
    event.at.beat = beat;
    queue.push (event);
}

void TakeFeed::beginBlock (const HostBlock& block, double seconds)
{
    const bool playing = runs (block.start);

    // With leftOff at 8, a start at 7.9 passes as rounding, while 7.8 lies below 7.875 and queues
    // a halt at 8.
    if (wasPlaying && !playing)
        halt (leftOff, true);
    else if (wasPlaying && block.start.beat < leftOff - jumpTolerance)
        halt (leftOff, false);

    current = block;
    blockSeconds = seconds;
    wrapped = false;
    wasPlaying = playing;

    if (playing)
        leftOff = hostTimeAt (block, seconds).beat;
}

void TakeFeed::wrapIfPast (double seconds)
{
    // The flag keeps this to one halt per block, though both beforeEvent() and endBlock() test for
    // the wrap.
    if (!wrapped && reachesLoopEnd (current, seconds))
    {
        halt (current.loopEnd, false);
        wrapped = true;
    }
}

void TakeFeed::beforeEvent (double seconds)
{
    wrapIfPast (seconds);
}

void TakeFeed::endBlock()
{
    wrapIfPast (blockSeconds);
}

void TakeFeed::follow (const NoteTracker& tracker, const HostTime& at)
{
    const bool stringMode = strings::isBase (tracker.stringBase, tracker.stringCount);
    // In string mode the voice loop below tells the string notes, so this loop takes the keyboard
    // notes alone; otherwise a string note would be queued twice.
    const Snapshot& keys = stringMode ? tracker.keyboard : tracker.visuals;

    TakeEvent event;
    event.at = at;

    for (size_t n = 0; n < keys.size(); ++n)
    {
        if (keys[n].held == told[n])
            continue;

        told[n] = keys[n].held;
        event.kind = told[n] ? TakeEvent::Kind::press : TakeEvent::Kind::release;
        event.note = (int)n;
        event.string = -1;
        queue.push (event);
    }

    for (size_t c = 0; c < tracker.voices.size(); ++c)
    {
        const auto& voice = tracker.voices[c];
        const int string = stringMode ? strings::stringOf (tracker.stringBase, (int)c + 1, tracker.stringCount) : -1;
        const int note = string >= 0 && voice.held ? voice.note : -1;

        // A silent voice matches whatever its string. A held note whose channel now maps to
        // another string does not: it is released on the old string and pressed on the new.
        if (note == toldVoice[c] && (note < 0 || string == toldString[c]))
        {
            // Exact on purpose: the bend either moved or did not.
            if (note >= 0 && !std::equal_to<double>{}(voice.bend, toldBend[c]))
            {
                event.kind = TakeEvent::Kind::bend;
                event.note = note;
                event.string = string;
                event.bend = toldBend[c] = voice.bend;
                queue.push (event);
            }
            continue;
        }

        // The release names the told note and string, not the current ones, since TakeRecorder
        // finds its open note by both.
        if (toldVoice[c] >= 0)
        {
            event.kind = TakeEvent::Kind::release;
            event.note = toldVoice[c];
            event.string = toldString[c];
            event.bend = 0.0;
            queue.push (event);
        }

        toldVoice[c] = note;
        toldString[c] = string;

        if (note >= 0)
        {
            event.kind = TakeEvent::Kind::press;
            event.note = note;
            event.string = string;
            event.bend = toldBend[c] = voice.bend;
            queue.push (event);
        }
    }
}

} // namespace fretlumen
