/*
 * Turns clicks on the keyboard strip, clicks on the neck and typed keys into presses and releases
 * on one shared note tracker. Each source remembers what it latched, so its release matches its
 * own press even when another source holds the same note. Callers pass the time in, and reset
 * drops the tracker's notes and the latches together.
 */
#include "core/EditorNotes.h"

namespace fretlumen
{

EditorNotes::EditorNotes()
{
    // Zero is a valid MIDI note, so the zero-initialised arrays need -1 to mean nothing latched;
    // otherwise followStrings would release note 0 for each string never pinned.
    pinnedNote.fill (-1);
    typedNote.fill (-1);
}

void EditorNotes::press (int note, double now)
{
    tracker.noteOn (channel, note, now);
}

void EditorNotes::release (int note, double now)
{
    tracker.noteOff (channel, note, now);
}

//==============================================================================
void EditorNotes::toggleKey (int note, input::KeyRange shown, double now)
{
    if (!isMidiNote (note))
        return;

    auto& latched = keyLatched[(size_t)note];

    if (latched)
    {
        release (note, now);
        --keysLatched;
    }
    else
    {
        // Only the first latch takes the range; later clicks keep it until the count is back to
        // zero.
        if (keysLatched == 0)
            frozen = shown; // the range the user clicked on

        press (note, now);
        ++keysLatched;
    }

    latched = !latched;
}

void EditorNotes::togglePosition (const Position& p, double now)
{
    if (p.string < 0 || p.string >= (int)pinned.frets.size() || !isMidiNote (p.note))
        return;

    const auto s = (size_t)p.string;
    // Read before the pin is cleared below. With fret 3 pinned, a click on fret 5 releases 3 and
    // pins 5; a second click on 5 only releases it.
    const bool same = pinned.frets[s] == p.fret;

    if (pinnedNote[s] >= 0)
        release (pinnedNote[s], now);

    pinned.frets[s] = -1;
    pinnedNote[s] = -1;

    if (same)
        return;

    press (p.note, now);
    pinned.frets[s] = p.fret;
    pinnedNote[s] = p.note;
}

void EditorNotes::followStrings (int strings, double now)
{
    if (strings == (int)pinned.frets.size())
        return;

    // Walks all maxStrings entries, not just the current strings, and must release before the pins
    // are replaced.
    for (auto& note : pinnedNote)
    {
        if (note >= 0)
            release (note, now);

        note = -1;
    }

    pinned = Shape::unplayed (strings);
}

//==============================================================================
bool EditorNotes::typedDown (int slot, double now)
{
    if (slot < 0 || slot >= input::typedKeyCount || typedHeld[(size_t)slot])
        return false;

    const int note = firstTyped + slot;
    typedHeld[(size_t)slot] = true;
    typedNote[(size_t)slot] = note;
    press (note, now);
    return true;
}

bool EditorNotes::typedUp (int slot, double now)
{
    if (!typedIsDown (slot))
        return false;

    // The note the key latched, whatever the octave is now.
    if (const int note = typedNote[(size_t)slot]; note >= 0)
        release (note, now);

    // After a reset the slot is still held but its note is -1, so it is freed here without a
    // release.
    typedHeld[(size_t)slot] = false;
    typedNote[(size_t)slot] = -1;
    return true;
}

bool EditorNotes::typedIsDown (int slot) const
{
    return slot >= 0 && slot < input::typedKeyCount && typedHeld[(size_t)slot];
}

void EditorNotes::shiftOctave (int step)
{
    firstTyped = input::shiftedOctave (firstTyped, step);
}

//==============================================================================
void EditorNotes::reset()
{
    tracker.reset();
    keyLatched.fill (false);
    keysLatched = 0;
    pinned = Shape::unplayed ((int)pinned.frets.size()); // as many strings as before
    pinnedNote.fill (-1);
    typedNote.fill (-1); // typedHeld stays: those keys are silent until they go up
}

input::KeyRange EditorNotes::stripRange (const std::vector<int>& heldNotes) const
{
    return stripFrozen() ? frozen : design::keyboardRange (heldNotes);
}

} // namespace fretlumen
