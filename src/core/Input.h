#pragma once

// What the user's pointer and computer keyboard hit: a design point mapped to a key
// of the keyboard strip or to a place on the neck, and the typing keys of the
// computer keyboard. Plain C++17, no JUCE; every function is pure.

#include "core/Design.h"
#include "core/MusicTheory.h"

#include <optional>
#include <utility>

namespace fretlumen::input
{

/** Lowest and highest note of the keyboard strip. */
using KeyRange = std::pair<int, int>;

/** The note of the strip key under a design point, black keys over white ones (the
    one-unit gap between white keys belongs to the key on its left); -1 off the keys. */
int keyAt (float x, float y, KeyRange range);

/** The place on the neck under a design point: the string nearest to y (within half
    the spacing between strings) at the fret space under x, or at fret 0 anywhere left
    of the nut (right of it when mirrored); nothing off the strings or the frets shown.
    With the view's capo on, tuning is the capoed one and the fret is counted from the capo
    (0 at the capo's fret and beside the nut); nothing below the capo. */
std::optional<Position> positionAt (float x, float y, const design::NeckView& view, const Tuning& tuning);

//==============================================================================
// Typing: one row of the computer keyboard plays C up to the next C, chromatically,
// the way the two usual rows are laid out (white keys below, black keys above).

inline constexpr const char* typedKeys = "awsedftgyhujk";
inline constexpr int typedKeyCount = 13;
inline constexpr int octaveDownKey = 'z', octaveUpKey = 'x';

/** The place of a character in typedKeys, either case; -1 for any other character. */
int typedSlot (int character);

/** The lower-case character of a slot of typedKeys. */
int typedKey (int slot);

/** The note of the row's first key after an octave step, kept where every typed note
    is a MIDI note (0 up to 127 - 12). */
int shiftedOctave (int first, int step);

} // namespace fretlumen::input
