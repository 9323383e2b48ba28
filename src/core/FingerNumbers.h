#pragma once

// Which finger plays each note of a voicing, as a teacher marks a chord chart:
// 1 index to 4 little finger, one finger per fret from the fret the index
// finger lies at, a stretch where the voicing spans five frets, and a finger
// laid flat across strings (a barre) where the notes outnumber the fingers.
// Plain C++17, no JUCE; pure functions.

#include "core/MusicTheory.h"

#include <optional>
#include <vector>

namespace fretlumen
{

inline constexpr int indexFinger = 1, littleFinger = 4;

/** A finger laid flat across the strings fromString to toString (string indices as in Tuning,
    fromString the lower) at one fret. */
struct Barre
{
    int finger;
    int fret;
    int fromString;
    int toString;

    bool operator== (const Barre& o) const
    {
        return finger == o.finger && fret == o.fret && fromString == o.fromString && toString == o.toString;
    }
};

struct Fingers
{
    /** One per string of the shape: the finger 1-4 of a fretted note, 0 for an open string, -1 for a
        string not played. A barre's strings carry its finger. */
    std::vector<int> numbers;

    std::vector<Barre> barres;

    /** The fret the index finger lies at (the hand's position); 0 when nothing is fretted. */
    int indexFret = 0;

    /** False when no hand frets the shape with four fingers and barres; numbers then give each
        note the finger of its fret counted from indexFret, and there are no barres. */
    bool fits = true;
};

/** The fingers for the shape. indexFret, where the hand sits for it (as a fingering of the whole
    part has it), is used when the shape's notes lie on the four fingers' frets from there (or it is
    the lowest fretted fret); otherwise the index finger lies at the lowest fretted fret, or at the
    first fret for a shape with open strings whose notes lie on the first four frets. */
Fingers fingers (const Shape& shape, std::optional<int> indexFret = std::nullopt);

} // namespace fretlumen
