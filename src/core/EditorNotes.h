#pragma once

// The notes the user plays in the editor itself: keys clicked on the keyboard strip,
// places clicked on the neck and keys typed on the computer keyboard. One note
// tracker counts their presses the way MIDI key presses are counted, so a note
// clicked and typed stays held until both let go. Plain C++17, no JUCE; message
// thread only, and nothing here is ever seen by the audio thread.

#include "core/Input.h"
#include "core/MusicTheory.h"
#include "core/NoteTracker.h"

#include <array>
#include <vector>

namespace fretlumen
{

class EditorNotes final
{
public:
    EditorNotes();

    /** A click on a key of the strip while it shows range: latches the note, or releases
        it when the strip latched it. While any clicked key is latched the strip keeps
        that range, so the keys stay where they are under the pointer. */
    void toggleKey (int note, input::KeyRange shown, double now);

    /** A click on a place of the neck: pins the place and latches its note, or releases
        it when it is pinned. A string sounds one note, so a pin elsewhere on the same
        string is released first. */
    void togglePosition (const Position& p, double now);

    /** The neck now has so many strings: the pins, which are a fret per string, are let go
        when that number changes. */
    void followStrings (int strings, double now);

    /** A key of the typing row went down; false when it is down already (auto-repeat)
        or the slot is not one of the row's. */
    bool typedDown (int slot, double now);
    /** The key of that slot went up; false when it was not down. */
    bool typedUp (int slot, double now);
    bool typedIsDown (int slot) const;

    /** Z and X: the typing row one octave down (-1) or up (+1), within the MIDI notes. */
    void shiftOctave (int step);
    /** The note of the row's first key. */
    int octave() const { return firstTyped; }

    /** Forgets every note at once, without a fade (the Clear button). A key still down
        stays silent until it goes up and is pressed again. */
    void reset();

    /** Every note's state, as a NoteTracker has it. */
    const Snapshot& visuals() const { return tracker.visuals; }

    /** The pinned places as a shape: a fret per string, -1 where nothing is pinned. */
    const Shape& pins() const { return pinned; }

    /** The strip's range: the frozen one while clicked keys are latched, otherwise the
        one that follows the held notes. */
    input::KeyRange stripRange (const std::vector<int>& heldNotes) const;
    bool stripFrozen() const { return keysLatched > 0; }

private:
    static constexpr int channel = 1; // one source, press-counted like one MIDI channel

    void press (int note, double now);
    void release (int note, double now);

    NoteTracker tracker;

    std::array<bool, numNotes> keyLatched{};
    int keysLatched = 0;
    input::KeyRange frozen{};

    Shape pinned;
    std::array<int, maxStrings> pinnedNote{}; // the note latched by each pin, -1 for none

    std::array<bool, input::typedKeyCount> typedHeld{};
    std::array<int, input::typedKeyCount> typedNote{}; // the note a key latched, -1 for none
    int firstTyped = 60;                               // the octave of middle C to begin with
};

} // namespace fretlumen
